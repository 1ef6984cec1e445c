/*
 * Maps a device record to its command menus. The record's type entry picks one of the five device
 * types, and a record of at least six entries selects the platform list over the text-message
 * list. commandVocabulary holds every command key with its title key, optional platform command
 * and whether it is logged, and findCommand looks keys up in it. commandMenu picks the menu row
 * for a type and kind, then drops kNotOnPlatform keys on the platform path for all types but the
 * person. commandTitleKey and logTitleKey turn menu keys back into title keys.
 */
#include "sms/command_device.h"

#include <algorithm>
#include <array>

#include "platform/foundation/text_values.h"

namespace tracker {

std::string commandDeviceEntry(const CommandDevice& device, size_t index) {
  // Out-of-range indexes give empty text instead of reading past the end.
  return index < device.size() ? device[index] : std::string();
}

bool usesPlatformPath(const CommandDevice& device) {
  // Six or more entries means the platform path; e.g. a record of 5 entries uses the text-message
  // lists.
  return device.size() >= 6;
}

DeviceType deviceTypeOfCode(std::string_view code) {
  long long c = platform::integerValue(code);
  // Only codes 1 to 5 map to a type; "0", "6" or "-1" give None. The cast relies on DeviceType's
  // values 1 to 5 matching these codes.
  if (c < 1 || c > 5) return DeviceType::None;
  return static_cast<DeviceType>(c);
}

DeviceType deviceTypeOf(const CommandDevice& device) {
  // A record too short to hold the type entry gives None, which matches no menu row.
  if (device.size() <= kCommandDeviceType) return DeviceType::None;
  return deviceTypeOfCode(device[kCommandDeviceType]);
}

MenuKind menuKindOf(std::string_view kindText) {
  // Only a value reading as 0 gives Common; any other, e.g. "1" or "2", gives General.
  return platform::integerValue(kindText) == 0 ? MenuKind::Common : MenuKind::General;
}

std::ostream& operator<<(std::ostream& out, const TrackerCommand& c) {
  out << "TrackerCommand{\"" << c.key << "\", title \"" << c.titleKey << "\"";
  if (c.platformCommand) out << ", platform \"" << *c.platformCommand << "\"";
  return out << (c.logged ? ", logged" : "") << "}";
}

const std::vector<TrackerCommand>& commandVocabulary() {
  // Each entry holds the key, the title key, the platform command or none, and whether the command
  // appears in logs. Keys compare case-sensitively, so "SOS" and "sos," differ. Titles may repeat
  // under different keys, e.g. "Set_Master_number" for "adm" and "adm_NX". Every entry from "pw,"
  // on is unlogged.
  static const std::vector<TrackerCommand> kCommands{
      {"adm", "Set_Master_number", "S7101", true},
      {"adm%@,", "Delete_Master_number", "S7101|", true},
      {"sos,", "Set_SOS_number", "S7102", true},
      {"sos,,", "Delete_SOS_number", "S7102||", true},
      {"SOS", "Search_SOS_number", std::nullopt, true},
      {"pwd", "Revise_password", "S7103", true},
      {"111", "ARM", "SCF0|", true},
      {"000", "DimARM", "SCF1|", true},
      {"666", "Oil_on", "S200|", true},
      {"555", "Oil_off", "S201|", true},
      {"apn", "Set_APN", std::nullopt, true},
      {"auto1", "Set_Auto_ARM,_after_open_and_rest_10_mins", "S7106111|", true},
      {"auto0", "Auto_DisARM,_after_closed_and_rest_10_mins", "S7106000|", true},
      {"pwr1", "Start_engine_cut_&_ARM_by_external_power", "S7107111|", true},
      {"pwr0", "Close_engine_cut_&_ARM_by_external_power", "S7107000|", true},
      {"tim", "Shake_alarm_timespan", "S7108", true},
      {"vib", "Shake_alarm", "S7109", true},
      {"sos%@", "SOS_alarm", "S7109SOS", true},
      {"move", "Set_Move_Alarm", "S7110", true},
      {"move0", "Disable_Move_Alarm", "S7110|0", true},
      {"spd", "Set_OverSpeed_alarm", "S7111", true},
      {"spd0", "Disable_OverSpeed_alarm", "S7111|0", true},
      {"gprs", "SMS/GPRS_mode", "S7112", true},
      {"123", "Real_time_location_query", std::nullopt, true},
      {"where", "Lat&lon_positioning_and_web_links", std::nullopt, true},
      {"t", "Set_auto_continuous_positioningSMS_mode", std::nullopt, true},
      {"notn", "Disable_auto_continuous_positioningSMS_mode", std::nullopt, true},
      {"stockade", "Set_GEO_Fence", "S21", true},
      {"nostockade", "Delete_GEO_Fence", "S21|---", true},
      {"222", "Listen_and_talk", "R8", true},
      {"DOMAIN", "Server_setting", std::nullopt, true},
      {"RST", "Restart", "R1|", true},
      {"format", "Restore_factory_settings", "S7113|", true},
      {"LAG", "Language", "S7114", true},
      {"time", "Timezone", "S7115", true},
      {"SLP", "Set_Sleep_mode", "S7116", true},
      {"SLP,", "Disable_sleep", "S7116||", true},
      {"almcall", "Set_shake_alarm_times", std::nullopt, true},
      {"201", "Set_monitor_mode", "S71171|", true},
      {"301", "Set_positioning_mode", "S71170|", true},
      {"STATUS", "Check_Current_Status", std::nullopt, true},
      {"PARAM1", "Check_network_parameter", "S7118|", true},
      {"PARAM2", "Check_other_parameter", "S7119|", true},
      {"acclt", "Auto_ARM_time", "S7120", true},
      {"accrt", "Auto_DisARM_time", "S7121", true},
      {"run", "Move_upload_frequency", "S7122", true},
      {"stop", "Rest_upload_frequency", "S7123", true},
      {"accon", "ACC_ON", "S7124|", true},
      {"accoff", "ACC_OFF", "S7125|", true},
      {"pw,", "reg", std::nullopt, false},
      {"DC", "close_door", std::nullopt, false},
      {"DO", "open_door", std::nullopt, false},
      {"GPS_workTime", "GPS_work_hours", "330S711", false},
      {"GPS_ON", "GPS_on", "330S712", false},
      {"GPS_OFF", "GPS_off", "330S713", false},
      {"GPS_interval", "upload_interval", "330S714", false},
      {"GPS_uplaod", "timing_upload", "330S715", false},
      {"adm_NX", "Set_Master_number", std::nullopt, false},
      {"admDe_NX", "Delete_Master_number", std::nullopt, false},
      {"sos_NX", "Set_SOS_number", std::nullopt, false},
      {"sosDe_NX", "Delete_SOS_number", std::nullopt, false},
      {"SMS_location", "SMS_location", std::nullopt, false},
      {"spd_NX", "set_speed_alarm", std::nullopt, false},
      {"spd0_NX", "del_speed_alarm", std::nullopt, false},
      {"GPRS_open_NX", "GPRS_open", std::nullopt, false},
      {"GPRS_close_NX", "GPRS_close", std::nullopt, false},
      {"APN_NX", "set_APN_name", std::nullopt, false},
      {"APN_user_NX", "set_APN_username", std::nullopt, false},
      {"APN_pwd_NX", "set_APN_pwd", std::nullopt, false},
      {"device_timezone_NX", "set_device_timezone", std::nullopt, false},
      {"device_language_NX", "set_device_language", std::nullopt, false},
      {"reboot_NX", "Restore_factory_settings", std::nullopt, false},
      {"check_NX", "check_parameter", std::nullopt, false},
  };
  // Built once on first call; the reference and any pointer findCommand returns stay valid for the
  // rest of the program.
  return kCommands;
}

const TrackerCommand* findCommand(std::string_view key) {
  // Linear scan returning the first entry with that exact key; an unknown key gives nullptr.
  for (const auto& c : commandVocabulary())
    if (c.key == key) return &c;
  return nullptr;
}

namespace {

using Keys = std::vector<std::string>;

// One menu of one type: the SMS list and the platform list before the platform filter.
struct MenuRow {
  DeviceType type;
  MenuKind kind;
  // Used as it is on the text-message path.
  Keys sms;
  // Used on the platform path, and filtered by kNotOnPlatform there for all types but the person.
  Keys platform;
};

const std::vector<MenuRow>& menuRows() {
  // The OBD, long-standby and NX rows use one list for both paths; long standby also uses the same
  // list for both kinds.
  static const Keys kObdCommon{"adm", "adm%@,", "sos,",  "sos,,",  "SOS",      "111",
                               "000", "666",    "555",   "vib",    "move",     "move0",
                               "spd", "spd0",   "123",   "where",  "stockade", "nostockade",
                               "run", "stop",   "accon", "accoff", "DC",       "DO"};
  static const Keys kObdGeneral{"pwd",  "auto1", "auto0",  "pwr1",   "pwr0",   "tim",   "sos%@",
                                "gprs", "222",   "RST",    "format", "LAG",    "time",  "almcall",
                                "201",  "301",   "STATUS", "PARAM1", "PARAM2", "acclt", "accrt"};
  static const Keys kLongStandby{"adm",     "adm%@,",       "GPS_workTime", "GPS_ON",
                                 "GPS_OFF", "GPS_interval", "GPS_uplaod",   "format"};
  static const Keys kNxCommon{"adm_NX",       "admDe_NX", "sos_NX", "sosDe_NX",
                              "SMS_location", "spd_NX",   "spd0_NX"};
  static const Keys kNxGeneral{"GPRS_open_NX",       "GPRS_close_NX", "APN_NX",
                               "APN_user_NX",        "APN_pwd_NX",    "device_timezone_NX",
                               "device_language_NX", "reboot_NX",     "check_NX"};
  // Each type and kind pair appears once, so the first match in commandMenu is the only one. On
  // the platform path, OBD Common's 24 keys lose "SOS", "123", "where", "DC" and "DO", leaving 19.
  // OBD General's 21 keys lose "gprs", "almcall" and "STATUS", leaving 18. Car Common's 13
  // platform keys lose none.
  static const std::vector<MenuRow> kRows{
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
       {"adm", "adm%@,", "sos,", "sos,,", "SOS", "123", "where", "111", "000", "666", "555", "vib",
        "move", "move0", "run", "stop", "SLP", "SLP,"},
       {"adm", "adm%@,", "sos,", "sos,,", "111", "000", "666", "555", "vib", "move", "move0", "run",
        "stop"}},
      {DeviceType::Car,
       MenuKind::General,
       {"apn", "sos%@", "auto1", "auto0", "pwr1", "pwr0", "spd", "spd0", "tim", "222", "LAG",
        "time", "RST", "format", "PARAM1", "PARAM2"},
       {"sos%@", "auto1", "auto0", "pwr1", "pwr0", "spd", "spd0", "tim", "222", "LAG", "time",
        "RST", "format"}},
      {DeviceType::Obd, MenuKind::Common, kObdCommon, kObdCommon},
      {DeviceType::Obd, MenuKind::General, kObdGeneral, kObdGeneral},
      {DeviceType::LongStandby, MenuKind::Common, kLongStandby, kLongStandby},
      {DeviceType::LongStandby, MenuKind::General, kLongStandby, kLongStandby},
      {DeviceType::Nx, MenuKind::Common, kNxCommon, kNxCommon},
      {DeviceType::Nx, MenuKind::General, kNxGeneral, kNxGeneral},
  };
  return kRows;
}

// Commands the platform path never lists (for every type but the person); the doors have no
// platform command at all.
constexpr std::array<std::string_view, 11> kNotOnPlatform{
    "SOS", "123", "where", "t", "notn", "DOMAIN", "almcall", "STATUS", "gprs", "DC", "DO"};

}  // namespace

std::vector<std::string> commandMenu(const CommandDevice& device, MenuKind kind) {
  // None, or a type with no row, matches nothing and gives an empty menu.
  DeviceType type = deviceTypeOf(device);
  bool platform = usesPlatformPath(device);
  for (const auto& row : menuRows()) {
    if (row.type != type || row.kind != kind) continue;
    // A copy, so the filter below never changes the shared static lists.
    Keys keys = platform ? row.platform : row.sms;
    // The person's platform lists are used unfiltered, so any keys they hold stay in the menu.
    if (platform && type != DeviceType::Person)
      std::erase_if(keys, [](const std::string& k) {
        return std::find(kNotOnPlatform.begin(), kNotOnPlatform.end(), k) != kNotOnPlatform.end();
      });
    return keys;
  }
  return {};
}

std::string commandTitleKey(std::string_view key, DeviceType type, MenuKind kind) {
  // Only "run" on the person's common menu is titled "upload_frequency"; every other type and kind
  // keeps the vocabulary's "Move_upload_frequency".
  if (key == "run" && type == DeviceType::Person && kind == MenuKind::Common)
    return "upload_frequency";
  const TrackerCommand* c = findCommand(key);
  // An unknown key gives an empty title key.
  return c ? std::string(c->titleKey) : std::string();
}

std::string logTitleKey(std::string_view key) {
  const TrackerCommand* c = findCommand(key);
  // Only logged commands give a title; unlogged ones such as "DC" or any "_NX" key give empty
  // text, as do unknown keys.
  return c && c->logged ? std::string(c->titleKey) : std::string();
}

}  // namespace tracker
