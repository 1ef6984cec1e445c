// The command table read back as one line a command, checked against the commands as written out
// once here: the vocabulary with its titles and platform commands, how the tracker menu asks for
// each command on each path (and which screen a command opens, with its fields), and the dialog,
// command type and picture of every catalogue entry for the models that list it.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "commands/command_catalogue.h"
#include "commands/command_menu.h"

namespace tracker {
namespace {

// Turns a picker list into the name used in the expected lines. None breaks out to "none", and the
// trailing return also covers any value outside the listed cases.
std::string listName(PickerList list) {
  switch (list) {
    case PickerList::Sos:
      return "sosList";
    case PickerList::Model:
      return "modelList";
    case PickerList::Language:
      return "languageList";
    case PickerList::TimeZone:
      return "timeZoneList";
    case PickerList::None:
      break;
  }
  return "none";
}

// Renders each field as " [placeholder+suffix text hidden]", where each part after the placeholder
// appears only if set. For example, Phone_Number with suffix "1" gives " [Phone_Number+1]", and a
// text-keyboard secure Login_Password gives " [Login_Password text hidden]".
std::string fieldsText(const std::vector<InputField>& fields) {
  std::string out;
  for (const auto& f : fields) {
    out.append(" [").append(f.placeholderKey);
    if (!f.suffix.empty()) out.append("+").append(f.suffix);
    if (f.textKeyboard) out += " text";
    if (f.secure) out += " hidden";
    out += "]";
  }
  return out;
}

// Describes how a command opens on one path: platformPath false for SMS, true for platform. The
// fields are fetched for that path up front, but only the one-field, two-field and screen openings
// print them.
std::string openingText(const CommandRule& rule, bool platformPath) {
  const std::string fields = fieldsText(rule.fields(platformPath));
  switch (rule.opening(platformPath)) {
    case Opening::NotOffered:
      return "not offered";
    case Opening::SendNow:
      return "sent at once";
    case Opening::Confirm:
      return "confirmation";
    case Opening::OneField:
      return "one-field" + fields;
    case Opening::TwoFields:
      return "two-field" + fields;
    case Opening::Picker:
      return "picker " + listName(rule.picker);
    // A screen opening prints the segue name followed by its fields, e.g. "screen identifier_APN
    // [Apn] [Username] [password]".
    case Opening::Screen:
      return "screen " + std::string(rule.segue) + fields;
  }
  // Reached only if opening returns a value outside the listed enumerators, so such a value shows
  // up as "?" in a failing line.
  return "?";
}

// "key | title | platform command | logged | SMS path | platform path [| checks]".
std::string menuLine(const TrackerCommand& c) {
  // An absent platform command prints as "-". The SMS-path opening comes before the platform-path
  // opening, matching the column order in the format comment above.
  std::string line = std::string(c.key) + " | " + std::string(c.titleKey) + " | " +
                     std::string(c.platformCommand.value_or("-")) + " | " +
                     (c.logged ? "logged" : "-") + " | " + openingText(c.rule, false) + " | " +
                     openingText(c.rule, true);
  // Optional checks are appended in this fixed order, so the expected lines must list them in the
  // same order.
  if (c.rule.smsModePassword) line += " | SMS-mode password";
  if (c.rule.emptyFieldsAllowed) line += " | empty fields allowed";
  // A command that keeps the NX password also names the picker shown afterwards, e.g. "NX_pwd
  // kept, then picker timeZoneList".
  if (c.rule.keepsNxPassword) line += " | NX_pwd kept, then picker " + listName(c.rule.picker);
  return line;
}

// Every menu command: its title and platform command, how it opens on each path and, for the
// four command screens, the screen and its fields.
const std::vector<std::string> kMenuLines = {
    "adm | Set_Master_number | S7101 | logged | two-field [Device_Password] [Phone_Number] | "
    "one-field [Phone_Number]",
    "adm%@, | Delete_Master_number | S7101| | logged | one-field [Device_Password] | confirmation",
    "sos, | Set_SOS_number | S7102 | logged | two-field [Phone_Number+1] [Phone_Number+2] | "
    "two-field [Phone_Number+1] [Phone_Number+2] | empty fields allowed",
    "sos,, | Delete_SOS_number | S7102|| | logged | sent at once | confirmation",
    "SOS | Search_SOS_number | - | logged | sent at once | confirmation",
    "pwd | Revise_password | S7103 | logged | two-field [Device_Password] [New_Password] | "
    "two-field [Device_Password] [New_Password]",
    "111 | ARM | SCF0| | logged | sent at once | confirmation",
    "000 | DimARM | SCF1| | logged | sent at once | confirmation",
    "666 | Oil_on | S200| | logged | one-field [Login_Password text hidden] | one-field "
    "[Login_Password text hidden] | SMS-mode password",
    "555 | Oil_off | S201| | logged | one-field [Login_Password text hidden] | one-field "
    "[Login_Password text hidden] | SMS-mode password",
    "apn | Set_APN | - | logged | screen identifier_APN [Apn] [Username] [password] | not offered",
    "auto1 | Set_Auto_ARM,_after_open_and_rest_10_mins | S7106111| | logged | sent at once | "
    "confirmation",
    "auto0 | Auto_DisARM,_after_closed_and_rest_10_mins | S7106000| | logged | sent at once | "
    "confirmation",
    "pwr1 | Start_engine_cut_&_ARM_by_external_power | S7107111| | logged | sent at once | "
    "confirmation",
    "pwr0 | Close_engine_cut_&_ARM_by_external_power | S7107000| | logged | sent at once | "
    "confirmation",
    "tim | Shake_alarm_timespan | S7108 | logged | one-field [Time_1_30_minute] | one-field "
    "[Time_1_30_minute]",
    "vib | Shake_alarm | S7109 | logged | screen identifier_Vib "
    "[Vibration_Sensitivity_1_9,_9_the_most_sensitive] | screen identifier_Vib "
    "[Vibration_Sensitivity_1_9,_9_the_most_sensitive]",
    "sos%@ | SOS_alarm | S7109SOS | logged | picker sosList | picker sosList",
    "move | Set_Move_Alarm | S7110 | logged | one-field [Move_Distancem] | one-field "
    "[Move_Distancem]",
    "move0 | Disable_Move_Alarm | S7110|0 | logged | sent at once | confirmation",
    "spd | Set_OverSpeed_alarm | S7111 | logged | one-field [Speedkmh] | one-field [Speedkmh]",
    "spd0 | Disable_OverSpeed_alarm | S7111|0 | logged | sent at once | confirmation",
    "gprs | SMS/GPRS_mode | S7112 | logged | picker modelList | picker modelList",
    "123 | Real_time_location_query | - | logged | sent at once | confirmation",
    "where | Lat&lon_positioning_and_web_links | - | logged | sent at once | confirmation",
    "t | Set_auto_continuous_positioningSMS_mode | - | logged | two-field "
    "[Positioning_interval_seconds] [Positioning_times_times] | not offered",
    "notn | Disable_auto_continuous_positioningSMS_mode | - | logged | sent at once | "
    "confirmation",
    "stockade | Set_GEO_Fence | S21 | logged | screen identifier_Stockade [Lat_1] [Lng_1] [Lat_2] "
    "[Lng_2] | screen identifier_Stockade [Lat_1] [Lng_1] [Lat_2] [Lng_2]",
    "nostockade | Delete_GEO_Fence | S21|--- | logged | sent at once | confirmation",
    "222 | Listen_and_talk | R8 | logged | sent at once | one-field [Phone_Number]",
    "DOMAIN | Server_setting | - | logged | sent at once | confirmation",
    "RST | Restart | R1| | logged | sent at once | confirmation",
    "format | Restore_factory_settings | S7113| | logged | one-field [Login_Password text hidden] "
    "| one-field [Login_Password text hidden] | SMS-mode password",
    "LAG | Language | S7114 | logged | picker languageList | picker languageList",
    "time | Timezone | S7115 | logged | picker timeZoneList | picker timeZoneList",
    "SLP | Set_Sleep_mode | S7116 | logged | screen identifier_SLP [Device_Password] "
    "[Sleep_interval_minutes_hour] | screen identifier_SLP [Device_Password] "
    "[Sleep_interval_minutes_hour]",
    "SLP, | Disable_sleep | S7116|| | logged | one-field [Device_Password] | not offered",
    "almcall | Set_shake_alarm_times | - | logged | one-field [Call_Times] | not offered",
    "201 | Set_monitor_mode | S71171| | logged | sent at once | confirmation",
    "301 | Set_positioning_mode | S71170| | logged | sent at once | confirmation",
    "STATUS | Check_Current_Status | - | logged | sent at once | confirmation",
    "PARAM1 | Check_network_parameter | S7118| | logged | sent at once | confirmation",
    "PARAM2 | Check_other_parameter | S7119| | logged | sent at once | confirmation",
    "acclt | Auto_ARM_time | S7120 | logged | one-field [Time0_3600seconds] | one-field "
    "[Time0_3600seconds]",
    "accrt | Auto_DisARM_time | S7121 | logged | one-field [Time0_3600seconds] | one-field "
    "[Time0_3600seconds]",
    "run | Move_upload_frequency | S7122 | logged | one-field [Time0_3600seconds] | one-field "
    "[Time0_3600seconds]",
    "stop | Rest_upload_frequency | S7123 | logged | one-field [Time0_3600seconds] | one-field "
    "[Time0_3600seconds]",
    "accon | ACC_ON | S7124| | logged | sent at once | confirmation",
    "accoff | ACC_OFF | S7125| | logged | sent at once | confirmation",
    "pw, | reg | - | - | sent at once | confirmation",
    "DC | close_door | - | - | one-field [Device_Password] | not offered",
    "DO | open_door | - | - | one-field [Device_Password] | not offered",
    "GPS_workTime | GPS_work_hours | 330S711 | - | one-field [time_5_360_minute] | one-field "
    "[time_5_360_minute]",
    "GPS_ON | GPS_on | 330S712 | - | sent at once | confirmation",
    "GPS_OFF | GPS_off | 330S713 | - | sent at once | confirmation",
    "GPS_interval | upload_interval | 330S714 | - | one-field [time_2_48_hour] | one-field "
    "[time_2_48_hour]",
    "GPS_uplaod | timing_upload | 330S715 | - | two-field [time_2_24_hour text] [time_upload_ex "
    "text] | two-field [time_2_24_hour text] [time_upload_ex text]",
    "adm_NX | Set_Master_number | - | - | two-field [Device_Password] [Phone_Number] | not "
    "offered",
    "admDe_NX | Delete_Master_number | - | - | one-field [Device_Password] | not offered",
    "sos_NX | Set_SOS_number | - | - | two-field [Device_Password] [Phone_Number] | not offered",
    "sosDe_NX | Delete_SOS_number | - | - | one-field [Device_Password] | not offered",
    "SMS_location | SMS_location | - | - | one-field [Device_Password] | not offered",
    "spd_NX | set_speed_alarm | - | - | two-field [Device_Password] [Speedkmh] | not offered",
    "spd0_NX | del_speed_alarm | - | - | one-field [Device_Password] | not offered",
    "GPRS_open_NX | GPRS_open | - | - | one-field [Device_Password] | not offered",
    "GPRS_close_NX | GPRS_close | - | - | one-field [Device_Password] | not offered",
    "APN_NX | set_APN_name | - | - | two-field [Device_Password] [APN_name text] | not offered",
    "APN_user_NX | set_APN_username | - | - | two-field [Device_Password] [APN_username text] | "
    "not offered",
    "APN_pwd_NX | set_APN_pwd | - | - | two-field [Device_Password] [APN_pwd text] | not offered",
    "device_timezone_NX | set_device_timezone | - | - | one-field [Device_Password] | not offered "
    "| NX_pwd kept, then picker timeZoneList",
    "device_language_NX | set_device_language | - | - | one-field [Device_Password] | not offered "
    "| NX_pwd kept, then picker languageList",
    "reboot_NX | Restore_factory_settings | - | - | one-field [Device_Password] | not offered",
    "check_NX | check_parameter | - | - | one-field [Device_Password] | not offered",
};

// Builds one line per vocabulary command, in vocabulary order, and compares by position, so
// kMenuLines must follow the vocabulary's order exactly.
TEST(CommandTable, TheMenuCommandsAreAsWrittenOut) {
  std::vector<std::string> lines;
  for (const auto& c : commandVocabulary()) lines.push_back(menuLine(c));
  // Sizes are asserted equal first, so the index loop below stays in range for both vectors. A
  // size mismatch stops the test before any row is compared.
  ASSERT_EQ(lines.size(), kMenuLines.size());
  // The row index in the failure message points at the first differing entry of kMenuLines.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], kMenuLines[i]) << "row " << i;
}

// Renders each dialog field as " [prompt keyboard =prefill picked]". The prompt and its trailing
// space are left out when empty, as in sentinel_tracking's " [phone pad picked]".
std::string catalogueFieldsText(const std::vector<DialogField>& fields) {
  std::string out;
  for (const auto& f : fields) {
    // The keyboard wording comes from platform::describe; the expected lines read it as "number
    // pad" or "phone pad".
    out += " [" + (f.promptKey.empty() ? "" : f.promptKey + " ") + platform::describe(f.keyboard);
    // A prefilled field prints the prefill's name after "=", e.g. "=centerPhone" or "=sos1".
    if (f.prefill) out += " =" + std::string(f.prefill->name);
    if (f.pickedTime) out += " picked";
    out += "]";
  }
  return out;
}

// Joins the texts with single spaces and no leading or trailing space. An empty list gives an
// empty string, which would print "[]".
std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : " ") + t;
  return out;
}

// "dialog; CommandType; picture".
std::string entryLine(const CatalogueEntry& e) {
  // Writes the dialog part chosen by kind, then the optional suffixes, then the command type and
  // picture. For example, shutdown gives "confirm tag 9, request tag 10; S71GJ;
  // shutdown_icon.png".
  std::ostringstream out;
  switch (e.kind) {
    case DialogKind::Confirm:
      out << "confirm tag " << e.alertTag;
      break;
    case DialogKind::Input:
      out << "input" << catalogueFieldsText(e.fields);
      break;
    case DialogKind::TimingA:
      out << "time dialog A" << catalogueFieldsText(e.fields);
      break;
    case DialogKind::TimingB:
      out << "time dialog B" << catalogueFieldsText(e.fields);
      break;
    // Picker entries print the row title keys and, in the same order, the values each row sends,
    // e.g. "[close open] sends [0 1]".
    case DialogKind::Picker:
      out << "picker tag " << e.alertTag << " [" << joined(e.rowKeys) << "] sends ["
          << joined(e.rowValues) << "]";
      break;
    // This kind prints no fields or tag. The language and time-zone entry also has an empty
    // command type, which yields "; ; " in its expected line.
    case DialogKind::TimeZoneScreen:
      out << "the language and time-zone screen";
      break;
  }
  // A request tag of 1 is taken as the usual case and left out. Only other values, such as
  // shutdown's 10, are printed.
  if (e.requestTag != 1) out << ", request tag " << e.requestTag;
  // The accepted range prints inclusive-looking bounds as given, e.g. "accepted 5 to 4320" for
  // GPS_work_hours.
  if (e.acceptedRange)
    out << ", accepted " << e.acceptedRange->first << " to " << e.acceptedRange->second;
  if (e.passwordChecked) out << ", SMS-mode password";
  if (e.sendsOnlyForWatches) out << ", sent for watches only";
  // The command type and icon always close the line, separated by "; ", even when the command type
  // is empty.
  out << "; " << e.commandType << "; " << e.icon;
  return out.str();
}

// One expected catalogue line per key, optionally limited to models, so the same key can have a
// different dialog per model (led, upload_interval).
struct EntryCase {
  const char* key;
  std::vector<long long> models;  // the models this line is for; empty: every model listing it
  const char* line;
};

// The catalogue, from its entry table and its pictures.
const std::vector<EntryCase> kEntries = {
    {"oiloff", {}, "confirm tag 1; DY; oiloff_icon.png"},
    {"oilon", {}, "confirm tag 2; HFY; oilon_icon.png"},
    {"setfence", {}, "confirm tag 3; SF; setfence_icon.png"},
    {"removefence", {}, "confirm tag 4; CF; removefence_icon.png"},
    {"real_time_tracking", {}, "confirm tag 5; S71S; center_number_icon.png"},
    {"GPS_work_hours",
     {},
     "input [time_5_4320_minute number pad], accepted 5 to 4320; 330S711; "
     "languageandtimezone_icon.png"},
    {"upload_interval",
     {127},
     "input [time_1_240_hour number pad], accepted 1 to 240; 330S714; work_pattern_icon.png"},
    {"upload_interval",
     {123, 126},
     "input [time_2_48_hour number pad], accepted 2 to 48; 330S714; work_pattern_icon.png"},
    {"Restore_factory_settings",
     {},
     "input [Login_Password phone pad], SMS-mode password; S7113; shutdown_icon.png"},
    {"timing_tracking",
     {},
     "time dialog A [time_2_24_hour number pad] [timing_tracking phone pad picked]; 330S715; "
     "boot_time_icon.png"},
    {"sentinel_tracking",
     {},
     "time dialog B [phone pad picked] [phone pad picked]; 330S7133; boot_time_icon.png"},
    {"sentinel_tracking_close", {}, "confirm tag 30; S71330DDG; boot_time_icon.png"},
    {"tracking_once", {}, "confirm tag 7; S71DM; work_pattern_icon.png"},
    {"gps_close", {}, "confirm tag 8; S71G; gps_close_icon.png"},
    {"shutdown", {}, "confirm tag 9, request tag 10; S71GJ; shutdown_icon.png"},
    {"GPS_on", {}, "confirm tag 20; 330S712; gps_on_icon.png"},
    {"GPS_off", {}, "confirm tag 21; 330S713; gps_close_icon.png"},
    {"timing_GPS_on", {}, "confirm tag 22; S71330K; gps_on_icon.png"},
    {"timing_GPS_off", {}, "confirm tag 23; S71330G; gps_close_icon.png"},
    {"led",
     {150, 151},
     "picker tag 1 [close open flash] sends [0 1 2]; LEDSET; alarmdisplacement_icon.png"},
    {"led",
     {104},
     "picker tag 1 [led_close led_open led_flicker] sends [0 1 2]; S71LED; "
     "alarmdisplacement_icon.png"},
    {"Set_Master_number",
     {},
     "input [Phone_Number phone pad =centerPhone]; S7101; centernumber_icon.png"},
    {"center_number", {}, "input [Phone_Number phone pad =centerPhone]; CENTER; centernumber_icon"},
    {"sosnumber",
     {},
     "input [sosnumber phone pad =sos1] [sosnumber phone pad =sos2] [sosnumber phone pad =sos3], "
     "sent for watches only; SOS; family_number_icon"},
    {"set_overspeed",
     {},
     "input [set_overspeed_des number pad =overspeed]; OVERSED; removefence_icon"},
    {"low_battery_alarm", {}, "picker tag 2 [close open] sends [0 1]; LOWBAT; removealert_icon"},
    {"vibration_alarm_switch",
     {},
     "picker tag 5 [close open] sends [0 1]; BT; alarmvibration_icon"},
    {"monitor", {}, "input [Phone_Number number pad]; CALL; monitor_number_icon"},
    {"location", {}, "confirm tag 24; CR; gps_on_icon"},
    {"work_pattern",
     {},
     "picker tag 4 [gps_location_30 gps_location_3600 gps_location_43200] sends [30 3600 43200]; "
     "UPLOAD; work_pattern_icon"},
    {"languageAndTimeZone", {}, "the language and time-zone screen; ; languageandtimezone_icon"},
};

// For each of six models, every entry key the "1-1-1-1" layout lists must match an expected line
// and render to exactly that line.
TEST(CommandTable, EveryCatalogueEntryOfEveryModelIsAsWrittenOut) {
  // Marks which expected lines matched at least once. The closing loop fails on any line that no
  // model's layout reached, so stale expectations cannot linger.
  std::vector<bool> used(kEntries.size(), false);
  for (long long model : {104, 123, 126, 127, 150, 151}) {
    for (const auto& key : catalogueLayout("1-1-1-1", model).entryKeys) {
      // The trace tags every failure in this iteration with the key and model, since the same key
      // is checked for several models.
      SCOPED_TRACE(key + " of model " + std::to_string(model));
      // Takes the first case whose key matches and whose model list is empty or contains this
      // model. A general line for a key placed before a model-specific one would therefore hide
      // it.
      auto expected = std::find_if(kEntries.begin(), kEntries.end(), [&](const EntryCase& c) {
        return c.key == key && (c.models.empty() || std::find(c.models.begin(), c.models.end(),
                                                              model) != c.models.end());
      });
      // A listed key with no expected line stops the test here, before the iterator is used to
      // index into used.
      ASSERT_NE(expected, kEntries.end());
      used[static_cast<size_t>(expected - kEntries.begin())] = true;
      // entryDialog must return an entry for every key the layout lists. The ASSERT stops the
      // check before the optional is dereferenced.
      auto entry = entryDialog(key, model);
      ASSERT_TRUE(entry.has_value());
      EXPECT_EQ(entryLine(*entry), expected->line);
    }
  }
  // Every expected line must have been used by at least one of the six models.
  for (size_t i = 0; i < kEntries.size(); ++i)
    EXPECT_TRUE(used[i]) << kEntries[i].key << " is listed by no model";
}

}  // namespace
}  // namespace tracker
