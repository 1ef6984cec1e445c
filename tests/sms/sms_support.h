#pragma once

// Shared pieces of the SMS-mode tests: the screens of the running client, the script lines a user
// types to open the SMS mode and to add a tracker, and direct access to the local tables.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/message_compose.h"
#include "platform/ui/window.h"
#include "store/db_helper.h"
#include "support/harness.h"
#include "support/temp_dir.h"

struct sqlite3;

namespace tracker::sms_test {

// The deployment's SMS-mode password (the default while none is stored).
std::string defaultPassword();

// The screen shown on top (the deepest shown controller of the top of the presentation chain)
// when it is of class T, else nullptr.
template <class T>
T* shown() {
  auto* top = platform::Application::shared().window()->topScreen();
  return top ? dynamic_cast<T*>(top->deepestShownController()) : nullptr;
}

// From the sign-in screen: opens the SMS mode and passes the gate with `password`.
std::string openHomeScript(const std::string& password = defaultPassword());

// From the SMS home: adds a tracker; `typeRow` is the picker row (0-based), -1 picks none.
std::string addTrackerScript(const std::string& name, const std::string& serial,
                             const std::string& phone, int typeRow);

// The rows of a local table, each bracketed by an open and a close.
std::vector<DBRow> tableRows(const std::string& table);
// Adds a log row (serialnumber, time, commandtype, command, description).
void addLogRow(const std::string& serial, const std::string& time, const std::string& type,
               const std::string& command);

// Why the local database cannot be written: another process holds it locked (then it cannot be
// read either), or the disk is full.
enum class DatabaseFailure { Locked, DiskFull };
const char* describe(DatabaseFailure failure);

// While it lives, the local database in `dataDir` fails as `failure` says.
class ScopedDatabaseFailure {
 public:
  ScopedDatabaseFailure(DatabaseFailure failure, const std::filesystem::path& dataDir);
  ~ScopedDatabaseFailure();
  ScopedDatabaseFailure(const ScopedDatabaseFailure&) = delete;
  ScopedDatabaseFailure& operator=(const ScopedDatabaseFailure&) = delete;

 private:
  sqlite3* other_ = nullptr;
  std::optional<test::ScopedFileSizeLimit> full_;
};

// The SMS composer in the screen chain, else nullptr.
platform::MessageComposeViewController* shownComposer();

// From the sign-in screen: the command menu (general or common) of a new tracker of picker row
// `typeRow`.
std::string menuScript(int typeRow, bool general, const std::string& serial,
                       const std::string& sim);

// The log rows as (commandtype, command, description).
std::vector<std::vector<std::string>> logged();

// The whole text of a file ("" when it cannot be read).
std::string fileText(const std::filesystem::path& file);

}  // namespace tracker::sms_test
