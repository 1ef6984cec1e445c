/*
 * Turns the service's reply texts into typed verdicts and printable values. readJsonReply parses a
 * JSON object and maps its "state" to a ReplyOutcome, and readUpdateDeviceReply builds on it but
 * looks at the raw state alone. DeviceStatus, CapabilityFlags and WarnString each split a
 * dash-joined text into their own fields. A bare reply of a command send becomes a CommandResult,
 * whose text key depends on the family of screens reading it. Each reader takes text and returns a
 * fresh value, and no state is shared between calls.
 */
#include "service/replies.h"

#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/foundation/text_values.h"

namespace tracker {

std::ostream& operator<<(std::ostream& out, ReplyOutcome outcome) {
  switch (outcome) {
    case ReplyOutcome::Ignored:
      return out << "ignored";
    case ReplyOutcome::Success:
      return out << "success";
    case ReplyOutcome::NothingFound:
      return out << "nothing found";
    case ReplyOutcome::Failure:
      return out << "failure";
  }
  // Reached only for a value outside the named cases, and nothing is written then.
  return out;
}

// Success and Ignored both fall to the default and give "", so a list reader shows nothing for
// them.
std::string JsonReply::messageKey(std::string_view failureKey) const {
  switch (outcome) {
    case ReplyOutcome::NothingFound:
      return "no_result";
    case ReplyOutcome::Failure:
      return std::string(failureKey);
    default:
      return "";
  }
}

std::ostream& operator<<(std::ostream& out, const JsonReply& reply) {
  out << "JsonReply{" << reply.outcome;
  // An ignored reply read no JSON, so its state, which is then always 0, is left out.
  if (reply.outcome != ReplyOutcome::Ignored) out << ", state " << reply.state;
  return out << "}";
}

std::optional<long long> replyState(platform::JsonView reply) {
  platform::JsonView state = reply["state"];
  // Only these two kinds reach integer(), and a text state is turned into its integer value as
  // well.
  if (!state.isNumber() && !state.isString()) return std::nullopt;
  return state.integer();
}

// Traced: "" and "[1]" both give Ignored with state 0. {"state":0} gives Success, {"state":2002}
// gives NothingFound, and {"state":true} gives Failure with state 0.
JsonReply readJsonReply(std::string_view text) {
  JsonReply reply;
  if (text.empty()) return reply;
  auto json = platform::Json::parse(text);
  if (!json.isObject()) return reply;
  // The state is read while json is still the local. It is moved into the reply only afterwards.
  const auto state = replyState(json);
  reply.state = state.value_or(0);
  reply.json = std::move(json);
  // An unreadable state is tested first, so Failure is chosen even though reply.state was set to
  // 0, which would otherwise read as Success.
  reply.outcome = !state                ? ReplyOutcome::Failure
                  : reply.state == 0    ? ReplyOutcome::Success
                  : reply.state == 2002 ? ReplyOutcome::NothingFound
                                        : ReplyOutcome::Failure;
  return reply;
}

std::ostream& operator<<(std::ostream& out, UpdateDeviceOutcome outcome) {
  switch (outcome) {
    case UpdateDeviceOutcome::Ignored:
      return out << "ignored";
    case UpdateDeviceOutcome::Saved:
      return out << "saved";
    case UpdateDeviceOutcome::CarNumberExists:
      return out << "car number exists";
    case UpdateDeviceOutcome::Failed:
      return out << "failed";
  }
  return out;
}

// Only the raw state decides here. A state of 2005 is a Failure outcome in readJsonReply yet gives
// Saved, and an unreadable state, stored as 0, gives Failed.
UpdateDeviceOutcome readUpdateDeviceReply(std::string_view text) {
  auto reply = readJsonReply(text);
  if (reply.outcome == ReplyOutcome::Ignored) return UpdateDeviceOutcome::Ignored;
  if (reply.state == 2005) return UpdateDeviceOutcome::Saved;
  if (reply.state == 2003) return UpdateDeviceOutcome::CarNumberExists;
  return UpdateDeviceOutcome::Failed;
}

std::string messageKey(UpdateDeviceOutcome outcome) {
  switch (outcome) {
    case UpdateDeviceOutcome::Saved:
      return "saveSucess";
    case UpdateDeviceOutcome::CarNumberExists:
      return "carno_exists";
    case UpdateDeviceOutcome::Failed:
      return "savefailed";
    case UpdateDeviceOutcome::Ignored:
      return "";
  }
  return "";
}

long long readIntegerReply(std::string_view text) {
  return platform::integerValue(text);
}

// Traced: "3-low" gives code 3 with detail "low". "-1" starts with '-', so the whole text reads as
// code -1 with no detail, and "7" gives code 7. find runs first, so front() is reached only for
// text that holds a '-' and so is not empty.
DeviceStatus DeviceStatus::read(std::optional<std::string_view> text) {
  DeviceStatus status;
  if (!text) return status;
  std::string_view t = *text;
  if (t.find('-') != std::string_view::npos && t.front() != '-') {
    auto pieces = platform::componentsSeparatedBy(t, '-');
    status.code = platform::integerValue(pieces[0]);
    if (pieces.size() > 1) status.detail = std::string(pieces[1]);
  } else {
    status.code = platform::integerValue(t);
  }
  return status;
}

DeviceStatus DeviceStatus::read(platform::JsonView value) {
  return read(value.textValue());
}

// The code indexes the table directly, and the range test keeps codes such as -1 or 5 out of it.
// For example, code 3 gives "offline".
std::string DeviceStatus::wordKey() const {
  static const char* const kWords[] = {"notenabled", "movement", "stationary", "offline",
                                       "arrears"};
  return code >= 0 && code <= 4 ? kWords[code] : "";
}

// For example, code 2 with detail "5 min" gives the localized word for "stationary", a blank and
// "5 min". The blank is added even when the detail is empty, and a code with no word may give "".
std::string DeviceStatus::shownText(
    const std::function<std::string(const std::string&)>& localize) const {
  auto word = wordKey();
  if (word.empty()) return detail;
  return localize(word) + " " + detail;
}

std::string DeviceStatus::shownText() const {
  return shownText([](const std::string& key) { return platform::localizedString(key); });
}

std::ostream& operator<<(std::ostream& out, const DeviceStatus& status) {
  return out << "DeviceStatus{" << status.code << ", \"" << status.detail << "\"}";
}

// For example, "1-0-1-1" offers oilOff, arm and disarm. Fields past the fourth are not read, and
// "1-0-1" offers nothing.
CapabilityFlags CapabilityFlags::read(std::optional<std::string_view> text) {
  CapabilityFlags flags;
  if (!text || text->empty()) return flags;
  auto fields = platform::componentsSeparatedBy(*text, '-');
  if (fields.size() < 4) return flags;
  flags.oilOff = platform::integerValue(fields[0]) == 1;
  flags.oilOn = platform::integerValue(fields[1]) == 1;
  flags.arm = platform::integerValue(fields[2]) == 1;
  flags.disarm = platform::integerValue(fields[3]) == 1;
  return flags;
}

CapabilityFlags CapabilityFlags::read(platform::JsonView value) {
  return read(value.textValue());
}

std::ostream& operator<<(std::ostream& out, const CapabilityFlags& f) {
  return out << "CapabilityFlags{oilOff " << f.oilOff << ", oilOn " << f.oilOn << ", arm " << f.arm
             << ", disarm " << f.disarm << "}";
}

// Reads at most the 11 switches the array holds. Extra fields are skipped and a shorter text
// leaves the rest off, so "1-1" turns on only the first two.
WarnString WarnString::read(std::string_view text) {
  WarnString warn;
  auto fields = platform::componentsSeparatedBy(text, '-');
  for (size_t i = 0; i < warn.on.size() && i < fields.size(); ++i)
    warn.on[i] = platform::integerValue(fields[i]) == 1;
  return warn;
}

WarnString WarnString::fromSignIn(const std::optional<std::string>& text) {
  // The default turns on Sos through VibrationAlarm and leaves the three alert fields off.
  return read(text && !text->empty() ? std::string_view(*text) : std::string_view(kDefault));
}

WarnString WarnString::fromSignIn(platform::JsonView value) {
  return fromSignIn(value.textValue());
}

// Writes all 11 switches in order. A value read from an 11-field text of "0"s and "1"s gives that
// text back, and the default gives kDefault.
std::string WarnString::text() const {
  std::string out;
  for (size_t i = 0; i < on.size(); ++i) {
    if (i) out += "-";
    out += on[i] ? "1" : "0";
  }
  return out;
}

std::string WarnString::statusFilter() const {
  std::string out;
  // With the default switches both alarms are on, so the filter is "0011".
  out += on[VibrationAlarm] ? "0" : "1";
  out += on[Offline] ? "0" : "1";
  out += "11";
  return out;
}

std::ostream& operator<<(std::ostream& out, const WarnString& warn) {
  return out << "WarnString{" << warn.text() << "}";
}

std::ostream& operator<<(std::ostream& out, const CommandResult& r) {
  out << "CommandResult{" << r.code;
  if (r.accepted) out << ", id \"" << r.commandId << "\"";
  if (!r.messageKey.empty()) out << ", " << r.messageKey;
  return out << "}";
}

namespace {

// The text key of a refused command for `screens`; "" when `code` stands for a command id.
std::string refusalKey(long long code, CommandScreens screens) {
  const bool menus = screens == CommandScreens::TrackerMenus;
  switch (code) {
    // Only the catalogue gives -6 a key. For the shutdown screen and the others this returns "",
    // and the caller then reads -6 as a command id.
    case -6:
      return screens == CommandScreens::ControlCatalogue ? "command_save" : "";
    case -5:
      return screens == CommandScreens::ControlOther ? "commandsave" : "command_save";
    case -4:
      return menus ? "Command_is_invalid" : "command_invalid";
    case -3:
      return menus ? "Command_send_failed" : "command_send_failed";
    case -2:
      return menus ? "The_device_is_off_line" : "device_offline";
    case -1:
      return menus ? "Thd_device_is_not_exits" : "device_notexist";
    default:
      return "";
  }
}

}  // namespace

// A reply that is not a number has integer value 0, which has no key, so it goes on to the id
// checks. Traced for TrackerMenus: "-2" gives "The_device_is_off_line" and is not accepted. "A17"
// gives code 0 and is accepted with id "A17" and key "Command_send_ok".
CommandResult readCommandResult(std::string_view reply, CommandScreens screens) {
  CommandResult result;
  result.code = platform::integerValue(reply);
  result.messageKey = refusalKey(result.code, screens);
  if (!result.messageKey.empty()) return result;
  // Every later "GetResponse" echoes the id: one longer than any platform issues is refused.
  const auto length = platform::utf8TextLength(reply);
  if (!length || *length > kMaxCommandIdLength) {
    platform::log("command result: a reply of " + std::to_string(reply.size()) +
                  " bytes is no command id: the send failed");
    // code keeps the reply's own integer value; only the key is that of -3.
    result.messageKey = refusalKey(-3, screens);
    return result;
  }
  result.accepted = true;
  result.commandId = std::string(reply);
  // Other screen families leave the key empty, which tells them to poll the id.
  if (screens == CommandScreens::TrackerMenus) result.messageKey = "Command_send_ok";
  return result;
}

}  // namespace tracker
