#pragma once

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/foundation/json.h"

namespace tracker {

// ---- JSON replies ------------------------------------------------------------------------------

enum class ReplyOutcome {
  Ignored,       // empty text, not JSON, or JSON that is not an object
  Success,       // "state" 0
  NothingFound,  // "state" 2002
  Failure,       // any other "state", or none that can be read
};
std::ostream& operator<<(std::ostream& out, ReplyOutcome outcome);

// The verdict of a reply object: the integer value of its "state" when that is a number or a
// text; nothing when "state" is absent or of any other kind (null, a boolean, a list, an object),
// which every reader counts as a failure.
std::optional<long long> replyState(platform::JsonView reply);

struct JsonReply {
  ReplyOutcome outcome = ReplyOutcome::Ignored;
  // The integer value of "state"; 0 when it cannot be read (the outcome is then Failure).
  long long state = 0;
  platform::Json json;  // the parsed object, kept as long as the caller likes
  bool ok() const { return outcome == ReplyOutcome::Success; }
  // The text key a list reader shows: "no_result" when nothing was found, `failureKey` on a
  // failure, "" otherwise.
  std::string messageKey(std::string_view failureKey = "getdataerror") const;
};
std::ostream& operator<<(std::ostream& out, const JsonReply& reply);

// Reads a reply by the conventions every JSON reader follows.
JsonReply readJsonReply(std::string_view text);

// "UpdateDevice": "state" 2005 saved, 2003 the plate number is in use, anything else failed.
enum class UpdateDeviceOutcome { Ignored, Saved, CarNumberExists, Failed };
std::ostream& operator<<(std::ostream& out, UpdateDeviceOutcome outcome);
UpdateDeviceOutcome readUpdateDeviceReply(std::string_view text);
// The toast key for it: "saveSucess", "carno_exists", "savefailed"; "" when ignored.
std::string messageKey(UpdateDeviceOutcome outcome);

// ---- Bare-integer replies ----------------------------------------------------------------------

// The platform's integer value of the text: leading blanks, optional sign, leading digits; else 0.
long long readIntegerReply(std::string_view text);

// ---- Device status text ------------------------------------------------------------------------

struct DeviceStatus {
  long long code = 0;
  std::string detail;

  // Reads "code" or "code-detail"; an absent value reads as code 0 with no detail.
  static DeviceStatus read(std::optional<std::string_view> text);
  // The same from a reply value: a text or a number; anything absent or null reads as code 0.
  static DeviceStatus read(platform::JsonView value);

  // Codes 1 (moving) and 2 (stationary) count as online.
  bool online() const { return code == 1 || code == 2; }
  // "notenabled", "movement", "stationary", "offline", "arrears" for codes 0 to 4, else "".
  std::string wordKey() const;
  // The localized word, a blank and the detail for codes 0 to 4; the detail alone otherwise.
  std::string shownText(const std::function<std::string(const std::string&)>& localize) const;
  // The same with the words of the phone's language.
  std::string shownText() const;
};
std::ostream& operator<<(std::ostream& out, const DeviceStatus& status);

// ---- Capability flags ("sendCommand") ----------------------------------------------------------

struct CapabilityFlags {
  bool oilOff = false;
  bool oilOn = false;
  bool arm = false;     // set fence
  bool disarm = false;  // remove fence

  // Used only when present, not empty and of at least 4 fields joined by "-"; field n offers its
  // command when its integer value is 1. Anything else offers nothing.
  static CapabilityFlags read(std::optional<std::string_view> text);
  static CapabilityFlags read(platform::JsonView value);
  bool any() const { return oilOff || oilOn || arm || disarm; }
};
std::ostream& operator<<(std::ostream& out, const CapabilityFlags& flags);

// ---- WarnString --------------------------------------------------------------------------------

// The 11 alarm switches, "1" on or "0" off, joined by "-".
struct WarnString {
  static constexpr const char* kDefault = "0-0-0-1-1-1-1-1-1-1-1";
  enum Field {
    AlertOnPhone = 0,
    AlertSound = 1,
    AlertVibration = 2,
    Sos = 3,
    Offline = 4,
    LowPower = 5,
    ZoneIn = 6,
    ZoneOut = 7,
    PowerCut = 8,
    Expiry = 9,
    VibrationAlarm = 10,
  };
  std::array<bool, 11> on{};

  // Field n is on when its integer value is 1; missing fields are off.
  static WarnString read(std::string_view text);
  // The sign-in reply's "warnStr": the default when it is absent or empty.
  static WarnString fromSignIn(const std::optional<std::string>& text);
  static WarnString fromSignIn(platform::JsonView value);

  std::string text() const;
  // The status filter stored under "alarmset" and sent as "FilterWarn": "0" when the vibration
  // alarm is on else "1", "0" when the offline alarm is on else "1", then "1", "1".
  std::string statusFilter() const;
  bool operator==(const WarnString&) const = default;
};
std::ostream& operator<<(std::ostream& out, const WarnString& warn);

// ---- Command result codes of "SendCommandByAPP" ------------------------------------------------

// Which family of screens reads the result: they show different text keys.
enum class CommandScreens {
  TrackerMenus,      // the tracker command menus and their sub-screens
  ControlCatalogue,  // the online command catalogue
  ControlShutdown,   // the catalogue's "shutdown": its keys, but -6 stands for an id
  ControlOther,      // the command history and the time-zone screen
};

// The longest command id a platform issues; a longer reply is a failed send.
inline constexpr size_t kMaxCommandIdLength = 64;

struct CommandResult {
  long long code = 0;      // the integer value of the reply
  bool accepted = false;   // the reply is a command id (menus: sent successfully)
  std::string commandId;   // the reply text, unchanged, when accepted
  std::string messageKey;  // the text key to show; "" when the id is to be polled
};
std::ostream& operator<<(std::ostream& out, const CommandResult& result);
// Reads the reply by the result codes; a reply that is no code is the command id, unless it is
// longer than kMaxCommandIdLength characters (or not UTF-8), which reads as the failed send (-3).
CommandResult readCommandResult(std::string_view reply, CommandScreens screens);

}  // namespace tracker
