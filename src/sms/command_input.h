#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sms/command_device.h"

namespace tracker {

// How a command of the tracker menu asks for what it needs, on one path.
enum class Opening {
  NotOffered,  // no menu of this path lists it
  SendNow,     // the SMS text goes to the composer at once
  Confirm,     // "Are_you_sure_to_send_the_command", then sent
  OneField,    // an SMSDeviceCommandText
  TwoFields,   // an SMSDeviceCommandTwoText
  Picker,      // a table alert of one of the menu's lists
  Screen,      // a screen of its own, by a transition
};
std::ostream& operator<<(std::ostream& out, Opening opening);

// The lists a picker offers.
enum class PickerList { None, Sos, Model, Language, TimeZone };

// One input field of a dialog: the text-table key of its placeholder, a literal suffix to it,
// the default keyboard instead of the number pad, hidden typing.
struct InputField {
  std::string_view placeholderKey;
  std::string_view suffix{};
  bool textKeyboard = false;
  bool secure = false;
};

// What the user gave for a command: typed fields, the picker row (0 for the first) with its
// text, and the device password kept for the NX pickers.
struct CommandInput {
  std::string first;
  std::string second;
  int row = -1;
  std::string rowText;
  std::string nxPassword;
};
// Prints the row and the lengths of the typed texts only: they may be passwords.
std::ostream& operator<<(std::ostream& out, const CommandInput& input);

// What goes to the platform: "CommandType" and "Paramter".
struct PlatformPair {
  std::string commandType;
  std::string paramter;
  bool operator==(const PlatformPair&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PlatformPair& pair);

// One command's input and sending rules. `sms`/`platform` say how it opens on each path, with
// the fields of its dialog there (no `platformFields` when the platform path opens as the SMS
// path does, with the same fields); `segue` names the screen of Opening::Screen; `picker` the list
// of Opening::Picker, or the list shown after the device password when `keepsNxPassword`;
// `smsModePassword`: the typed text must pass the SMS-mode password check.
struct CommandRule {
  std::string_view key;
  Opening sms = Opening::SendNow;
  std::vector<InputField> smsFields{};
  Opening platform = Opening::Confirm;
  std::vector<InputField> platformFields{};
  std::string_view segue{};
  PickerList picker = PickerList::None;
  bool smsModePassword = false;
  bool keepsNxPassword = false;
  bool emptyFieldsAllowed = false;
  // The SMS text; nothing when the input cannot make one (the dialog comes again).
  std::optional<std::string> (*smsText)(std::string_view key, const CommandInput& input) = nullptr;
  // The "Paramter" sent with a one-part platform command; nothing when the input cannot make
  // one.
  std::optional<std::string> (*paramter)(const CommandInput& input) = nullptr;

  Opening opening(bool platformPath) const { return platformPath ? platform : sms; }
  const std::vector<InputField>& fields(bool platformPath) const {
    if (!platformPath) return smsFields;
    return platformFields.empty() && platform == sms ? smsFields : platformFields;
  }
};
std::ostream& operator<<(std::ostream& out, const CommandRule& rule);

// The rule of `key`; a key without its own rule is sent as itself on the SMS path at once and
// after a confirmation on the platform path.
const CommandRule& commandRule(std::string_view key);

// The SMS text of `key` for `input`; nothing when the input cannot make one.
std::optional<std::string> commandSmsText(std::string_view key, const CommandInput& input);

// The platform pair of `key` for `input`, from its platform command split at "|": a command
// sent after a bare confirmation takes (part 1, part 2), or with three parts (part 1, part 2 "-"
// part 3); any other command with two parts takes (part 1, part 2) and ignores the input;
// otherwise the whole command with the parameter built from the input. Nothing when the key has
// no platform command or the input cannot make one.
std::optional<PlatformPair> commandPlatformPair(std::string_view key, const CommandInput& input);

// Whether a dialog of the key asks for a password on the SMS path (a field "Device_Password",
// "New_Password" or "APN_pwd"): its log row then describes it by the key, not by the body.
bool asksForPassword(std::string_view key);

// "GPS_uplaod"'s time of day: full-width colons read as ":", the hour and the minutes each
// given a leading "0" when one character long ("8:30" gives "08" and "30"); nothing without a
// colon.
std::optional<std::pair<std::string, std::string>> timeOfDayParts(const std::string& text);

}  // namespace tracker
