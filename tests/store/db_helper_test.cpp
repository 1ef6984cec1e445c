/*
 * Exercises DBHelper against a real SQLite file in a temporary data folder. Tests open and close
 * it, with nested opens counted, then insert, select, update and delete through it and compare the
 * rows and log lines it leaves. Each test gets a fresh fixture whose SetUp points the device data
 * folder at the temp dir, so the file lands at Documents/command.sqlite there. Some tests open a
 * second raw sqlite3 connection or cap the file size to make writes fail. Others plant damaged
 * files to check that opening sets them aside and starts a fresh database.
 */
#include "store/db_helper.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <optional>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "support/temp_dir.h"

namespace tracker {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<DBRow>;

// Column lists in table order without id, so the value lists in addDevice and addLog line up with
// them position by position.
const std::vector<std::string> kDeviceFields{"name", "devicetype", "serialnumber", "phonenumber"};
const std::vector<std::string> kLogFields{"serialnumber", "time", "commandtype", "command",
                                          "description"};
// Contains single quotes and an always-true comparison; used as a serial number to check that text
// given as a value never changes which rows an operation touches.
const std::string kHostile = "x' OR '1'='1";

// Members are built in declaration order, so the temp folder, device facts and log capture exist
// before the DBHelper under test.
struct Database : ::testing::Test {
  tracker::test::TempDir dir;
  platform::ScopedDeviceFacts facts;
  platform::LogCapture log;
  DBHelper db;

  // Runs before each test body, so every open in the tests resolves its path under this test's own
  // temp folder.
  void SetUp() override { facts->dataDir = dir.path() / "Documents"; }
  fs::path file() const { return dir.path() / "Documents" / "command.sqlite"; }
  void addDevice(const std::string& name, const std::string& serial) {
    EXPECT_TRUE(db.insertInto("device", kDeviceFields, {name, "2", serial, "13800000000"})) << name;
  }
  void addLog(const std::string& serial, const std::string& command) {
    EXPECT_TRUE(
        db.insertInto("log", kLogFields, {serial, "2026/12/14 08:00:00", "SMS", command, "d"}))
        << command;
  }
  // A failed select becomes a one-row sentinel, so comparisons report a mismatch instead of
  // dereferencing an empty optional.
  Rows devices() { return db.selectFrom("device").value_or(Rows{{"select failed"}}); }
};

TEST_F(Database, TheFileLivesInTheDataFolderWithTheTwoTables) {
  // The schema string is checked verbatim; its column order fixes the indices used below: in a
  // device row index 1 is name and 3 is serialnumber, and in a log row index 4 is command.
  EXPECT_STREQ(DBHelper::kCreateTables,
               "CREATE TABLE IF NOT EXISTS 'device' ('id' integer PRIMARY KEY autoincrement,'name' "
               "TEXT,'devicetype' TEXT,'serialnumber' TEXT,'phonenumber' TEXT);CREATE TABLE IF NOT "
               "EXISTS 'log' ('id' integer PRIMARY KEY autoincrement,'serialnumber' TEXT,'time' "
               "TEXT,'commandtype' TEXT,'command' TEXT,'description' TEXT);");
  db.openDatabase();
  EXPECT_TRUE(fs::exists(file()));
  EXPECT_EQ(DBHelper::databasePath(), file());
  addDevice("Truck", "358000000000001");
  addLog("358000000000001", "DW#");
  // Ids start at 1 because the folder is new for each test.
  EXPECT_EQ(devices(), (Rows{{"1", "Truck", "2", "358000000000001", "13800000000"}}));
  EXPECT_EQ(db.selectFrom("log"),
            (Rows{{"1", "358000000000001", "2026/12/14 08:00:00", "SMS", "DW#", "d"}}));
  db.closeDatabase();
  // Successful inserts and selects add no log lines; only the open and close messages appear, with
  // the close message spelt as the helper logs it.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"Open Database", "Colse Database"}));

  // Rows persist; the next open finds the file and says where.
  DBHelper later;
  // A second helper on the same folder sees the row written through the first one.
  later.openDatabase();
  EXPECT_TRUE(log.contains("Database file found at path " + file().string()));
  EXPECT_EQ(later.selectFrom("device")->size(), 1u);
  later.closeDatabase();
}

TEST_F(Database, NestedOpensKeepTheConnectionUntilTheLastClose) {
  db.openDatabase();
  db.openDatabase();
  // The second open only raises the count; the connection is the same one.
  EXPECT_EQ(db.openTimes(), 2);
  db.closeDatabase();
  EXPECT_TRUE(db.isOpen());
  // One outstanding open is enough for writes to succeed.
  addDevice("Still open", "1");
  db.closeDatabase();
  EXPECT_FALSE(db.isOpen());
  EXPECT_EQ(db.openTimes(), 0);
  db.openDatabase();
  EXPECT_TRUE(db.isOpen());
  EXPECT_EQ(devices().size(), 1u);
  db.closeDatabase();
  int opens = 0, closes = 0;
  // The comma operator adds both comparisons in one statement; each bool counts as 0 or 1.
  for (const auto& l : log.lines()) opens += l == "Open Database", closes += l == "Colse Database";
  // Two opens, not three: the nested second open leaves no log line, only an open from a count of
  // zero does, and likewise only a close that reaches zero logs.
  EXPECT_EQ(opens, 2);
  EXPECT_EQ(closes, 2);
}

TEST_F(Database, AnUnbalancedCloseDoesNotStopTheNextOpen) {
  db.closeDatabase();
  // A close with nothing open leaves the count at zero rather than going negative, which is why
  // the next open still connects.
  EXPECT_EQ(db.openTimes(), 0);
  db.openDatabase();
  EXPECT_TRUE(db.isOpen());
  addDevice("A", "1");
  EXPECT_EQ(devices().size(), 1u);
  db.closeDatabase();
  EXPECT_FALSE(db.isOpen());
}

TEST_F(Database, TextsComeBackUnchangedAndNullAsEmpty) {
  db.openDatabase();
  const std::string awkward[] = {"O'Brien's car",
                                 "say \"hi\"",
                                 "back\\slash",
                                 "100%_done",
                                 "汽车 7",
                                 "line\nbreak",
                                 "",
                                 "'); DROP TABLE device; --"};
  // Every name is stored with the same serial "sn", so only the name column differs between rows.
  for (const auto& name : awkward) addDevice(name, "sn");
  Rows rows = devices();
  ASSERT_EQ(rows.size(), std::size(awkward));
  // Rows come back in insertion order and column 1 holds each name byte for byte, including the
  // empty string and the one with a newline.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][1], awkward[i]);

  // Three columns and two values: only the first two are set; the rest stay NULL, read as "".
  EXPECT_TRUE(db.insertInto("device", {"name", "devicetype", "serialnumber"}, {"Two", "5"}));
  // Id 9 because the eight awkward names took ids 1 to 8; the unset serialnumber and phonenumber
  // read back as empty strings.
  EXPECT_EQ(devices().back(), (DBRow{"9", "Two", "5", "", ""}));
  // Here values outnumber columns: the extra value is ignored and only serialnumber is set; the
  // log id is 1 since this test wrote no log rows before.
  EXPECT_TRUE(db.insertInto("log", {"serialnumber"}, {"sn", "extra value"}));
  EXPECT_EQ(db.selectFrom("log")->back(), (DBRow{"1", "sn", "", "", "", ""}));
}

TEST_F(Database, SelectByConditionGivesNewestFirstAndAnEmptyListForNoMatch) {
  db.openDatabase();
  addLog("A", "first");
  addLog("B", "other");
  addLog("A", "second");
  addLog("A", "third");
  // A condition is a column name and a value compared for equality; matches come newest first, by
  // descending id.
  Rows rows = db.selectFrom("log", {"serialnumber", "A"}).value();
  ASSERT_EQ(rows.size(), 3u);
  // Log ids 1, 3 and 4 belong to serial A, so the first row is id 4 with command "third".
  EXPECT_EQ(rows[0][0], "4");
  EXPECT_EQ(rows[0][4], "third");
  EXPECT_EQ(rows[2][4], "first");
  // No match yields an empty list, distinct from the nullopt returned on failure.
  auto none = db.selectFrom("log", {"serialnumber", "nobody"});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(db.selectFrom("log")->front()[4], "first");  // natural order without a condition
}

TEST_F(Database, AHostileSerialNumberStaysDataInEveryOperation) {
  db.openDatabase();
  addDevice("Plain", "358000000000001");
  addDevice("Hostile", kHostile);
  addLog("358000000000001", "plain command");
  addLog(kHostile, "hostile command");
  const DBCondition hostile{"serialnumber", kHostile};

  // Equality against the full hostile text matches exactly the one row holding it, not every row.
  Rows found = db.selectFrom("device", hostile).value();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0][1], "Hostile");
  EXPECT_EQ(found[0][3], kHostile);
  EXPECT_EQ(db.selectFrom("log", hostile)->size(), 1u);

  // The hostile text is also written as the new phone number, so it travels both as condition and
  // as value.
  EXPECT_TRUE(db.updateTo("device", {"name", "phonenumber"}, {"Renamed", kHostile}, hostile));
  EXPECT_EQ(devices(), (Rows{{"1", "Plain", "2", "358000000000001", "13800000000"},
                             {"2", "Renamed", "2", kHostile, kHostile}}));

  EXPECT_TRUE(db.deleteFrom("device", hostile));
  EXPECT_EQ(devices(), (Rows{{"1", "Plain", "2", "358000000000001", "13800000000"}}));
  EXPECT_TRUE(db.deleteFrom("log", hostile));
  Rows logs = db.selectFrom("log").value();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0][4], "plain command");
  // Every statement prepared, so no part of the hostile text altered the SQL.
  EXPECT_FALSE(log.contains("Could not prepare")) << "all of it was plain data";
}

TEST_F(Database, NamesThatAreNotPlainIdentifiersAreRefused) {
  db.openDatabase();
  addDevice("Keep", "1");
  // Cleared so only the refusals below are counted.
  log.clear();
  // Each of the six calls below names a non-identifier: a table followed by another statement, a
  // column with quotes and a comma, a condition column holding an expression, a quoted table, a
  // table with a WHERE clause, and an empty condition column.
  EXPECT_FALSE(db.insertInto("device; DROP TABLE log", kDeviceFields, {"a", "b", "c", "d"}));
  EXPECT_FALSE(db.insertInto("device", {"name\" , \"devicetype"}, {"x"}));
  EXPECT_FALSE(db.updateTo("device", {"name"}, {"x"}, {"1=1 OR serialnumber", "1"}));
  EXPECT_FALSE(db.deleteFrom("'device'", {"serialnumber", "1"}));
  EXPECT_EQ(db.selectFrom("device WHERE 1=1"), std::nullopt);
  EXPECT_EQ(db.selectFrom("device", {"", "1"}), std::nullopt);
  // Nothing changed in device and log still exists, so no refused call ran any part of its text.
  EXPECT_EQ(devices(), (Rows{{"1", "Keep", "2", "1", "13800000000"}}));
  EXPECT_TRUE(db.selectFrom("log").has_value());
  int refused = 0, unprepared = 0;
  for (const auto& l : log.lines()) {
    refused += l == "Refused a table or column name that is not a plain identifier.";
    unprepared += l == "Could not prepare SQL command.";
  }
  // Each refusal logs both lines, once each.
  EXPECT_EQ(refused, 6);
  EXPECT_EQ(unprepared, 6);
}

TEST_F(Database, StatementsThatCannotBePreparedAreLoggedAndReported) {
  // Without an open connection nothing can be prepared.
  EXPECT_EQ(db.selectFrom("device"), std::nullopt);
  EXPECT_FALSE(db.insertInto("device", kDeviceFields, {"Lost", "2", "1", "138"}));
  // Both calls failed at prepare, one line each.
  EXPECT_EQ(log.lines(), (std::vector<std::string>(2, "Could not prepare SQL command.")));

  db.openDatabase();
  log.clear();
  EXPECT_EQ(db.selectFrom("no_such_table"), std::nullopt);
  // With no columns an insert cannot be prepared at all.
  EXPECT_FALSE(db.insertInto("device", {}, {}));
  EXPECT_EQ(log.lines(), (std::vector<std::string>(2, "Could not prepare SQL command.")));
  db.closeDatabase();
}

// A write that cannot be made says so to its caller and leaves every row as it was, whether
// another process holds the file locked or the disk is full.
TEST_F(Database, AWriteThatCannotBeMadeReturnsFalseAndChangesNothing) {
  // Each case makes writes fail in a different way and expects the same outcome.
  struct Case {
    const char* what;
    bool locked;  // else the disk is full
  } cases[] = {{"locked by another connection", true}, {"a full disk", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the folder gives each case a fresh database file, so row ids and counts start over.
    fs::remove_all(file().parent_path());
    db.openDatabase();
    addDevice("Kept", "1");
    addLog("1", "kept");
    const Rows devicesBefore = devices();
    const auto logBefore = db.selectFrom("log");
    sqlite3* other = nullptr;
    // Held in an optional so the size limit exists only for the full-disk case and can be lifted
    // before rows are read back.
    std::optional<test::ScopedFileSizeLimit> full;
    if (c.locked) {
      ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
      // An exclusive transaction on a second connection keeps this helper's connection from
      // writing to the file until it ends.
      ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else {
      full.emplace(1024);  // the journal of any change is longer than that
    }
    log.clear();
    EXPECT_FALSE(db.insertInto("device", kDeviceFields, {"Blocked", "2", "2", "138"}));
    EXPECT_FALSE(db.insertInto("log", kLogFields, {"1", "2026/12/14 08:00:00", "SMS", "x", "x"}));
    EXPECT_FALSE(db.updateTo("device", {"name"}, {"Changed"}, {"serialnumber", "1"}));
    EXPECT_FALSE(db.deleteFrom("device", {"serialnumber", "1"}));
    // Each failed write logs one line naming its operation and no prepare error, so the statements
    // prepared and failed only when run.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "Error when inserting row into table.", "Error when inserting row into table.",
                  "Error when update table.", "Error when Delete table Row."}));
    // The limit is lifted and the other transaction rolled back before reading, so the comparisons
    // see the file's real contents.
    full.reset();
    if (other) {
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    }
    EXPECT_EQ(devices(), devicesBefore);
    EXPECT_EQ(db.selectFrom("log"), logBefore);
    db.closeDatabase();
  }
}

// The bytes of a sound database holding `rows` log rows, written in one statement.
std::string soundDatabase(const fs::path& file, int rows) {
  // Built with raw sqlite3 calls and the helper's own schema, so the bytes form a database the
  // helper would accept.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, DBHelper::kCreateTables, nullptr, nullptr, nullptr), SQLITE_OK);
  // The recursive query counts i from 1 to rows and inserts one log row per i, each with 200 hex
  // characters from 100 random bytes, so 300 rows give well over 40000 bytes.
  const std::string fill =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(rows) +
      ") INSERT INTO log (serialnumber, time, commandtype, command, description) SELECT i, "
      "'2026/12/14 08:00:00', 'SMS', 'adm', hex(randomblob(100)) FROM n";
  EXPECT_EQ(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  std::string bytes = test::readFile(file);
  // Only the bytes are kept; the file is removed so later opens cannot find it.
  fs::remove(file);
  return bytes;
}

TEST_F(Database, ADamagedFileIsKeptAsideAndAFreshDatabaseTakesItsPlace) {
  const std::string sound = soundDatabase(dir.path() / "sound.sqlite", 300);
  ASSERT_GT(sound.size(), 40000u);
  std::string overwritten = sound;
  // Replaces 4096 bytes starting at byte 8192, leaving the start of the file intact so it still
  // begins like a database.
  overwritten.replace(8192, 4096, std::string(4096, '\x5a'));
  struct Case {
    const char* what;
    std::string bytes;  // the damaged file's bytes; empty for a folder in its place
  } cases[] = {
      {"not a database", "this is not an SQLite database, but it is somebody's data\n"},
      {"cut short", sound.substr(0, sound.size() / 2)},
      {"cut inside its first page", sound.substr(0, 100)},
      {"a page overwritten", overwritten},
      {"a folder in its place", ""},
  };
  for (const auto& c : cases) {
    fs::remove_all(file().parent_path());
    fs::create_directories(file().parent_path());
    // Empty bytes select the folder case; a folder inside it shows later that the whole folder was
    // moved aside, not recreated.
    if (c.bytes.empty()) {
      fs::create_directories(file() / "inside");
    } else {
      test::writeFile(file(), c.bytes);
    }
    DBHelper fresh;
    log.clear();
    // Opening over any of these damaged entries must still leave a usable, empty database.
    fresh.openDatabase();
    EXPECT_TRUE(fresh.isOpen()) << c.what;
    EXPECT_TRUE(fresh.insertInto("device", kDeviceFields, {"Van", "2", "861234", "138"})) << c.what;
    // Id 1 shows the new database holds none of the old rows.
    EXPECT_EQ(fresh.selectFrom("device"), (Rows{{"1", "Van", "2", "861234", "138"}})) << c.what;
    fresh.closeDatabase();
    // The damaged file is kept whole beside it, and the log says where.
    const fs::path aside = file().string() + ".corrupt";
    if (c.bytes.empty()) {
      EXPECT_TRUE(fs::is_directory(aside / "inside")) << c.what;
    } else {
      // The damaged file keeps every byte under the .corrupt name.
      EXPECT_TRUE(test::readFile(aside) == c.bytes) << c.what;
    }
    EXPECT_TRUE(log.contains("kept as " + aside.string())) << c.what;
    // The log names what stood there.
    const std::string because = c.bytes.empty() ? " is a folder; " : " does not parse; ";
    // The log line gives the path and whether a folder stood there or the file did not parse.
    EXPECT_TRUE(log.contains("local database: " + file().string() + because)) << c.what;
  }
}

TEST_F(Database, ASoundFileLockedElsewhereIsNotTakenForDamage) {
  db.openDatabase();
  addDevice("Kept", "1");
  db.closeDatabase();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // The file is sound but held by another connection when the next open happens.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  DBHelper later;
  log.clear();
  later.openDatabase();
  later.closeDatabase();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // A busy file must not be moved aside as damaged.
  EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
  // The log says why it was left alone.
  EXPECT_TRUE(log.contains("local database: " + file().string() +
                           " is locked by another process; left as it is"))
      << testing::PrintToString(log.lines());
  EXPECT_FALSE(log.contains("does not parse"));
  // After the lock is released, the same helper opens the original file with its row.
  later.openDatabase();
  EXPECT_EQ(later.selectFrom("device"), (Rows{{"1", "Kept", "2", "1", "13800000000"}}));
  later.closeDatabase();
}

TEST_F(Database, WithoutADataFolderNothingIsOpenedAnywhere) {
  // An empty data folder path leaves the helper nowhere to put the file.
  facts->dataDir.clear();
  db.openDatabase();
  EXPECT_FALSE(db.isOpen());
  // A relative path would have put the file in the working directory; its absence shows nothing
  // was created there.
  EXPECT_FALSE(fs::exists("command.sqlite"));
  // Closing without an open connection is tolerated.
  db.closeDatabase();
}

}  // namespace
}  // namespace tracker
