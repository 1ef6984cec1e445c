/*
 * Helpers shared by the SMS tests. Some turn user steps into script text for Harness::run;
 * menuScript chains openHomeScript and addTrackerScript, then picks row 0 and a command menu. The
 * table helpers open the shared DBHelper, do one select or insert, and close it again.
 * ScopedDatabaseFailure breaks the database file in one of two ways for as long as it lives: a
 * file-size limit, or an exclusive transaction held on a second sqlite connection.
 */
#include "sms/sms_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "service/deployment.h"

namespace tracker::sms_test {

// The password is read from the current Deployment on every call, so the tests never hold it as a
// literal.
std::string defaultPassword() {
  return Deployment::current().smsModePassword;
}

std::string openHomeScript(const std::string& password) {
  return "tap uiButton_SMS\ntype uiTextField_Password " + password + "\ntap uiButton_Login\n";
}

// Empty texts and a negative typeRow add no line. For example, ("Van", "", "1", -1) taps New,
// types the name and the phone number, picks no type, and taps OK.
std::string addTrackerScript(const std::string& name, const std::string& serial,
                             const std::string& phone, int typeRow) {
  std::string s = "tap uiButton_New\n";
  if (!name.empty()) s += "type uiTextField_DeviceName " + name + "\n";
  if (!serial.empty()) s += "type uiTextField_DeviceSerialNumber " + serial + "\n";
  if (!phone.empty()) s += "type uiTextField_DevicePhoneNumber " + phone + "\n";
  if (typeRow >= 0) s += "tap uiButton_DeviceType\nalert-row " + std::to_string(typeRow) + "\n";
  return s + "tap uiBUtton_OK\n";
}

std::vector<DBRow> tableRows(const std::string& table) {
  auto& db = DBHelper::sharedInstance();
  db.openDatabase();
  auto rows = db.selectFrom(table);
  db.closeDatabase();
  // A failed select gives an empty vector, so a read that fails looks the same as an empty table.
  return rows ? *rows : std::vector<DBRow>{};
}

void addLogRow(const std::string& serial, const std::string& time, const std::string& type,
               const std::string& command) {
  auto& db = DBHelper::sharedInstance();
  db.openDatabase();
  EXPECT_TRUE(db.insertInto("log",
                            {"serialnumber", "time", "commandtype", "command", "description"},
                            {serial, time, type, command, command}))
      << command;
  db.closeDatabase();
}

const char* describe(DatabaseFailure failure) {
  return failure == DatabaseFailure::Locked ? "locked by another process" : "a full disk";
}

ScopedDatabaseFailure::ScopedDatabaseFailure(DatabaseFailure failure,
                                             const std::filesystem::path& dataDir) {
  if (failure == DatabaseFailure::DiskFull) {
    // A disk-full failure caps file size and never opens a connection, so other_ stays null and
    // the destructor does nothing.
    full_.emplace(1024);  // the journal of any change is longer than that
    return;
  }
  const auto file = dataDir / "command.sqlite";
  EXPECT_EQ(sqlite3_open(file.c_str(), &other_), SQLITE_OK);
  // The second connection takes an exclusive lock and holds it until the destructor. Writes by the
  // client fail while the lock is held, and so do reads, as the header notes.
  EXPECT_EQ(sqlite3_exec(other_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
}

ScopedDatabaseFailure::~ScopedDatabaseFailure() {
  if (!other_) return;
  // The held transaction is rolled back before the connection closes, which releases the lock for
  // the rest of the test.
  sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other_);
}

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

platform::MessageComposeViewController* shownComposer() {
  // The screen chain is walked in order, and the first message composer found is returned.
  for (auto* vc : platform::Application::shared().window()->screenChain())
    if (auto* m = dynamic_cast<platform::MessageComposeViewController*>(vc)) return m;
  return nullptr;
}

std::string menuScript(int typeRow, bool general, const std::string& serial,
                       const std::string& sim) {
  return openHomeScript() + addTrackerScript("Van", serial, sim, typeRow) + "row 0\ntap " +
         (general ? "uiButton_OrdinaryCommands" : "uiButton_CommonCommands") + "\n";
}

std::vector<std::vector<std::string>> logged() {
  std::vector<std::vector<std::string>> out;
  // Columns 3, 4 and 5 are taken as commandtype, command and description.
  for (const auto& row : tableRows("log")) out.push_back({row[3], row[4], row[5]});
  return out;
}

}  // namespace tracker::sms_test
