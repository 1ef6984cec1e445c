#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command_device.h"
#include "platform/ui/keyboard_type.h"
#include "store/keys.h"

namespace tracker {

// ---- How the tracker command menu and the command screens ask for a command and build it ----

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

// One input field of a dialog or of a command screen: the text-table key of its placeholder, a
// literal suffix to it, the default keyboard instead of the number pad, hidden typing.
struct InputField {
  std::string_view placeholderKey;
  std::string_view suffix{};
  bool textKeyboard = false;
  bool secure = false;
};

// What the user gave for a command: the typed texts in the order of its fields, the chosen row
// (0 for the first; on the sleep-mode screen the number of the chosen mode) with its text, and
// the device password kept for the NX pickers.
struct CommandInput {
  std::vector<std::string> texts;
  int row = -1;
  std::string rowText;
  std::string nxPassword;
  // The typed text of field `index`; "" for a field not given.
  const std::string& text(size_t index) const;
};
// Prints the row and the lengths of the typed texts only: they may be passwords.
std::ostream& operator<<(std::ostream& out, const CommandInput& input);

// The sleep modes of "SLP" as its screen offers them: the text key of the mode's title and its
// number, the row the command's input gives (0 the time mode, 1 the vibration mode). Type code
// "2" is offered the vibration mode alone, every other type both, in that order.
struct SleepMode {
  std::string_view titleKey;
  int number = 0;
};
std::vector<SleepMode> sleepModes(DeviceType type);
// The interval "SLP" sends for an empty interval field (its screen then shows it there).
inline constexpr std::string_view kSleepIntervalWhenEmpty = "5";

// What goes to the platform: "CommandType" and "Paramter".
struct PlatformPair {
  std::string commandType;
  std::string paramter;
  bool operator==(const PlatformPair&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PlatformPair& pair);

// The SMS text of a command for an input, and the "Paramter" sent with a one-part platform
// command; nothing when the input cannot make one (the dialog comes again).
using SmsTextRule =
    std::function<std::optional<std::string>(std::string_view key, const CommandInput& input)>;
using ParamterRule = std::function<std::optional<std::string>(const CommandInput& input)>;

// One command's input and sending rules in the tracker menu. `sms`/`platform` say how it opens on
// each path, with the fields of its dialog there (no `platformFields` when the platform path
// opens as the SMS path does, with the same fields); a command that opens a screen names it in
// `segue` and lists the screen's text fields, in order, as its SMS fields. `picker` names the list
// of Opening::Picker, or the list shown after the device password when `keepsNxPassword`;
// `smsModePassword`: the typed text must pass the SMS-mode password check.
struct CommandRule {
  Opening sms = Opening::SendNow;
  std::vector<InputField> smsFields{};
  Opening platform = Opening::Confirm;
  std::vector<InputField> platformFields{};
  std::string_view segue{};
  PickerList picker = PickerList::None;
  bool smsModePassword = false;
  bool keepsNxPassword = false;
  bool emptyFieldsAllowed = false;
  SmsTextRule smsText{};
  ParamterRule paramter{};

  Opening opening(bool platformPath) const { return platformPath ? platform : sms; }
  const std::vector<InputField>& fields(bool platformPath) const {
    if (!platformPath) return smsFields;
    return platformFields.empty() && platform == sms ? smsFields : platformFields;
  }
};
std::ostream& operator<<(std::ostream& out, const CommandRule& rule);

// The rule of a command without one of its own: sent as its key on the SMS path at once, after a
// confirmation on the platform path.
const CommandRule& sentAsItself();

// ---- How the online command catalogue offers a command ----

// The dialog a catalogue entry opens.
enum class DialogKind {
  Confirm,         // plain alert, "confirm" sends
  Input,           // one to three fields
  TimingA,         // hours typed, start time picked
  TimingB,         // two picked times
  Picker,          // a row list; the row decides the parameter
  TimeZoneScreen,  // no dialog: the language and time-zone screen opens
};
std::ostream& operator<<(std::ostream& out, DialogKind kind);

struct DialogField {
  DialogField(std::string promptKey, platform::KeyboardType keyboard,
              std::optional<TextKey> prefill = std::nullopt, bool pickedTime = false)
      : promptKey(std::move(promptKey)),
        keyboard(keyboard),
        prefill(prefill),
        pickedTime(pickedTime) {}
  std::string promptKey;  // placeholder; "" for none
  platform::KeyboardType keyboard;
  std::optional<TextKey> prefill;  // settings text shown at first
  bool pickedTime;                 // covered by a button that opens the time picker
};

// One entry of the catalogue: its key (a text key, also its title), its picture (a name without
// an extension is the PNG picture of that name), the models it serves (every model when
// `forModel` is null) and its dialog. `commandType` is the command's "CommandType", filled in
// when the entry is looked up.
struct CatalogueEntry {
  std::string entryKey;
  std::string icon;
  bool (*forModel)(long long model) = nullptr;
  DialogKind kind = DialogKind::Confirm;
  int alertTag = 0;    // confirm and picker dialogs
  int requestTag = 1;  // the send's request tag (10 for "shutdown")
  std::string commandType{};
  std::vector<DialogField> fields{};                               // input and timing dialogs
  std::optional<std::pair<long long, long long>> acceptedRange{};  // one number field
  bool passwordChecked = false;                                    // the SMS-mode password
  bool sendsOnlyForWatches = false;      // sent only for models 150 and 151
  std::vector<std::string> rowKeys{};    // picker rows (text keys)
  std::vector<std::string> rowValues{};  // the parameter of each row
};
std::ostream& operator<<(std::ostream& out, const CatalogueEntry& entry);

// ---- The table ----

// One tracker command: its key in the tracker menus (matched whole and case-sensitively; "" for
// a command only the catalogue offers), the text-table key of its menu title, its platform
// command ("CommandType" with any fixed "Paramter" parts after "|"; absent when the platform does
// not take it), whether the command log shows a title for the key, how the tracker menu asks for
// it and builds it, and the catalogue entries that send it.
struct TrackerCommand {
  std::string_view key;
  std::string_view titleKey;
  std::optional<std::string_view> platformCommand;
  bool logged = false;
  CommandRule rule{};
  std::vector<CatalogueEntry> entries{};
};
std::ostream& operator<<(std::ostream& out, const TrackerCommand& command);

// Every command, one row each: the menu keys first, in the order the menu screen builds its
// dictionaries, then the commands only the catalogue offers.
const std::vector<TrackerCommand>& trackerCommands();

// The lists that order the commands on each screen.
struct CommandLists {
  // One menu of one device type: the SMS list and the platform list before the platform filter.
  struct Menu {
    DeviceType type;
    MenuKind kind;
    std::vector<std::string> sms;
    std::vector<std::string> platform;
  };
  // The catalogue entries of the models in `models`, and the state of the catalogue's bottom bar.
  struct Models {
    std::vector<long long> models;
    std::vector<std::string> entries;
    bool bottomBarHidden;
    bool smsButtonEnabled;
  };
  std::vector<Menu> menus;
  // Keys the platform path never lists (for every type but the person).
  std::vector<std::string_view> notOnPlatform;
  // The entries of the capability flags' fields 0 to 3, each shown when its field is 1.
  std::vector<std::string> capabilityEntries;
  std::vector<Models> catalogue;
};
const CommandLists& commandLists();

// "GPS_uplaod"'s time of day: full-width colons read as ":", the hour and the minutes each
// given a leading "0" when one character long ("8:30" gives "08" and "30"); nothing without a
// colon.
std::optional<std::pair<std::string, std::string>> timeOfDayParts(const std::string& text);

}  // namespace tracker
