/*
 * Tests SettingsStore, which keeps texts, integers, booleans and numbers under keys in a JSON
 * file. A set is visible at once but reaches disk only on synchronize, which writes a temporary
 * file and renames it, and reports failure by returning false. A file that cannot be read is moved
 * aside to a ".corrupt" name without overwriting an earlier one. The store then starts empty and
 * logs one line saying why. Arbitrary bytes in texts and keys must survive a write and a read.
 * writeFileAtomically is checked separately for permissions and whole replacement.
 */
#include "platform/foundation/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/foundation/files.h"
#include "platform/foundation/log.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using tracker::test::readFile;
using tracker::test::writeFile;

struct SettingsFile : ::testing::Test {
  tracker::test::TempDir dir;
  // Each test gets its own temporary folder, so file starts absent.
  fs::path file = dir.path() / "settings.json";
};

TEST_F(SettingsFile, EveryTypeSurvivesARestart) {
  {
    // The store lives only inside this block, so the reads below come from what synchronize put on
    // disk.
    SettingsStore store(file);
    store.setText("server", "demo.example:8080");
    store.setInteger("userId", -1);
    store.setBoolean("remember", true);
    store.setNumber("model", 2.5);
    ASSERT_TRUE(store.synchronize());
  }
  SettingsStore again(file);
  EXPECT_EQ(again.text("server"), "demo.example:8080");
  EXPECT_EQ(again.integer("userId"), -1);
  EXPECT_TRUE(again.boolean("remember"));
  EXPECT_DOUBLE_EQ(again.number("model"), 2.5);
  // Absent keys read as the platform reads them.
  EXPECT_EQ(again.integer("fistStart"), 0);
  EXPECT_FALSE(again.boolean("LoginOut2"));
  // A missing text reads as nullopt, while missing integers and booleans read as 0 and false.
  EXPECT_EQ(again.text("pToken"), std::nullopt);
}

TEST_F(SettingsFile, ASetIsNotWrittenBeforeSynchronise) {
  SettingsStore store(file);
  store.setText("server", "a");
  ASSERT_TRUE(store.synchronize());
  // before captures the file after the first synchronize, to compare against it after an
  // unsynchronised set.
  std::string before = readFile(file);
  store.setText("server", "b");
  EXPECT_EQ(store.text("server"), "b");  // visible at once in the process
  EXPECT_EQ(readFile(file), before);        // but not on disk
  ASSERT_TRUE(store.synchronize());
  // A temporary SettingsStore reads the file afresh, so this checks what reached disk.
  EXPECT_EQ(SettingsStore(file).text("server"), "b");
}

TEST_F(SettingsFile, AStaleTemporaryFileFromAnInterruptedWriteIsHarmless) {
  {
    SettingsStore store(file);
    store.setText("server", "old");
    ASSERT_TRUE(store.synchronize());
  }
  // A process killed between writing its temporary file and renaming it leaves both behind.
  fs::path stale = file.string() + ".tmp-" + std::to_string(tracker::test::endedProcessId()) + "-0";
  // The stale file is named as file + ".tmp-" + an ended process's id + "-0" and holds half a JSON
  // text. The reopened store reads the last renamed file instead, and a later synchronize must
  // remove the stale one.
  writeFile(stale, "{\"server\": \"half-writ");
  SettingsStore reopened(file);
  EXPECT_EQ(reopened.text("server"), "old");
  reopened.setText("server", "new");
  ASSERT_TRUE(reopened.synchronize());
  EXPECT_EQ(SettingsStore(file).text("server"), "new");
  EXPECT_FALSE(fs::exists(stale));
}

TEST_F(SettingsFile, AFailedWriteLeavesThePreviousFileAndKeepsTheChangesForLater) {
  SettingsStore store(file);
  store.setText("server", "old");
  ASSERT_TRUE(store.synchronize());
  store.setText("server", "new");
  LogCapture log;
  {
    // The temporary file cannot be written whole: the write fails before any rename.
    tracker::test::ScopedFileSizeLimit full(8);
    // With an 8-byte limit the temporary write fails, so synchronize returns false and the old
    // file stays as it was.
    EXPECT_FALSE(store.synchronize());
  }
  EXPECT_TRUE(log.contains("settings: could not write"));
  EXPECT_EQ(SettingsStore(file).text("server"), "old");
  // The unsaved change was kept, so once the limit is lifted a plain synchronize writes it.
  EXPECT_TRUE(store.synchronize());
  EXPECT_EQ(SettingsStore(file).text("server"), "new");
}

TEST_F(SettingsFile, AFileThatDoesNotParseIsKeptAsideAndTheStoreStartsEmpty) {
  // The cases are a cut object, valid JSON that is not an object, bytes that are not JSON, and an
  // empty file. Each must be set aside.
  for (std::string broken : {"{\"server\": ", "[1, 2]", "\x01\xff garbage", ""}) {
    SCOPED_TRACE(broken);
    writeFile(file, broken);
    LogCapture log;
    SettingsStore store(file);
    EXPECT_FALSE(store.contains("server"));
    // The broken bytes move unchanged to file + ".corrupt", freeing the original path for the next
    // synchronize.
    EXPECT_EQ(readFile(file.string() + ".corrupt"), broken);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(log.contains(file.string())) << "the log names the file";
    EXPECT_TRUE(log.contains(".corrupt"));
    store.setText("server", "fresh");
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(SettingsStore(file).text("server"), "fresh");
    // Both files are removed so the next case starts clean; a .corrupt file left in place would
    // push the next one to ".2.corrupt".
    fs::remove(file);
    fs::remove(file.string() + ".corrupt");
  }
}

// What cannot be read is named in the log for what it is; only a file can fail to parse.
TEST_F(SettingsFile, WhatIsKeptAsideIsNamedForWhatItIs) {
  struct Case {
    const char* what;
    std::function<void()> make;  // puts something at `file`
    const char* because;
  };
  // elsewhere is the target of the link cases and is removed after each case along with the
  // set-aside path.
  const fs::path elsewhere = dir.path() / "elsewhere";
  const Case cases[] = {
      {"a file", [&] { writeFile(file, "{\"server\": "); }, "does not parse"},
      {"a folder", [&] { fs::create_directories(file / "inside"); }, "is a folder"},
      {"a link to a folder",
       [&] {
         fs::create_directories(elsewhere);
         fs::create_directory_symlink(elsewhere, file);
       },
       "is a symbolic link to a folder"},
      {"a link to a file",
       [&] {
         writeFile(elsewhere, "[1, 2]");
         fs::create_symlink(elsewhere, file);
       },
       "is a symbolic link to a file that does not parse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    LogCapture log;
    SettingsStore store(file);
    // symlink_status looks at a link itself, so this checks that the link was moved away, not just
    // its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
    const fs::path aside = file.string() + ".corrupt";
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    // Exactly one log line is expected, giving the path, the reason and where it was kept.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"settings: " + file.string() + " " + c.because +
                                        "; kept as " + aside.string() + ", starting empty"}));
    fs::remove_all(aside);
    fs::remove_all(elsewhere);
  }
}

TEST_F(SettingsFile, ASecondBrokenFileDoesNotOverwriteTheFirstOneKeptAside) {
  LogCapture log;
  writeFile(file, "first broken");
  { SettingsStore store(file); }
  writeFile(file, "second broken");
  { SettingsStore store(file); }
  EXPECT_EQ(readFile(file.string() + ".corrupt"), "first broken");
  // The second broken file goes to ".2.corrupt", leaving the first one kept aside untouched.
  EXPECT_EQ(readFile(file.string() + ".2.corrupt"), "second broken");
  EXPECT_TRUE(log.contains(file.string() + ".2.corrupt"));
}

// Texts from a hostile peer or a careless user: any bytes are written without failing, the file
// stays JSON, and every text comes back as it was.
TEST_F(SettingsFile, TextsThatAreNotUtf8AreWrittenAndReadBackWhole) {
  struct Case {
    const char* key;
    std::string text;
  };
  // The explicit length of 30 in the "sms" case keeps the embedded NUL and the text after it in
  // the string.
  const Case cases[] = {
      {"username", "user\xff"},
      {"server", "host\xc3:8080"},  // a cut two-byte sequence
      {"sms", std::string("\xed\xa0\x80 surrogate and NUL \0 inside", 30)},
      {"overlong", "\xc0\xaf"},
      {"plain", "\xe5\xaf\x86 stays a JSON text"},
      {"looksLikeTheEncoding", "{\"bytes\": \"ff\"}"},
  };
  {
    SettingsStore store(file);
    for (const auto& c : cases) store.setText(c.key, c.text);
    bool written = false;
    // synchronize must neither throw nor return false on these texts.
    EXPECT_NO_THROW(written = store.synchronize());
    EXPECT_TRUE(written);
  }
  // Parsing with exceptions off yields a discarded value on error, so this checks the file is
  // still valid JSON.
  EXPECT_FALSE(nlohmann::json::parse(readFile(file), nullptr, false).is_discarded());
  // Text that is valid UTF-8 is written as its own bytes, so they are found literally in the file.
  EXPECT_NE(readFile(file).find("\xe5\xaf\x86 stays a JSON text"), std::string::npos);
  SettingsStore again(file);
  for (const auto& c : cases) EXPECT_EQ(again.text(c.key), c.text) << c.key;
  // The read-back must not have treated the file as broken.
  EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
}

TEST_F(SettingsFile, AKeyThatIsNotUtf8DoesNotStopTheWrite) {
  SettingsStore store(file);
  store.setText("server", "kept");
  // The key holds a byte that is not UTF-8; the write must still succeed and keep the other keys.
  store.setInteger("bad\xffkey", 1);
  bool written = false;
  EXPECT_NO_THROW(written = store.synchronize());
  EXPECT_TRUE(written);
  EXPECT_EQ(SettingsStore(file).text("server"), "kept");
}

TEST(WriteFileAtomically, WritesTheGivenPermissionsAndReplacesWhole) {
  tracker::test::TempDir dir;
  fs::path f = dir.path() / "sub" / "secret";
  // The folder "sub" is new inside the fresh temporary folder, and the write must still succeed.
  ASSERT_TRUE(writeFileAtomically(f, "first, longer content", fs::perms(0600)));
  // The shorter second content must replace the first whole, leaving no tail of the longer one.
  ASSERT_TRUE(writeFileAtomically(f, "second", fs::perms(0600)));
  EXPECT_EQ(readFile(f), "second");
  // Masking with perms::all compares only the permission bits.
  EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(0600));
}

}  // namespace
}  // namespace platform
