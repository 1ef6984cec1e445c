/*
 * Runs the SMS mode's local SQLite database through one shared helper. openDatabase and
 * closeDatabase keep a use count: the first open connects and the last close disconnects. When
 * connecting, the helper checks the file's structure once per path per run, and moves a damaged
 * file aside before starting a fresh one. Writes and reads are built only from table and column
 * names that pass the plain-identifier test, with every value bound as a parameter. prepare binds
 * the values, run steps a write once, and select collects every row as texts.
 */
#include "store/db_helper.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"

namespace tracker {

namespace fs = std::filesystem;
using platform::log;

// Both tables are created with IF NOT EXISTS, so running this after every open leaves existing
// tables and rows untouched.
const char* const DBHelper::kCreateTables =
    "CREATE TABLE IF NOT EXISTS 'device' ('id' integer PRIMARY KEY autoincrement,'name' "
    "TEXT,'devicetype' TEXT,'serialnumber' TEXT,'phonenumber' TEXT);CREATE TABLE IF NOT EXISTS "
    "'log' ('id' integer PRIMARY KEY autoincrement,'serialnumber' TEXT,'time' TEXT,'commandtype' "
    "TEXT,'command' TEXT,'description' TEXT);";

namespace {

constexpr const char* kPrepareFailed = "Could not prepare SQL command.";

// Statement finalizes on every return path, so an early return cannot leak a prepared statement.
struct Finalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// The name must be 1 to 64 characters, start with a letter or "_", and continue with letters,
// digits or "_". For example, "serialnumber" passes, while "2x", "a-b" and "" fail.
bool plainIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// The name quoted as an SQL identifier; nothing (logged) when it is not a plain identifier.
std::optional<std::string> identifier(const std::string& name) {
  if (!plainIdentifier(name)) {
    log("Refused a table or column name that is not a plain identifier.");
    return std::nullopt;
  }
  // Double quotes make a name that is also an SQL keyword read as a table or column name.
  return "\"" + name + "\"";
}

}  // namespace

// For logs only; statements bind the value rather than printing it.
std::ostream& operator<<(std::ostream& out, const DBCondition& condition) {
  return out << condition.column << " = \"" << condition.value << "\"";
}

// Closes a still-open connection whatever the use count is.
DBHelper::~DBHelper() {
  if (database_) sqlite3_close_v2(database_);
}

DBHelper& DBHelper::sharedInstance() {
  static DBHelper helper;
  return helper;
}

// Reads dataDir on each call, so a changed data folder gives a new path.
fs::path DBHelper::databasePath() {
  return platform::DeviceFacts::current().dataDir / (std::string("command") + ".sqlite");
}

namespace {

// Yes means a connection is held. Failed means there is no connection and the file is kept.
// Damaged tells the caller to move the file aside.
enum class Opened { Yes, Failed, Damaged };

// A damage code of SQLite: the bytes are there, but they are not a sound database.
bool isDamage(int rc) {
  // Extended codes keep the primary code in the low byte, so masking treats both forms alike:
  // SQLITE_BUSY_SNAPSHOT, 517, masks to 5, SQLITE_BUSY.
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// A code of SQLite that says another connection holds the file.
bool isLocked(int rc) {
  rc &= 0xff;
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// SQLite's quick check of the open database's structure (every page and index in place, without
// reading every value): SQLITE_OK when it holds, SQLITE_CORRUPT when it reports damage, else the
// code that kept it from running (a lock held elsewhere is no damage).
int quickCheck(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
  Statement stmt(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW) return rc;
  // A sound file gives the single row "ok"; any other text, or none, is a damage report.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  return text && std::string_view(text) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

// Opens `path` and creates the tables; `check` also checks the file's structure first.
Opened connect(const fs::path& path, bool check, sqlite3*& out) {
  std::error_code ec;
  // A path that exists but is not a regular file, such as a directory, counts as damage so that
  // the caller moves it aside.
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) return Opened::Damaged;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    log("Failed to open database at path " + path.string());
    sqlite3_close_v2(db);  // a handle is made even when the open fails
    return isDamage(rc) ? Opened::Damaged : Opened::Failed;
  }
  if (check) {
    const int checked = quickCheck(db);
    if (isDamage(checked)) {
      sqlite3_close_v2(db);
      return Opened::Damaged;
    }
    // A lock is logged but not treated as damage, and the tables are still created below.
    if (isLocked(checked))
      log("local database: " + path.string() + " is locked by another process; left as it is");
  }
  char* error = nullptr;
  rc = sqlite3_exec(db, DBHelper::kCreateTables, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    sqlite3_free(error);
    sqlite3_close_v2(db);
    log(std::string("Failed to create table with command: ") + DBHelper::kCreateTables);
    // out is written only on success, so after any failure the caller's pointer keeps its old
    // value.
    return isDamage(rc) ? Opened::Damaged : Opened::Failed;
  }
  out = db;
  return Opened::Yes;
}

}  // namespace

void DBHelper::openDatabase() {
  // Only an open at count 0 with no connection tries to connect. An open that failed is not
  // retried until the count returns to 0.
  if (openTimes_ == 0 && !database_) {
    log("Open Database");
    const fs::path& folder = platform::DeviceFacts::current().dataDir;
    fs::path path = databasePath();
    std::error_code ec;
    // With no data folder nothing is opened, yet the count below still rises.
    if (folder.empty()) {
      log("No data folder is set; the database stays closed.");
    } else {
      if (fs::exists(path, ec)) log("Database file found at path " + path.string());
      // Folder creation errors are ignored here, and the open that follows then fails and is
      // logged.
      fs::create_directories(folder, ec);
      // The structure is checked at the first open of a file in a run; a damaged file is kept
      // aside, with a journal that belongs to it, and a fresh one takes its place.
      const bool check = checked_ != path;
      // The path is recorded before connecting: the first open of a file checks it, and a reopen
      // of the same file after a close does not, while a new data folder is checked again.
      checked_ = path;
      if (connect(path, check, database_) == Opened::Damaged) {
        fs::path journal = path.string() + "-journal";
        // The journal is moved and a fresh file connected only when the damaged file was moved.
        // Otherwise database_ stays null.
        if (!platform::moveAsideCorrupt(path, "local database").empty()) {
          if (fs::exists(journal, ec)) platform::moveAsideCorrupt(journal, "local database journal");
          connect(path, false, database_);
        }
      }
    }
  }
  // The count rises even when no connection was made, so every open still pairs with a close.
  ++openTimes_;
}

void DBHelper::closeDatabase() {
  // An unbalanced close must not leave the count below 0: the next open would never open again.
  if (openTimes_ > 0) --openTimes_;
  // The connection closes only when the last user closes.
  if (openTimes_ == 0 && database_) {
    sqlite3_close_v2(database_);
    database_ = nullptr;
    log("Colse Database");
  }
}

sqlite3_stmt* DBHelper::prepare(const std::string& sql, const std::vector<std::string>& values) {
  sqlite3_stmt* raw = nullptr;
  // A null statement with OK, as for text that holds no statement, counts as a failure as well.
  if (!database_ ||
      sqlite3_prepare_v2(database_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
          SQLITE_OK ||
      !raw) {
    sqlite3_finalize(raw);
    log(kPrepareFailed);
    return nullptr;
  }
  Statement stmt(raw);
  for (size_t i = 0; i < values.size(); ++i) {
    // Values fill the "?" parameters in order, from 1; SQLITE_TRANSIENT makes SQLite copy each
    // value, so the strings need not outlive the statement.
    if (sqlite3_bind_text64(raw, static_cast<int>(i + 1), values[i].data(), values[i].size(),
                            SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
      log(kPrepareFailed);
      return nullptr;
    }
  }
  // Ownership passes to the caller; run and select wrap the statement in a Statement again.
  return stmt.release();
}

bool DBHelper::run(const std::string& sql, const std::vector<std::string>& values,
                   const char* failureLine) {
  Statement stmt(prepare(sql, values));
  if (!stmt) return false;
  // A single step must finish the statement; a statement that returns rows gives SQLITE_ROW and
  // counts as a failure.
  if (sqlite3_step(stmt.get()) == SQLITE_DONE) return true;
  log(failureLine);
  return false;
}

std::optional<std::vector<DBRow>> DBHelper::select(const std::string& sql,
                                                   const std::vector<std::string>& values) {
  Statement stmt(prepare(sql, values));
  if (!stmt) return std::nullopt;
  std::vector<DBRow> rows;
  int columns = sqlite3_column_count(stmt.get());
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    DBRow row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), c));
      // Bytes are read after the text, so the count matches the text form. For example, an integer
      // id 7 becomes "7", and NULL becomes "".
      int size = sqlite3_column_bytes(stmt.get(), c);
      row.emplace_back(text ? std::string(text, static_cast<size_t>(size)) : std::string());
    }
    rows.push_back(std::move(row));
  }
  // An error part way through drops the rows read so far.
  if (rc != SQLITE_DONE) {
    log("Error when reading table rows.");
    return std::nullopt;
  }
  return rows;
}

bool DBHelper::insertInto(const std::string& table, const std::vector<std::string>& fields,
                          const std::vector<std::string>& values) {
  // Only the shorter list counts: 3 fields with 2 values insert 2 columns. Zero fields, or any bad
  // name, refuses the insert.
  size_t n = std::min(fields.size(), values.size());
  auto t = identifier(table);
  std::string columns, params;
  bool valid = t && n > 0;
  for (size_t i = 0; valid && i < n; ++i) {
    auto c = identifier(fields[i]);
    if (!c)
      valid = false;
    else {
      columns += (i ? ", " : "") + *c;
      params += i ? ", ?" : "?";
    }
  }
  if (!valid) {
    log(kPrepareFailed);
    return false;
  }
  // INSERT OR REPLACE replaces an existing row whose id matches instead of failing.
  return run("INSERT OR REPLACE INTO " + *t + " (" + columns + ") VALUES (" + params + ")",
             std::vector<std::string>(values.begin(), values.begin() + static_cast<long>(n)),
             "Error when inserting row into table.");
}

bool DBHelper::updateTo(const std::string& table, const std::vector<std::string>& fields,
                        const std::vector<std::string>& values, const DBCondition& where) {
  size_t n = std::min(fields.size(), values.size());
  auto t = identifier(table);
  auto w = identifier(where.column);
  std::string sets;
  bool valid = t && w && n > 0;
  for (size_t i = 0; valid && i < n; ++i) {
    auto c = identifier(fields[i]);
    if (!c)
      valid = false;
    else
      sets += (i ? ", " : "") + *c + " = ?";
  }
  if (!valid) {
    log(kPrepareFailed);
    return false;
  }
  std::vector<std::string> bound(values.begin(), values.begin() + static_cast<long>(n));
  // The where value is bound last, after the n SET values, matching the order of the placeholders.
  // Example: fields {"name"}, values {"x"} and where serialnumber = "123" bind {"x", "123"}.
  bound.push_back(where.value);
  return run("UPDATE " + *t + " SET " + sets + " WHERE " + *w + " = ?", bound,
             "Error when update table.");
}

bool DBHelper::deleteFrom(const std::string& table, const DBCondition& where) {
  auto t = identifier(table);
  auto w = identifier(where.column);
  if (!t || !w) {
    log(kPrepareFailed);
    return false;
  }
  // Deleting no matching row still runs to its end and returns true.
  return run("DELETE FROM " + *t + " WHERE " + *w + " = ?", {where.value},
             "Error when Delete table Row.");
}

std::optional<std::vector<DBRow>> DBHelper::selectFrom(const std::string& table) {
  auto t = identifier(table);
  if (!t) {
    log(kPrepareFailed);
    return std::nullopt;
  }
  return select("SELECT * FROM " + *t, {});
}

std::optional<std::vector<DBRow>> DBHelper::selectFrom(const std::string& table,
                                                       const DBCondition& where) {
  auto t = identifier(table);
  auto w = identifier(where.column);
  if (!t || !w) {
    log(kPrepareFailed);
    return std::nullopt;
  }
  // Both tables have an "id" column, so newest rows come first. A table without one fails to
  // prepare and gives nothing.
  return select("SELECT * FROM " + *t + " WHERE " + *w + " = ? ORDER BY \"id\" DESC",
                {where.value});
}

}  // namespace tracker
