#pragma once

// Shared pieces of the SMS-mode tests: the screens of the running client, the script lines a user
// types to open the SMS mode and to add a tracker, and direct access to the local tables.

#include <string>
#include <vector>

#include "platform/services/message_compose.h"
#include "platform/ui/window.h"
#include "store/db_helper.h"
#include "support/harness.h"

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
