/*
 * Holds the input and sending rules of each tracker command and turns what the user gave into the
 * outgoing SMS text or platform pair. Two rule tables are each built once on first use;
 * commandRule searches the ordinary keys before the NX keys, and a key found in neither gets a
 * fallback rule that sends the key itself. commandSmsText and commandPlatformPair both start from
 * that rule. The first calls the rule's SMS builder. The second splits the vocabulary's platform
 * command at "|" and may call the rule's parameter builder. The builders only read the
 * CommandInput, so one input can feed either path.
 */
#include "sms/command_input.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/text_values.h"

namespace tracker {

std::ostream& operator<<(std::ostream& out, Opening opening) {
  // The names follow the enumerators' order, seven in all; a new enumerator needs its name here at
  // the same position, or the lookup reads past the array.
  static const char* const kNames[] = {"NotOffered", "SendNow", "Confirm", "OneField",
                                       "TwoFields",  "Picker",  "Screen"};
  return out << kNames[static_cast<int>(opening)];
}

std::ostream& operator<<(std::ostream& out, const CommandInput& input) {
  return out << "CommandInput{" << input.first.size() << " and " << input.second.size()
             << " bytes typed, row " << input.row << "}";
}

std::ostream& operator<<(std::ostream& out, const PlatformPair& pair) {
  return out << "PlatformPair{\"" << pair.commandType << "\", \"" << pair.paramter << "\"}";
}

std::ostream& operator<<(std::ostream& out, const CommandRule& rule) {
  return out << "CommandRule{\"" << rule.key << "\", SMS " << rule.sms << ", platform "
             << rule.platform << "}";
}

namespace {

using Text = std::optional<std::string>;

// Formats one integer with a printf pattern that takes a single %lld; 48 bytes hold any such
// number with the short prefixes used here, and snprintf cuts off anything longer.
std::string decimal(const char* format, long long value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Every numeric builder reads typed text through this one call, so all of them share the
// platform's reading of a text as an integer.
long long integerOf(const std::string& text) {
  return platform::integerValue(text);
}

// The fields of the dialogs, by their placeholder keys.
constexpr InputField kPassword{"Device_Password"};
constexpr InputField kPhone{"Phone_Number"};
constexpr InputField kMinutesOrSeconds{"Time0_3600seconds"};

// Builders shared by several keys.
using SmsBuilder = Text (*)(std::string_view key, const CommandInput& in);
using ParamterBuilder = Text (*)(const CommandInput& in);

// SMS builders from the key and the input: with key "pwd" and fields "123456" and "654321",
// keyThenFirst gives "pwd123456", keyCommaFirst "pwd,123456", and keyFirstCommaSecond
// "pwd123456,654321".
Text keyThenFirst(std::string_view key, const CommandInput& in) {
  return std::string(key) + in.first;
}
Text keyCommaFirst(std::string_view key, const CommandInput& in) {
  return std::string(key) + "," + in.first;
}
Text keyFirstCommaSecond(std::string_view key, const CommandInput& in) {
  return std::string(key) + in.first + "," + in.second;
}
Text theKey(std::string_view key, const CommandInput&) {
  return std::string(key);
}
// Parameter builders: the first field as typed, both fields joined by "-", an empty text, or the
// picker row as a 0-based or 1-based number.
Text firstAsTyped(const CommandInput& in) {
  return in.first;
}
Text firstDashSecond(const CommandInput& in) {
  return in.first + "-" + in.second;
}
Text emptyParamter(const CommandInput&) {
  return std::string();
}
Text rowNumber(const CommandInput& in) {
  return std::to_string(in.row);
}
Text rowNumberPlusOne(const CommandInput& in) {
  return std::to_string(in.row + 1);
}

// Pads a one-character part with a leading "0": "8" gives "08", "30" stays "30", and an empty part
// stays empty.
std::string twoDigitPart(std::string part) {
  // One character, counted as a code point (a full-width digit is one character too).
  size_t characters = std::count_if(part.begin(), part.end(), [](char c) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), which is one byte per
    // code point.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return characters == 1 ? "0" + part : part;
}

// One field on the SMS path; no menu of the platform path lists the key.
CommandRule oneFieldOnSmsOnly(std::string_view key, InputField field, SmsBuilder build) {
  // With the platform opening NotOffered, commandPlatformPair never builds a pair for these keys.
  return {.key = key,
          .sms = Opening::OneField,
          .smsFields = {field},
          .platform = Opening::NotOffered,
          .smsText = build};
}

const std::vector<CommandRule>& rules() {
  // Built once, by this lambda, on the first call; commandRule returns the first rule whose key
  // matches, so the order of the adds decides between rules that share a key.
  static const std::vector<CommandRule> kRules = [] {
    using O = Opening;
    using In = const CommandInput&;
    std::vector<CommandRule> out;
    auto add = [&](CommandRule rule) { out.push_back(std::move(rule)); };
    // One field on both paths; the platform takes the text as typed.
    auto typedOnBoth = [&](std::string_view key, InputField field, SmsBuilder build) {
      // No platformFields are given; with both openings OneField, fields(true) falls back to
      // smsFields.
      add({.key = key,
           .sms = O::OneField,
           .smsFields = {field},
           .platform = O::OneField,
           .smsText = build,
           .paramter = firstAsTyped});
    };
    // A list of the menu on both paths.
    auto pickedOnBoth = [&](std::string_view key, PickerList list, SmsBuilder build,
                            ParamterBuilder paramter) {
      add({.key = key,
           .sms = O::Picker,
           .platform = O::Picker,
           .picker = list,
           .smsText = build,
           .paramter = paramter});
    };
    // A screen of its own on both paths.
    auto screenOnBoth = [&](std::string_view key, std::string_view segue) {
      add({.key = key, .sms = O::Screen, .platform = O::Screen, .segue = segue});
    };

    // SMS: "adm" + password + "," + phone. Platform: the phone alone, which is then the first
    // field and is sent as the parameter.
    add({.key = "adm",
         .sms = O::TwoFields,
         .smsFields = {kPassword, kPhone},
         .platform = O::OneField,
         .platformFields = {kPhone},
         .smsText = keyFirstCommaSecond,
         .paramter = firstAsTyped});
    // The SMS text is "adm" + password + ","; the platform Confirm has no parameter builder, so it
    // is a bare confirmation and the pair comes from the parts of the platform command.
    add({.key = "adm%@,",
         .sms = O::OneField,
         .smsFields = {kPassword},
         .platform = O::Confirm,
         .smsText = [](std::string_view, In in) -> Text { return "adm" + in.first + ","; }});
    // Either number may be left empty: two empty fields give "sos,,," by SMS and "-" as the
    // parameter.
    add({.key = "sos,",
         .sms = O::TwoFields,
         .smsFields = {{"Phone_Number", "1"}, {"Phone_Number", "2"}},
         .platform = O::TwoFields,
         .emptyFieldsAllowed = true,
         .smsText = keyFirstCommaSecond,
         .paramter = firstDashSecond});
    // Old password, then the new one: "pwd123456,654321" by SMS, and "123456-654321" as the
    // parameter.
    add({.key = "pwd",
         .sms = O::TwoFields,
         .smsFields = {kPassword, {"New_Password"}},
         .platform = O::TwoFields,
         .smsText = keyFirstCommaSecond,
         .paramter = firstDashSecond});
    add({.key = "t",
         .sms = O::TwoFields,
         .smsFields = {{"Positioning_interval_seconds"}, {"Positioning_times_times"}},
         .platform = O::NotOffered,
         .smsText = [](std::string_view key, In in) -> Text {
           // Each number is zero-padded to three digits and followed by its unit letter: an
           // interval of 30 and 5 times give "t030s005n".
           return std::string(key) + decimal("%03llds", integerOf(in.first)) +
                  decimal("%03lldn", integerOf(in.second));
         }});
    // The SMS path sends "222" at once; the platform path asks for a phone number and sends it as
    // the parameter.
    add({.key = "222",
         .sms = O::SendNow,
         .platform = O::OneField,
         .platformFields = {kPhone},
         .smsText = theKey,
         .paramter = firstAsTyped});
    add({.key = "apn", .sms = O::Screen, .platform = O::NotOffered, .segue = "identifier_APN"});
    // The login password, typed hidden on the text keyboard, checked as the SMS mode's
    // password; the key alone is sent.
    for (std::string_view key : {"555", "666", "format"})
      add({.key = key,
           .sms = O::OneField,
           .smsFields = {{"Login_Password", "", true, true}},
           .platform = O::OneField,
           .smsModePassword = true,
           .smsText = theKey});
    // A typed "10" gives "tim10" by SMS and "10" as the parameter.
    typedOnBoth("tim", {"Time_1_30_minute"}, keyThenFirst);
    screenOnBoth("vib", "identifier_Vib");
    // The row is 0-based on both paths: the third row gives "sos2" and the parameter "2".
    pickedOnBoth(
        "sos%@", PickerList::Sos,
        [](std::string_view, In in) -> Text { return "sos" + std::to_string(in.row); }, rowNumber);
    pickedOnBoth(
        "gprs", PickerList::Model,
        [](std::string_view key, In in) -> Text {
          return std::string(key) + std::to_string(in.row);
        },
        rowNumber);
    // The language row is sent 1-based: the first row gives "LAG1" and the parameter "1".
    pickedOnBoth(
        "LAG", PickerList::Language,
        [](std::string_view key, In in) -> Text {
          return std::string(key) + std::to_string(in.row + 1);
        },
        rowNumberPlusOne);
    // The time zone is sent as the row's text, not as its number.
    pickedOnBoth(
        "time", PickerList::TimeZone,
        [](std::string_view key, In in) -> Text { return std::string(key) + "," + in.rowText; },
        [](In in) -> Text { return in.rowText; });
    typedOnBoth("move", {"Move_Distancem"}, keyThenFirst);
    // The speed is padded to three digits: "80" gives "spd080".
    typedOnBoth("spd", {"Speedkmh"}, [](std::string_view key, In in) -> Text {
      return std::string(key) + decimal("%03lld", integerOf(in.first));
    });
    screenOnBoth("stockade", "identifier_Stockade");
    screenOnBoth("SLP", "identifier_SLP");
    add(oneFieldOnSmsOnly("almcall", {"Call_Times"}, keyThenFirst));
    // For example, "acclt" with "60" gives "acclt,60" by SMS and "60" as the parameter.
    for (std::string_view key : {"acclt", "accrt", "run", "stop"})
      typedOnBoth(key, kMinutesOrSeconds, keyCommaFirst);
    // No menu of the platform path lists "SLP,"; its platform command is not sent.
    add(oneFieldOnSmsOnly("SLP,", kPassword, [](std::string_view, In in) -> Text {
      // The password goes between "sleep" and " off": "123456" gives "sleep123456 off".
      return "sleep" + in.first + " off";
    }));
    // The platform has no command for the doors: they are offered on the SMS path only.
    for (std::string_view key : {"DC", "DO"}) add(oneFieldOnSmsOnly(key, kPassword, keyThenFirst));
    // Only values 6 to 99 are padded to three digits: 7 gives "dw007" and 45 gives "dw045"; any
    // other value is printed as read, so 360 gives "dw360".
    typedOnBoth("GPS_workTime", {"time_5_360_minute"}, [](std::string_view, In in) -> Text {
      long long v = integerOf(in.first);
      if (v >= 6 && v <= 9) return decimal("dw00%lld", v);
      if (v >= 10 && v <= 99) return decimal("dw0%lld", v);
      return decimal("dw%lld", v);
    });
    // Fixed texts. The empty parameter builder keeps these from counting as bare confirmations, so
    // a three-part platform command gives no pair for them.
    add({.key = "GPS_ON",
         .sms = O::SendNow,
         .platform = O::Confirm,
         .smsText = [](std::string_view, In) -> Text { return "dw999"; },
         .paramter = emptyParamter});
    add({.key = "GPS_OFF",
         .sms = O::SendNow,
         .platform = O::Confirm,
         .smsText = [](std::string_view, In) -> Text { return "dw005"; },
         .paramter = emptyParamter});
    // Hours 2 to 9 take a leading zero: 4 gives "dw005,04", while 12 gives "dw005,12".
    typedOnBoth("GPS_interval", {"time_2_48_hour"}, [](std::string_view, In in) -> Text {
      long long v = integerOf(in.first);
      return decimal(v >= 2 && v <= 9 ? "dw005,0%lld" : "dw005,%lld", v);
    });
    // Both fields use the text keyboard, so a colon can be typed; a time without a colon makes
    // neither a text nor a parameter.
    add({.key = "GPS_uplaod",
         .sms = O::TwoFields,
         .smsFields = {{"time_2_24_hour", "", true}, {"time_upload_ex", "", true}},
         .platform = O::TwoFields,
         .smsText = [](std::string_view, In in) -> Text {
           auto time = timeOfDayParts(in.second);
           if (!time) return std::nullopt;
           long long v = integerOf(in.first);
           // Hours of 9 or less are padded to two digits: "3" and "8:30" give "dw005,03,0830".
           return "dw005," + decimal(v <= 9 ? "0%lld" : "%lld", v) + "," + time->first +
                  time->second;
         },
         .paramter = [](In in) -> Text {
           auto time = timeOfDayParts(in.second);
           if (!time) return std::nullopt;
           // The same input gives the parameter "3-0830".
           return in.first + "-" + time->first + time->second;
         }});
    return out;
  }();
  return kRules;
}

// The NX commands: SMS only, each opened by the device password (and a second field).
const std::vector<CommandRule>& nxRules() {
  static const std::vector<CommandRule> kRules = [] {
    std::vector<CommandRule> out;
    // The two-field NX texts join keyword, password, a space and the second field: "spd_NX" with
    // "123456" and "80" gives "Speed123456 80".
    auto two = [&](std::string_view key, std::string_view placeholder, bool text,
                   SmsBuilder build) {
      out.push_back({.key = key,
                     .sms = Opening::TwoFields,
                     .smsFields = {kPassword, {placeholder, "", text}},
                     .platform = Opening::NotOffered,
                     .smsText = build});
    };
    // The one-field NX texts append the password to the keyword: "check" with "123456" gives
    // "check123456"; "SMS_location" also ends with "#".
    auto one = [&](std::string_view key, SmsBuilder build) {
      out.push_back(oneFieldOnSmsOnly(key, kPassword, build));
    };
    using In = const CommandInput&;
    two("adm_NX", "Phone_Number", false,
        [](std::string_view, In in) -> Text { return "admin" + in.first + " " + in.second; });
    two("sos_NX", "Phone_Number", false,
        [](std::string_view, In in) -> Text { return "SOS" + in.first + " " + in.second; });
    two("spd_NX", "Speedkmh", false,
        [](std::string_view, In in) -> Text { return "Speed" + in.first + " " + in.second; });
    two("APN_NX", "APN_name", true,
        [](std::string_view, In in) -> Text { return "apn" + in.first + " " + in.second; });
    two("APN_user_NX", "APN_username", true,
        [](std::string_view, In in) -> Text { return "apnuser" + in.first + " " + in.second; });
    two("APN_pwd_NX", "APN_pwd", true,
        [](std::string_view, In in) -> Text { return "apnpasswd" + in.first + " " + in.second; });
    one("admDe_NX", [](std::string_view, In in) -> Text { return "noadmin" + in.first; });
    one("sosDe_NX", [](std::string_view, In in) -> Text { return "nosos" + in.first; });
    one("SMS_location", [](std::string_view, In in) -> Text { return "G" + in.first + "#"; });
    one("spd0_NX", [](std::string_view, In in) -> Text { return "nospeed" + in.first; });
    one("GPRS_open_NX", [](std::string_view, In in) -> Text { return "GPRS" + in.first; });
    one("GPRS_close_NX", [](std::string_view, In in) -> Text { return "nogprs" + in.first; });
    one("reboot_NX", [](std::string_view, In in) -> Text { return "begin" + in.first; });
    one("check_NX", [](std::string_view, In in) -> Text { return "check" + in.first; });
    // The device password is kept as "NX_pwd"; the picker row then sends the text.
    out.push_back({.key = "device_timezone_NX",
                   .sms = Opening::OneField,
                   .smsFields = {kPassword},
                   .platform = Opening::NotOffered,
                   .picker = PickerList::TimeZone,
                   .keepsNxPassword = true,
                   .smsText = [](std::string_view, In in) -> Text {
                     // The password comes from the first dialog, kept in nxPassword, followed by
                     // the picked row's text.
                     return "timezone" + in.nxPassword + " " + in.rowText;
                   }});
    out.push_back({.key = "device_language_NX",
                   .sms = Opening::OneField,
                   .smsFields = {kPassword},
                   .platform = Opening::NotOffered,
                   .picker = PickerList::Language,
                   .keepsNxPassword = true,
                   .smsText = [](std::string_view, In in) -> Text {
                     // The language row is sent 1-based after the kept password: the first row
                     // with "123456" gives "LAG123456 1".
                     return "LAG" + in.nxPassword + " " + std::to_string(in.row + 1);
                   }});
    return out;
  }();
  return kRules;
}

}  // namespace

// Searches the ordinary rules, then the NX rules; the first rule whose key matches whole wins.
const CommandRule& commandRule(std::string_view key) {
  for (const auto* list : {&rules(), &nxRules()})
    for (const auto& r : *list)
      if (r.key == key) return r;
  // The defaults give SendNow on SMS and a Confirm without parameter builder on the platform, with
  // no fields; the empty key is unused because smsText receives the caller's key.
  static const CommandRule kSentAsItself{.key = "", .smsText = theKey};
  return kSentAsItself;
}

std::optional<std::string> commandSmsText(std::string_view key, const CommandInput& input) {
  const CommandRule& rule = commandRule(key);
  // NotOffered or Screen on the SMS path, or a rule without a builder, gives no text.
  if (!rule.smsText || rule.sms == Opening::NotOffered || rule.sms == Opening::Screen)
    return std::nullopt;
  return rule.smsText(key, input);
}

std::optional<PlatformPair> commandPlatformPair(std::string_view key, const CommandInput& input) {
  const CommandRule& rule = commandRule(key);
  // Both are needed: the rule says whether the platform path offers the key, and the vocabulary
  // entry holds the platform command.
  const TrackerCommand* command = findCommand(key);
  if (rule.platform == Opening::NotOffered || rule.platform == Opening::Screen || !command ||
      !command->platformCommand)
    return std::nullopt;
  const std::string whole(*command->platformCommand);
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits at each "|": "A|B|C" gives A, B and C; a trailing "|" leaves an empty last part; a
  // command without "|" stays one part.
  for (size_t bar; (bar = whole.find('|', start)) != std::string::npos; start = bar + 1)
    parts.push_back(whole.substr(start, bar - start));
  parts.push_back(whole.substr(start));
  // Only a Confirm without a parameter builder counts; GPS_ON and GPS_OFF have a builder, so they
  // do not.
  const bool bareConfirmation = rule.platform == Opening::Confirm && !rule.paramter;
  // For example, "A|B|C" gives ("A", "B-C").
  if (bareConfirmation && parts.size() == 3)
    return PlatformPair{parts[0], parts[1] + "-" + parts[2]};
  // Any two-part command takes its fixed parameter and ignores the input.
  if (parts.size() == 2) return PlatformPair{parts[0], parts[1]};
  // Three parts without a bare confirmation, or four parts or more, make no pair.
  if (parts.size() != 1) return std::nullopt;
  // A one-part command without a builder sends an empty parameter; with a builder, a builder that
  // gives nothing makes no pair.
  if (!rule.paramter) return PlatformPair{whole, ""};
  auto paramter = rule.paramter(input);
  if (!paramter) return std::nullopt;
  return PlatformPair{whole, *paramter};
}

bool asksForPassword(std::string_view key) {
  // Only the SMS fields are checked, and "Login_Password" is not among the names, so "555" gives
  // false, as does a key without a rule.
  for (const auto& field : commandRule(key).smsFields)
    if (field.placeholderKey == "Device_Password" || field.placeholderKey == "New_Password" ||
        field.placeholderKey == "APN_pwd")
      return true;
  return false;
}

std::optional<std::pair<std::string, std::string>> timeOfDayParts(const std::string& text) {
  static const std::string kFullWidthColon = "\xEF\xBC\x9A";  // U+FF1A
  std::string time = text;
  // Each full-width colon, three bytes long, becomes a single ":", so "8：30" reads as "8:30".
  for (size_t at; (at = time.find(kFullWidthColon)) != std::string::npos;)
    time.replace(at, kFullWidthColon.size(), 1, ':');
  size_t colon = time.find(':');
  if (colon == std::string::npos) return std::nullopt;
  // The minutes run to the next colon or to the end: "12:5:00" gives "12" and "05".
  size_t next = time.find(':', colon + 1);
  std::string minutes =
      time.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
  // An empty hour part stays empty: ":30" gives "" and "30".
  return std::make_pair(twoDigitPart(time.substr(0, colon)), twoDigitPart(minutes));
}

}  // namespace tracker
