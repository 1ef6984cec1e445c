// Every tracker command, one row each: its menu key and title, its platform command, whether the
// log names it, how the tracker menu (or the command's own screen) asks for it and builds its SMS
// text and platform parameter, and the catalogue entries that send it. Below the rows, the lists
// that order the commands on the menus and in the catalogue.

#include <algorithm>
#include <cstdio>

#include "commands/tracker_command.h"
#include "platform/foundation/text_values.h"

namespace tracker {

namespace {

using Text = std::optional<std::string>;
using In = const CommandInput&;
using O = Opening;
using platform::KeyboardType;

// Formats one integer with a printf-style format that holds a single %lld, using a 48-byte buffer.
// snprintf cuts anything longer than 47 characters and always ends the text with a terminator.
std::string decimal(const char* format, long long value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Every numeric field below is read through this one helper, so all builders share its handling of
// non-numeric text.
long long integerOf(const std::string& text) {
  return platform::integerValue(text);
}

// Pads a single-character part with a leading "0": "8" becomes "08" and "12" stays as it is. An
// empty part stays empty because it counts zero characters.
std::string twoDigitPart(std::string part) {
  // One character, counted as a code point (a full-width digit is one character too).
  size_t characters = std::count_if(part.begin(), part.end(), [](char c) {
    // Any byte not of the form 10xxxxxx starts a UTF-8 sequence, so each code point is counted
    // once, whatever its byte length.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return characters == 1 ? "0" + part : part;
}

// ---- The tracker menu: fields, text rules and rule shapes shared by several commands ----

constexpr InputField kPassword{"Device_Password"};
constexpr InputField kPhone{"Phone_Number"};
constexpr InputField kMinutesOrSeconds{"Time0_3600seconds"};
// The login password, typed hidden on the text keyboard.
constexpr InputField kLoginPassword{"Login_Password", "", true, true};

// Key and first field joined directly: "tim" with "5" gives "tim5".
Text keyThenFirst(std::string_view key, In in) {
  return std::string(key) + in.text(0);
}
// Key, comma, first field: "run" with "30" gives "run,30".
Text keyCommaFirst(std::string_view key, In in) {
  return std::string(key) + "," + in.text(0);
}
// Key, first field, comma, second field: "pwd" with "123456" and "654321" gives
// "pwd123456,654321".
Text keyFirstCommaSecond(std::string_view key, In in) {
  return std::string(key) + in.text(0) + "," + in.text(1);
}
// Ignores the input and sends the key alone; sentAsItself uses this too.
Text theKey(std::string_view key, In) {
  return std::string(key);
}
// The platform parameter is the first field, unchanged.
Text firstAsTyped(In in) {
  return in.text(0);
}
// Joins two fields with a dash: "1" and "2" give "1-2". Where empty fields are allowed, as for
// "sos,", two blanks give "-".
Text firstDashSecond(In in) {
  return in.text(0) + "-" + in.text(1);
}
// Gives a present but empty parameter, which differs from nothing: commandPlatformPair still
// returns a pair.
Text emptyParamter(In) {
  return std::string();
}
// The picked row's index as a decimal, counting from 0.
Text rowNumber(In in) {
  return std::to_string(in.row);
}
// The word "SLP" sends for a sleep mode's number; nothing for another number.
Text sleepModeWord(int mode) {
  // These numbers match the ones sleepModes hands out, 0 for time and 1 for vibration. Any other
  // row makes both SLP builders give nothing.
  if (mode == 0) return "time";
  if (mode == 1) return "shock";
  return std::nullopt;
}
// The interval field of "SLP", or the interval an empty one stands for.
std::string sleepInterval(In in) {
  // Only an empty field is replaced; any typed text, numeric or not, is used as it stands.
  return in.text(1).empty() ? std::string(kSleepIntervalWhenEmpty) : in.text(1);
}
Text rowNumberPlusOne(In in) {
  // Counts rows from 1: row 0 gives "1".
  return std::to_string(in.row + 1);
}

// One field on both paths; the platform takes the text as typed.
CommandRule typedOnBoth(InputField field, SmsTextRule build) {
  // Both paths show one field and send the same typed text on the platform; the SMS text comes
  // from `build`.
  return {.sms = O::OneField,
          .smsFields = {field},
          .platform = O::OneField,
          .smsText = build,
          .paramter = firstAsTyped};
}

// A list of the menu on both paths.
CommandRule pickedOnBoth(PickerList list, SmsTextRule build, ParamterRule paramter) {
  // No text fields: the picked row drives both the SMS text and the parameter.
  return {.sms = O::Picker,
          .platform = O::Picker,
          .picker = list,
          .smsText = build,
          .paramter = paramter};
}

// A screen of its own on both paths, with its text fields.
CommandRule screenOnBoth(std::string_view segue, std::vector<InputField> fields, SmsTextRule build,
                         ParamterRule paramter) {
  // The segue names the screen. The same field list feeds both builders, so their text indexes
  // follow the order given here.
  return {.sms = O::Screen,
          .smsFields = std::move(fields),
          .platform = O::Screen,
          .segue = segue,
          .smsText = build,
          .paramter = paramter};
}

// One field on the SMS path; no menu of the platform path lists the key.
CommandRule oneFieldOnSmsOnly(InputField field, SmsTextRule build) {
  // No parameter builder is set. Because of NotOffered, commandPlatformPair returns nothing before
  // it reads the platform command.
  return {.sms = O::OneField, .smsFields = {field}, .platform = O::NotOffered, .smsText = build};
}

// Checked as the SMS mode's password; the key alone is sent.
CommandRule smsModePasswordFirst() {
  // No parameter builder: for "666" with "S200|" the split gives two parts, so the platform pair
  // is ("S200", "") and the typed password is not sent.
  return {.sms = O::OneField,
          .smsFields = {kLoginPassword},
          .platform = O::OneField,
          .smsModePassword = true,
          .smsText = theKey};
}

// A fixed text sent at once; on the platform path confirmed, with an empty parameter.
CommandRule fixedTextAtOnce(std::string text) {
  // The lambda keeps its own copy of `text` and ignores key and input. On the platform path
  // "330S712" has one part and a parameter builder, so "GPS_ON" gives ("330S712", "").
  return {.sms = O::SendNow,
          .platform = O::Confirm,
          .smsText = [text](std::string_view, In) -> Text { return text; },
          .paramter = emptyParamter};
}

// The NX commands: SMS only, each opened by the device password P. One field sends `prefix`, P
// and `suffix`; two fields send `prefix`, P, a blank and the second field.
CommandRule nxPasswordOnly(std::string prefix, std::string suffix = "") {
  // With password "123456", "SMS_location" sends "G123456#" and "sosDe_NX" sends "nosos123456".
  return oneFieldOnSmsOnly(kPassword, [prefix, suffix](std::string_view, In in) -> Text {
    return prefix + in.text(0) + suffix;
  });
}
CommandRule nxPasswordThen(InputField second, std::string prefix) {
  // For "adm_NX" with password "123456" and phone "5550100", the text is "admin123456 5550100".
  return {.sms = O::TwoFields,
          .smsFields = {kPassword, second},
          .platform = O::NotOffered,
          .smsText = [prefix](std::string_view, In in) -> Text {
            return prefix + in.text(0) + " " + in.text(1);
          }};
}
// The device password is kept as "NX_pwd"; the picker row then sends the text.
CommandRule nxPasswordThenPicker(PickerList list, SmsTextRule build) {
  // Only the password is typed here. The builder reads it from the input's nxPassword together
  // with the picked row, not from the typed field.
  return {.sms = O::OneField,
          .smsFields = {kPassword},
          .platform = O::NotOffered,
          .picker = list,
          .keepsNxPassword = true,
          .smsText = build};
}

// ---- The catalogue: dialog shapes ----

const KeyboardType kNumber = KeyboardType::NumberPad;
const KeyboardType kPhonePad = KeyboardType::PhonePad;

// Models 150 and 151 are the two watch groups in the catalogue lists below.
bool isWatch(long long model) {
  return model == 150 || model == 151;
}
bool isNotWatch(long long model) {
  return !isWatch(model);
}
// Chooses between the two upload_interval ranges: 1 to 240 hours for model 127, 2 to 48 for every
// other model.
bool is127(long long model) {
  return model == 127;
}
bool isNot127(long long model) {
  return model != 127;
}

// Only the key, icon and alert tag are set; the other fields keep their defaults.
CatalogueEntry confirmEntry(std::string key, std::string icon, int tag) {
  return {.entryKey = std::move(key), .icon = std::move(icon), .alertTag = tag};
}

// A dialog of typed fields; no alert tag is set.
CatalogueEntry inputEntry(std::string key, std::string icon, std::vector<DialogField> fields) {
  return {.entryKey = std::move(key),
          .icon = std::move(icon),
          .kind = DialogKind::Input,
          .fields = std::move(fields)};
}

// Rows sent as their index ("0" for the first) unless `values` says otherwise.
CatalogueEntry pickerEntry(std::string key, std::string icon, int tag,
                           std::vector<std::string> rows, std::vector<std::string> values = {}) {
  // By default the values are the row indexes, so three rows give "0", "1" and "2". UPLOAD passes
  // its own seconds instead.
  if (values.empty())
    for (size_t i = 0; i < rows.size(); ++i) values.push_back(std::to_string(i));
  return {.entryKey = std::move(key),
          .icon = std::move(icon),
          .kind = DialogKind::Picker,
          .alertTag = tag,
          .rowKeys = std::move(rows),
          .rowValues = std::move(values)};
}

// Attaches a model test. The entry is taken by value and returned changed.
CatalogueEntry forModels(bool (*models)(long long), CatalogueEntry entry) {
  entry.forModel = models;
  return entry;
}

// A number typed within a range.
CatalogueEntry rangeEntry(std::string key, std::string icon, std::string prompt, long long low,
                          long long high) {
  // One number-pad field, with the low and high bounds stored as given, for example 5 and 4320
  // minutes.
  CatalogueEntry entry =
      inputEntry(std::move(key), std::move(icon), {{std::move(prompt), kNumber}});
  entry.acceptedRange = {low, high};
  return entry;
}

// Names the log flag; rows passing `!kLogged` are not named by the log.
constexpr bool kLogged = true;

// A command of the tracker menus; without a rule of its own it is sent as its key.
TrackerCommand command(std::string_view key, std::string_view titleKey,
                       std::optional<std::string_view> platformCommand, bool logged,
                       CommandRule rule = sentAsItself(),
                       std::vector<CatalogueEntry> entries = {}) {
  // Fields go in the table row's order. Without a rule argument, the row gets a copy of the shared
  // sentAsItself rule.
  return {key, titleKey, platformCommand, logged, std::move(rule), std::move(entries)};
}

// A command only the catalogue offers.
TrackerCommand catalogueOnly(std::optional<std::string_view> platformCommand,
                             CatalogueEntry entry) {
  // Its empty key ends commandVocabulary's slice, so these rows must come after every keyed row.
  // Its rule is default-built and it is not logged.
  return {"", "", platformCommand, false, {}, {std::move(entry)}};
}

}  // namespace

// Built once on first use. Only the SMS text is set, and it returns the key.
const CommandRule& sentAsItself() {
  static const CommandRule kRule{.smsText = theKey};
  return kRule;
}

const std::vector<TrackerCommand>& trackerCommands() {
  // Order matters: keyed rows come first, in the order commandVocabulary exposes them, and the
  // catalogue-only rows follow.
  static const std::vector<TrackerCommand> kCommands{
      command("adm", "Set_Master_number", "S7101", kLogged,
              {.sms = O::TwoFields,
               .smsFields = {kPassword, kPhone},
               .platform = O::OneField,
               .platformFields = {kPhone},
               .smsText = keyFirstCommaSecond,
               .paramter = firstAsTyped},
              {inputEntry("Set_Master_number", "centernumber_icon.png",
                          {{"Phone_Number", kPhonePad, keys::kCenterPhone}})}),
      command(
          "adm%@,", "Delete_Master_number", "S7101|", kLogged,
          {.sms = O::OneField,
           .smsFields = {kPassword},
           .platform = O::Confirm,
           .smsText = [](std::string_view, In in) -> Text { return "adm" + in.text(0) + ","; }}),
      command("sos,", "Set_SOS_number", "S7102", kLogged,
              {.sms = O::TwoFields,
               .smsFields = {{"Phone_Number", "1"}, {"Phone_Number", "2"}},
               .platform = O::TwoFields,
               .emptyFieldsAllowed = true,
               .smsText = keyFirstCommaSecond,
               .paramter = firstDashSecond}),
      command("sos,,", "Delete_SOS_number", "S7102||", kLogged),
      command("SOS", "Search_SOS_number", std::nullopt, kLogged),
      command("pwd", "Revise_password", "S7103", kLogged,
              {.sms = O::TwoFields,
               .smsFields = {kPassword, {"New_Password"}},
               .platform = O::TwoFields,
               .smsText = keyFirstCommaSecond,
               .paramter = firstDashSecond}),
      command("111", "ARM", "SCF0|", kLogged),
      command("000", "DimARM", "SCF1|", kLogged),
      command("666", "Oil_on", "S200|", kLogged, smsModePasswordFirst()),
      command("555", "Oil_off", "S201|", kLogged, smsModePasswordFirst()),
      // Always an SMS: the short form without a user name and a password.
      command("apn", "Set_APN", std::nullopt, kLogged,
              {.sms = O::Screen,
               .smsFields = {{"Apn"}, {"Username"}, {"password"}},
               .platform = O::NotOffered,
               .segue = "identifier_APN",
               .smsText = [](std::string_view, In in) -> Text {
                 // The short form is used only when both user name and password are empty, giving
                 // "apn,internet". Otherwise all three fields follow, with commas kept even if one
                 // is blank.
                 if (in.text(1).empty() && in.text(2).empty()) return "apn," + in.text(0);
                 return "apn," + in.text(0) + "," + in.text(1) + "," + in.text(2);
               }}),
      command("auto1", "Set_Auto_ARM,_after_open_and_rest_10_mins", "S7106111|", kLogged),
      command("auto0", "Auto_DisARM,_after_closed_and_rest_10_mins", "S7106000|", kLogged),
      command("pwr1", "Start_engine_cut_&_ARM_by_external_power", "S7107111|", kLogged),
      command("pwr0", "Close_engine_cut_&_ARM_by_external_power", "S7107000|", kLogged),
      command("tim", "Shake_alarm_timespan", "S7108", kLogged,
              typedOnBoth({"Time_1_30_minute"}, keyThenFirst)),
      // The alarm mode (the row: 0 close, 1 SMS, 2 call, 3 SMS then call) and the sensitivity.
      command("vib", "Shake_alarm", "S7109", kLogged,
              screenOnBoth(
                  "identifier_Vib", {{"Vibration_Sensitivity_1_9,_9_the_most_sensitive"}},
                  [](std::string_view, In in) -> Text {
                    // Row 2 with sensitivity "5" gives "vib2,5"; the platform parameter is "2-5".
                    return "vib" + std::to_string(in.row) + "," + in.text(0);
                  },
                  [](In in) -> Text { return std::to_string(in.row) + "-" + in.text(0); })),
      command("sos%@", "SOS_alarm", "S7109SOS", kLogged,
              pickedOnBoth(
                  PickerList::Sos,
                  [](std::string_view, In in) -> Text { return "sos" + std::to_string(in.row); },
                  rowNumber)),
      command("move", "Set_Move_Alarm", "S7110", kLogged,
              typedOnBoth({"Move_Distancem"}, keyThenFirst)),
      command("move0", "Disable_Move_Alarm", "S7110|0", kLogged),
      command("spd", "Set_OverSpeed_alarm", "S7111", kLogged,
              typedOnBoth({"Speedkmh"},
                          [](std::string_view key, In in) -> Text {
                            // Pads to three digits: 80 gives "spd080" and 120 gives "spd120".
                            return std::string(key) + decimal("%03lld", integerOf(in.text(0)));
                          })),
      command("spd0", "Disable_OverSpeed_alarm", "S7111|0", kLogged),
      command("gprs", "SMS/GPRS_mode", "S7112", kLogged,
              pickedOnBoth(
                  PickerList::Model,
                  [](std::string_view key, In in) -> Text {
                    // Appends the picked row: row 1 gives "gprs1".
                    return std::string(key) + std::to_string(in.row);
                  },
                  rowNumber)),
      command("123", "Real_time_location_query", std::nullopt, kLogged),
      command("where", "Lat&lon_positioning_and_web_links", std::nullopt, kLogged),
      command("t", "Set_auto_continuous_positioningSMS_mode", std::nullopt, kLogged,
              {.sms = O::TwoFields,
               .smsFields = {{"Positioning_interval_seconds"}, {"Positioning_times_times"}},
               .platform = O::NotOffered,
               .smsText = [](std::string_view key, In in) -> Text {
                 // Interval 30 and times 5 give "t030s005n".
                 return std::string(key) + decimal("%03llds", integerOf(in.text(0))) +
                        decimal("%03lldn", integerOf(in.text(1)));
               }}),
      command("notn", "Disable_auto_continuous_positioningSMS_mode", std::nullopt, kLogged),
      // The rectangle's two corners, each a latitude and a longitude.
      command("stockade", "Set_GEO_Fence", "S21", kLogged,
              screenOnBoth(
                  "identifier_Stockade", {{"Lat_1"}, {"Lng_1"}, {"Lat_2"}, {"Lng_2"}},
                  [](std::string_view, In in) -> Text {
                    // Corners "1", "2", "3", "4" give "stockade 1,2;3,4" by SMS and "1-2-3-4" on
                    // the platform.
                    return "stockade " + in.text(0) + "," + in.text(1) + ";" + in.text(2) + "," +
                           in.text(3);
                  },
                  [](In in) -> Text {
                    return in.text(0) + "-" + in.text(1) + "-" + in.text(2) + "-" + in.text(3);
                  })),
      command("nostockade", "Delete_GEO_Fence", "S21|---", kLogged),
      command("222", "Listen_and_talk", "R8", kLogged,
              {.sms = O::SendNow,
               .platform = O::OneField,
               .platformFields = {kPhone},
               .smsText = theKey,
               .paramter = firstAsTyped}),
      command("DOMAIN", "Server_setting", std::nullopt, kLogged),
      command("RST", "Restart", "R1|", kLogged),
      command("format", "Restore_factory_settings", "S7113|", kLogged, smsModePasswordFirst(),
              {{.entryKey = "Restore_factory_settings",
                .icon = "shutdown_icon.png",
                .kind = DialogKind::Input,
                .fields = {{"Login_Password", kPhonePad}},
                .passwordChecked = true}}),
      command("LAG", "Language", "S7114", kLogged,
              pickedOnBoth(
                  PickerList::Language,
                  [](std::string_view key, In in) -> Text {
                    // Row 0 sends "LAG1", in step with rowNumberPlusOne on the platform.
                    return std::string(key) + std::to_string(in.row + 1);
                  },
                  rowNumberPlusOne)),
      command("time", "Timezone", "S7115", kLogged,
              pickedOnBoth(
                  PickerList::TimeZone,
                  [](std::string_view key, In in) -> Text {
                    // Sends the picked row's text, not its index, on both paths.
                    return std::string(key) + "," + in.rowText;
                  },
                  [](In in) -> Text { return in.rowText; })),
      // The device password, the word of the chosen mode and the interval.
      command("SLP", "Set_Sleep_mode", "S7116", kLogged,
              screenOnBoth(
                  "identifier_SLP", {kPassword, {"Sleep_interval_minutes_hour"}},
                  [](std::string_view, In in) -> Text {
                    auto word = sleepModeWord(in.row);
                    if (!word) return std::nullopt;
                    // Row 1, password "123456" and interval "10" give "sleep123456 shock10".
                    return "sleep" + in.text(0) + " " + *word + sleepInterval(in);
                  },
                  [](In in) -> Text {
                    auto word = sleepModeWord(in.row);
                    if (!word) return std::nullopt;
                    // The same input gives "123456-shock-10".
                    return in.text(0) + "-" + *word + "-" + sleepInterval(in);
                  })),
      // No menu of the platform path lists "SLP,"; its platform command is not sent.
      command("SLP,", "Disable_sleep", "S7116||", kLogged,
              oneFieldOnSmsOnly(
                  kPassword,
                  [](std::string_view, In in) -> Text { return "sleep" + in.text(0) + " off"; })),
      command("almcall", "Set_shake_alarm_times", std::nullopt, kLogged,
              oneFieldOnSmsOnly({"Call_Times"}, keyThenFirst)),
      command("201", "Set_monitor_mode", "S71171|", kLogged),
      command("301", "Set_positioning_mode", "S71170|", kLogged),
      command("STATUS", "Check_Current_Status", std::nullopt, kLogged),
      command("PARAM1", "Check_network_parameter", "S7118|", kLogged),
      command("PARAM2", "Check_other_parameter", "S7119|", kLogged),
      command("acclt", "Auto_ARM_time", "S7120", kLogged,
              typedOnBoth(kMinutesOrSeconds, keyCommaFirst)),
      command("accrt", "Auto_DisARM_time", "S7121", kLogged,
              typedOnBoth(kMinutesOrSeconds, keyCommaFirst)),
      command("run", "Move_upload_frequency", "S7122", kLogged,
              typedOnBoth(kMinutesOrSeconds, keyCommaFirst)),
      command("stop", "Rest_upload_frequency", "S7123", kLogged,
              typedOnBoth(kMinutesOrSeconds, keyCommaFirst)),
      command("accon", "ACC_ON", "S7124|", kLogged),
      command("accoff", "ACC_OFF", "S7125|", kLogged),
      command("pw,", "reg", std::nullopt, !kLogged),
      // The platform has no command for the doors: they are offered on the SMS path only.
      command("DC", "close_door", std::nullopt, !kLogged,
              oneFieldOnSmsOnly(kPassword, keyThenFirst)),
      command("DO", "open_door", std::nullopt, !kLogged,
              oneFieldOnSmsOnly(kPassword, keyThenFirst)),
      command("GPS_workTime", "GPS_work_hours", "330S711", !kLogged,
              typedOnBoth({"time_5_360_minute"},
                          [](std::string_view, In in) -> Text {
                            // Values from 6 to 99 are padded to three digits: 7 gives "dw007" and
                            // 45 gives "dw045". Other values, such as 5 or 360, are written as
                            // they are: "dw5" and "dw360".
                            long long v = integerOf(in.text(0));
                            if (v >= 6 && v <= 9) return decimal("dw00%lld", v);
                            if (v >= 10 && v <= 99) return decimal("dw0%lld", v);
                            return decimal("dw%lld", v);
                          }),
              {rangeEntry("GPS_work_hours", "languageandtimezone_icon.png", "time_5_4320_minute", 5,
                          4320)}),
      command("GPS_ON", "GPS_on", "330S712", !kLogged, fixedTextAtOnce("dw999"),
              {confirmEntry("GPS_on", "gps_on_icon.png", 20)}),
      command("GPS_OFF", "GPS_off", "330S713", !kLogged, fixedTextAtOnce("dw005"),
              {confirmEntry("GPS_off", "gps_close_icon.png", 21)}),
      command("GPS_interval", "upload_interval", "330S714", !kLogged,
              typedOnBoth({"time_2_48_hour"},
                          [](std::string_view, In in) -> Text {
                            long long v = integerOf(in.text(0));
                            // Values from 2 to 9 are padded to two digits: 5 gives "dw005,05" and
                            // 24 gives "dw005,24". 1 is not padded and gives "dw005,1".
                            return decimal(v >= 2 && v <= 9 ? "dw005,0%lld" : "dw005,%lld", v);
                          }),
              {forModels(is127, rangeEntry("upload_interval", "work_pattern_icon.png",
                                           "time_1_240_hour", 1, 240)),
               forModels(isNot127, rangeEntry("upload_interval", "work_pattern_icon.png",
                                              "time_2_48_hour", 2, 48))}),
      // In the catalogue its dialog A: hours typed, the start time picked.
      command("GPS_uplaod", "timing_upload", "330S715", !kLogged,
              {.sms = O::TwoFields,
               .smsFields = {{"time_2_24_hour", "", true}, {"time_upload_ex", "", true}},
               .platform = O::TwoFields,
               .smsText = [](std::string_view, In in) -> Text {
                 // A start time without a colon gives no text at all.
                 auto time = timeOfDayParts(in.text(1));
                 if (!time) return std::nullopt;
                 long long v = integerOf(in.text(0));
                 // Hours "3" and start "8:5" give "dw005,03,0805". Any value of 9 or less is
                 // padded, so 0 becomes "00".
                 return "dw005," + decimal(v <= 9 ? "0%lld" : "%lld", v) + "," + time->first +
                        time->second;
               },
               .paramter = [](In in) -> Text {
                 auto time = timeOfDayParts(in.text(1));
                 if (!time) return std::nullopt;
                 // The same input gives "3-0805"; here the hours are sent as typed.
                 return in.text(0) + "-" + time->first + time->second;
               }},
              {{.entryKey = "timing_tracking",
                .icon = "boot_time_icon.png",
                .kind = DialogKind::TimingA,
                .fields = {{"time_2_24_hour", kNumber},
                           {"timing_tracking", kPhonePad, std::nullopt, true}}}}),
      command("adm_NX", "Set_Master_number", std::nullopt, !kLogged,
              nxPasswordThen(kPhone, "admin")),
      command("admDe_NX", "Delete_Master_number", std::nullopt, !kLogged,
              nxPasswordOnly("noadmin")),
      command("sos_NX", "Set_SOS_number", std::nullopt, !kLogged, nxPasswordThen(kPhone, "SOS")),
      command("sosDe_NX", "Delete_SOS_number", std::nullopt, !kLogged, nxPasswordOnly("nosos")),
      command("SMS_location", "SMS_location", std::nullopt, !kLogged, nxPasswordOnly("G", "#")),
      command("spd_NX", "set_speed_alarm", std::nullopt, !kLogged,
              nxPasswordThen({"Speedkmh"}, "Speed")),
      command("spd0_NX", "del_speed_alarm", std::nullopt, !kLogged, nxPasswordOnly("nospeed")),
      command("GPRS_open_NX", "GPRS_open", std::nullopt, !kLogged, nxPasswordOnly("GPRS")),
      command("GPRS_close_NX", "GPRS_close", std::nullopt, !kLogged, nxPasswordOnly("nogprs")),
      command("APN_NX", "set_APN_name", std::nullopt, !kLogged,
              nxPasswordThen({"APN_name", "", true}, "apn")),
      command("APN_user_NX", "set_APN_username", std::nullopt, !kLogged,
              nxPasswordThen({"APN_username", "", true}, "apnuser")),
      command("APN_pwd_NX", "set_APN_pwd", std::nullopt, !kLogged,
              nxPasswordThen({"APN_pwd", "", true}, "apnpasswd")),
      command("device_timezone_NX", "set_device_timezone", std::nullopt, !kLogged,
              nxPasswordThenPicker(PickerList::TimeZone,
                                   [](std::string_view, In in) -> Text {
                                     // Sends the kept NX password, a blank and the picked time
                                     // zone's text.
                                     return "timezone" + in.nxPassword + " " + in.rowText;
                                   })),
      command("device_language_NX", "set_device_language", std::nullopt, !kLogged,
              nxPasswordThenPicker(PickerList::Language,
                                   [](std::string_view, In in) -> Text {
                                     // Row 0 with password "123456" gives "LAG123456 1".
                                     return "LAG" + in.nxPassword + " " +
                                            std::to_string(in.row + 1);
                                   })),
      command("reboot_NX", "Restore_factory_settings", std::nullopt, !kLogged,
              nxPasswordOnly("begin")),
      command("check_NX", "check_parameter", std::nullopt, !kLogged, nxPasswordOnly("check")),

      catalogueOnly("DY", confirmEntry("oiloff", "oiloff_icon.png", 1)),
      catalogueOnly("HFY", confirmEntry("oilon", "oilon_icon.png", 2)),
      catalogueOnly("SF", confirmEntry("setfence", "setfence_icon.png", 3)),
      catalogueOnly("CF", confirmEntry("removefence", "removefence_icon.png", 4)),
      catalogueOnly("S71S", confirmEntry("real_time_tracking", "center_number_icon.png", 5)),
      // Dialog B: two picked times, opened on the pair dialog A or B sent last.
      catalogueOnly("330S7133", {.entryKey = "sentinel_tracking",
                                 .icon = "boot_time_icon.png",
                                 .kind = DialogKind::TimingB,
                                 .fields = {{"", kPhonePad, std::nullopt, true},
                                            {"", kPhonePad, std::nullopt, true}}}),
      catalogueOnly("S71330DDG", confirmEntry("sentinel_tracking_close", "boot_time_icon.png", 30)),
      catalogueOnly("S71DM", confirmEntry("tracking_once", "work_pattern_icon.png", 7)),
      catalogueOnly("S71G", confirmEntry("gps_close", "gps_close_icon.png", 8)),
      catalogueOnly(
          "S71GJ",
          {.entryKey = "shutdown", .icon = "shutdown_icon.png", .alertTag = 9, .requestTag = 10}),
      catalogueOnly("S71330K", confirmEntry("timing_GPS_on", "gps_on_icon.png", 22)),
      catalogueOnly("S71330G", confirmEntry("timing_GPS_off", "gps_close_icon.png", 23)),
      catalogueOnly("S71LED",
                    forModels(isNotWatch, pickerEntry("led", "alarmdisplacement_icon.png", 1,
                                                      {"led_close", "led_open", "led_flicker"}))),
      catalogueOnly("LEDSET", forModels(isWatch, pickerEntry("led", "alarmdisplacement_icon.png", 1,
                                                             {"close", "open", "flash"}))),
      catalogueOnly("CENTER", inputEntry("center_number", "centernumber_icon",
                                         {{"Phone_Number", kPhonePad, keys::kCenterPhone}})),
      catalogueOnly("SOS", {.entryKey = "sosnumber",
                            .icon = "family_number_icon",
                            .kind = DialogKind::Input,
                            .fields = {{"sosnumber", kPhonePad, keys::kSos1},
                                       {"sosnumber", kPhonePad, keys::kSos2},
                                       {"sosnumber", kPhonePad, keys::kSos3}},
                            .sendsOnlyForWatches = true}),
      catalogueOnly("OVERSED", inputEntry("set_overspeed", "removefence_icon",
                                          {{"set_overspeed_des", kNumber, keys::kOverspeed}})),
      catalogueOnly("LOWBAT",
                    pickerEntry("low_battery_alarm", "removealert_icon", 2, {"close", "open"})),
      catalogueOnly(
          "BT", pickerEntry("vibration_alarm_switch", "alarmvibration_icon", 5, {"close", "open"})),
      catalogueOnly("CALL",
                    inputEntry("monitor", "monitor_number_icon", {{"Phone_Number", kNumber}})),
      catalogueOnly("CR", confirmEntry("location", "gps_on_icon", 24)),
      catalogueOnly("UPLOAD",
                    pickerEntry("work_pattern", "work_pattern_icon", 4,
                                {"gps_location_30", "gps_location_3600", "gps_location_43200"},
                                {"30", "3600", "43200"})),
      // No dialog: the language and time-zone screen sends its own command.
      catalogueOnly(std::nullopt, {.entryKey = "languageAndTimeZone",
                                   .icon = "languageandtimezone_icon",
                                   .kind = DialogKind::TimeZoneScreen}),
  };
  return kCommands;
}

std::vector<SleepMode> sleepModes(DeviceType type) {
  // Car devices get only the vibration mode. Every other type gets time and then vibration.
  constexpr SleepMode kTime{"Sleep_Model_Time", 0}, kVibration{"Sleep_Model_Vibration", 1};
  if (type == DeviceType::Car) return {kVibration};
  return {kTime, kVibration};
}

const CommandLists& commandLists() {
  // Built once, on the first call, by a lambda run at once.
  static const CommandLists kLists = [] {
    using Keys = std::vector<std::string>;
    // Obd, LongStandby and Nx menus use the same list on both paths; commandMenu then filters the
    // platform copy.
    const Keys obdCommon{"adm", "adm%@,", "sos,",  "sos,,",  "SOS",      "111",
                         "000", "666",    "555",   "vib",    "move",     "move0",
                         "spd", "spd0",   "123",   "where",  "stockade", "nostockade",
                         "run", "stop",   "accon", "accoff", "DC",       "DO"};
    const Keys obdGeneral{"pwd",  "auto1", "auto0",  "pwr1",   "pwr0",   "tim",   "sos%@",
                          "gprs", "222",   "RST",    "format", "LAG",    "time",  "almcall",
                          "201",  "301",   "STATUS", "PARAM1", "PARAM2", "acclt", "accrt"};
    // LongStandby shows this one list as both its Common and its General menu.
    const Keys longStandby{"adm",     "adm%@,",       "GPS_workTime", "GPS_ON",
                           "GPS_OFF", "GPS_interval", "GPS_uplaod",   "format"};
    const Keys nxCommon{"adm_NX",       "admDe_NX", "sos_NX", "sosDe_NX",
                        "SMS_location", "spd_NX",   "spd0_NX"};
    const Keys nxGeneral{"GPRS_open_NX",       "GPRS_close_NX", "APN_NX",
                         "APN_user_NX",        "APN_pwd_NX",    "device_timezone_NX",
                         "device_language_NX", "reboot_NX",     "check_NX"};
    // These are catalogue entry keys, not command keys; model 150 uses this list.
    const Keys watch{"center_number",
                     "sosnumber",
                     "set_overspeed",
                     "low_battery_alarm",
                     "vibration_alarm_switch",
                     "led",
                     "monitor",
                     "languageAndTimeZone",
                     "work_pattern"};
    // Model 151 gets "location" first, then the nine watch keys.
    Keys locationThenWatch{"location"};
    locationThenWatch.insert(locationThenWatch.end(), watch.begin(), watch.end());

    CommandLists lists;
    // Each row holds a device type, a menu kind, and the SMS and platform key lists that
    // commandMenu reads. Each pair of type and kind appears once, so commandMenu's first match is
    // its only match.
    lists.menus = {
        {DeviceType::Person,
         MenuKind::Common,
         {"adm", "adm%@,", "sos,", "sos,,", "SOS", "move", "move0", "spd", "spd0", "123", "where",
          "SLP", "SLP,", "run"},
         {"adm", "adm%@,", "sos,", "sos,,", "move", "move0", "spd", "spd0", "run"}},
        {DeviceType::Person,
         MenuKind::General,
         {"pwd", "apn", "sos%@", "gprs", "t", "notn", "222", "RST", "format", "LAG", "time", "201",
          "301", "PARAM1", "PARAM2"},
         {"pwd", "sos%@", "222", "RST", "format", "LAG", "time", "201", "301"}},
        {DeviceType::Car,
         MenuKind::Common,
         {"adm", "adm%@,", "sos,", "sos,,", "SOS", "123", "where", "111", "000", "666", "555",
          "vib", "move", "move0", "run", "stop", "SLP", "SLP,"},
         {"adm", "adm%@,", "sos,", "sos,,", "111", "000", "666", "555", "vib", "move", "move0",
          "run", "stop"}},
        {DeviceType::Car,
         MenuKind::General,
         {"apn", "sos%@", "auto1", "auto0", "pwr1", "pwr0", "spd", "spd0", "tim", "222", "LAG",
          "time", "RST", "format", "PARAM1", "PARAM2"},
         {"sos%@", "auto1", "auto0", "pwr1", "pwr0", "spd", "spd0", "tim", "222", "LAG", "time",
          "RST", "format"}},
        {DeviceType::Obd, MenuKind::Common, obdCommon, obdCommon},
        {DeviceType::Obd, MenuKind::General, obdGeneral, obdGeneral},
        {DeviceType::LongStandby, MenuKind::Common, longStandby, longStandby},
        {DeviceType::LongStandby, MenuKind::General, longStandby, longStandby},
        {DeviceType::Nx, MenuKind::Common, nxCommon, nxCommon},
        {DeviceType::Nx, MenuKind::General, nxGeneral, nxGeneral},
    };
    // The doors have no platform command at all.
    lists.notOnPlatform = {"SOS",     "123",    "where", "t",  "notn", "DOMAIN",
                           "almcall", "STATUS", "gprs",  "DC", "DO"};
    // Four catalogue entry keys, the same as the first four catalogue-only rows.
    lists.capabilityEntries = {"oiloff", "oilon", "setfence", "removefence"};
    // Groups of model numbers, each with the catalogue entry keys it offers, in display order.
    // Models 150 and 151 reuse the watch lists built above.
    lists.catalogue = {
        {{104},
         {"real_time_tracking", "timing_tracking", "tracking_once", "gps_close", "led", "shutdown"},
         false,
         false},
        {{123, 126, 127},
         {"Set_Master_number", "GPS_work_hours", "upload_interval", "GPS_on", "GPS_off",
          "sentinel_tracking", "sentinel_tracking_close", "timing_tracking", "timing_GPS_on",
          "timing_GPS_off", "Restore_factory_settings"},
         true,
         true},
        {{150}, watch, true, true},
        {{151}, locationThenWatch, true, true},
    };
    return lists;
  }();
  return kLists;
}

std::optional<std::pair<std::string, std::string>> timeOfDayParts(const std::string& text) {
  static const std::string kFullWidthColon = "\xEF\xBC\x9A";  // U+FF1A
  std::string time = text;
  // Each full-width colon, three bytes, becomes one ASCII colon, so both colon forms parse alike.
  for (size_t at; (at = time.find(kFullWidthColon)) != std::string::npos;)
    time.replace(at, kFullWidthColon.size(), 1, ':');
  size_t colon = time.find(':');
  // No colon means no time, and both GPS_uplaod builders then give nothing.
  if (colon == std::string::npos) return std::nullopt;
  // The minutes run to the next colon, so seconds are dropped: "08:30:15" gives ("08", "30").
  size_t next = time.find(':', colon + 1);
  std::string minutes =
      time.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
  // Each part is padded only when it is one character: "8:5" gives ("08", "05"), and ":30" gives
  // ("", "30").
  return std::make_pair(twoDigitPart(time.substr(0, colon)), twoDigitPart(minutes));
}

}  // namespace tracker
