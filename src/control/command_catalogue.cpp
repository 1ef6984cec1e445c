/*
 * Builds the online command catalogue for a device: the entry keys it lists (the capability
 * entries read from the send-command text, then a block chosen by model), the picture of each key
 * and the dialog each key opens. entryDialog is the one table of dialog specs, and
 * confirmDialogByTag and pickerDialogByTag find a dialog back from its alert tag by rebuilding
 * every entry's dialog in catalogueEntryOrder order. inputRefusal and inputParameter then check
 * and join the texts typed into an input dialog before they are sent. Nothing is kept between
 * calls; the lookup tables are function-local statics built on first use.
 */
#include "control/command_catalogue.h"

#include <map>

#include "platform/foundation/text_values.h"
#include "service/replies.h"
#include "sms/sms_password.h"

namespace tracker {

using platform::KeyboardType;

namespace {

// Models 150 and 151 share the watch entries and take the watch command types for "led" and the
// center number.
bool isWatch(long long model) {
  return model == 150 || model == 151;
}

// Model 151 gets "location" ahead of this same list; model 150 gets the list alone.
const std::vector<std::string>& watchEntries() {
  static const std::vector<std::string> entries = {"center_number",
                                                   "sosnumber",
                                                   "set_overspeed",
                                                   "low_battery_alarm",
                                                   "vibration_alarm_switch",
                                                   "led",
                                                   "monitor",
                                                   "languageAndTimeZone",
                                                   "work_pattern"};
  return entries;
}

}  // namespace

// Debug text; entries {"oiloff", "led"} with the bar hidden and SMS on print
// "CatalogueLayout{oiloff led, bar hidden}".
std::ostream& operator<<(std::ostream& out, const CatalogueLayout& layout) {
  out << "CatalogueLayout{";
  for (size_t i = 0; i < layout.entryKeys.size(); ++i) out << (i ? " " : "") << layout.entryKeys[i];
  return out << (layout.bottomBarHidden ? ", bar hidden" : ", bar shown")
             << (layout.smsButtonEnabled ? "" : ", SMS off") << "}";
}

CatalogueLayout catalogueLayout(const std::optional<std::string>& sendCommand, long long model) {
  CatalogueLayout layout;
  // The capability entries always come first, in the fixed order oiloff, oilon, setfence,
  // removefence, whatever the model.
  const CapabilityFlags flags = CapabilityFlags::read(sendCommand);
  if (flags.oilOff) layout.entryKeys.push_back("oiloff");
  if (flags.oilOn) layout.entryKeys.push_back("oilon");
  if (flags.arm) layout.entryKeys.push_back("setfence");
  if (flags.disarm) layout.entryKeys.push_back("removefence");
  auto append = [&](const std::vector<std::string>& keys) {
    layout.entryKeys.insert(layout.entryKeys.end(), keys.begin(), keys.end());
  };
  // A model not listed gets only the capability entries, with the bar shown and the SMS button on.
  switch (model) {
    case 104:
      append({"real_time_tracking", "timing_tracking", "tracking_once", "gps_close", "led",
              "shutdown"});
      // Model 104 is the only one that turns the SMS button off.
      layout.smsButtonEnabled = false;
      break;
    case 123:
    case 126:
    case 127:
      append({"Set_Master_number", "GPS_work_hours", "upload_interval", "GPS_on", "GPS_off",
              "sentinel_tracking", "sentinel_tracking_close", "timing_tracking", "timing_GPS_on",
              "timing_GPS_off", "Restore_factory_settings"});
      // Models 123, 126, 127, 150 and 151 hide the bottom bar; 104 and unlisted models keep it.
      layout.bottomBarHidden = true;
      break;
    case 150:
      append(watchEntries());
      layout.bottomBarHidden = true;
      break;
    case 151:
      append({"location"});
      append(watchEntries());
      layout.bottomBarHidden = true;
      break;
    default:
      break;
  }
  return layout;
}

std::string catalogueIcon(std::string_view entryKey) {
  static const std::map<std::string_view, std::string_view> icons = {
      {"oiloff", "oiloff_icon.png"},
      {"oilon", "oilon_icon.png"},
      {"setfence", "setfence_icon.png"},
      {"removefence", "removefence_icon.png"},
      {"real_time_tracking", "center_number_icon.png"},
      {"timing_tracking", "boot_time_icon.png"},
      {"sentinel_tracking", "boot_time_icon.png"},
      {"sentinel_tracking_close", "boot_time_icon.png"},
      {"tracking_once", "work_pattern_icon.png"},
      {"gps_close", "gps_close_icon.png"},
      {"shutdown", "shutdown_icon.png"},
      {"led", "alarmdisplacement_icon.png"},
      {"GPS_work_hours", "languageandtimezone_icon.png"},
      {"GPS_on", "gps_on_icon.png"},
      {"GPS_off", "gps_close_icon.png"},
      {"timing_GPS_on", "gps_on_icon.png"},
      {"timing_GPS_off", "gps_close_icon.png"},
      {"Set_Master_number", "centernumber_icon.png"},
      {"upload_interval", "work_pattern_icon.png"},
      {"Restore_factory_settings", "shutdown_icon.png"},
      // A name without an extension is the PNG picture of that name.
      {"center_number", "centernumber_icon"},
      {"vibration_alarm_switch", "alarmvibration_icon"},
      {"sosnumber", "family_number_icon"},
      {"work_pattern", "work_pattern_icon"},
      {"languageAndTimeZone", "languageandtimezone_icon"},
      {"monitor", "monitor_number_icon"},
      {"low_battery_alarm", "removealert_icon"},
      {"location", "gps_on_icon"},
      {"set_overspeed", "removefence_icon"},
  };
  // Map keys are string_views of literals with static storage, so they stay valid; a key not in
  // the map, unknown or not shown, yields "".
  auto it = icons.find(entryKey);
  return it == icons.end() ? std::string() : std::string(it->second);
}

// Models 150 and 151, like any model other than 71, 72 and 123, fall to "1".
std::string handOverTypeCode(long long deviceModel) {
  switch (deviceModel) {
    case 71:
      return "2";
    case 72:
      return "3";
    case 123:
      return "4";
    default:
      return "1";
  }
}

std::ostream& operator<<(std::ostream& out, DialogKind kind) {
  switch (kind) {
    case DialogKind::Confirm:
      return out << "Confirm";
    case DialogKind::Input:
      return out << "Input";
    case DialogKind::TimingA:
      return out << "TimingA";
    case DialogKind::TimingB:
      return out << "TimingB";
    case DialogKind::Picker:
      return out << "Picker";
    case DialogKind::TimeZoneScreen:
      return out << "TimeZoneScreen";
  }
  return out << "?";
}

// Range and rows are printed only when present, e.g. "EntryDialog{GPS_work_hours Input tag 0
// "330S711" request 1 fields 1 range 5..4320}".
std::ostream& operator<<(std::ostream& out, const EntryDialog& d) {
  out << "EntryDialog{" << d.entryKey << " " << d.kind << " tag " << d.alertTag << " \""
      << d.commandType << "\" request " << d.requestTag << " fields " << d.fields.size();
  if (d.acceptedRange)
    out << " range " << d.acceptedRange->first << ".." << d.acceptedRange->second;
  if (!d.rowKeys.empty()) out << " rows " << d.rowKeys.size();
  return out << "}";
}

// Alert tags are unique only within a dialog kind (tag 1 is both "oiloff" as a confirm and "led"
// as a picker), so dialogByTag filters on kind as well as tag while walking this order.
const std::vector<std::string_view>& catalogueEntryOrder() {
  static const std::vector<std::string_view> order = {"oiloff",
                                                      "oilon",
                                                      "setfence",
                                                      "removefence",
                                                      "real_time_tracking",
                                                      "GPS_work_hours",
                                                      "upload_interval",
                                                      "Restore_factory_settings",
                                                      "timing_tracking",
                                                      "sentinel_tracking",
                                                      "sentinel_tracking_close",
                                                      "tracking_once",
                                                      "gps_close",
                                                      "shutdown",
                                                      "GPS_on",
                                                      "GPS_off",
                                                      "timing_GPS_on",
                                                      "timing_GPS_off",
                                                      "led",
                                                      "Set_Master_number",
                                                      "center_number",
                                                      "sosnumber",
                                                      "set_overspeed",
                                                      "low_battery_alarm",
                                                      "vibration_alarm_switch",
                                                      "monitor",
                                                      "location",
                                                      "work_pattern",
                                                      "languageAndTimeZone"};
  return order;
}

// Each call builds a fresh dialog; the lambdas fill the kind-specific fields into `d` and return a
// copy, so anything set on `d` before the call (range, password flag, request tag, watch flag) is
// carried into the result.
std::optional<EntryDialog> entryDialog(std::string_view key, long long model) {
  EntryDialog d;
  d.entryKey = std::string(key);
  auto confirm = [&](int tag, const char* type) {
    d.kind = DialogKind::Confirm;
    d.alertTag = tag;
    d.commandType = type;
    return d;
  };
  auto input = [&](const char* type, std::vector<DialogField> fields) {
    d.kind = DialogKind::Input;
    d.commandType = type;
    d.fields = std::move(fields);
    return d;
  };
  // With no values given, each row's parameter is its index as text: three rows give "0", "1",
  // "2".
  auto picker = [&](int tag, const char* type, std::vector<std::string> rows,
                    std::vector<std::string> values = {}) {
    d.kind = DialogKind::Picker;
    d.alertTag = tag;
    d.commandType = type;
    d.rowKeys = std::move(rows);
    if (values.empty())
      for (size_t i = 0; i < d.rowKeys.size(); ++i) values.push_back(std::to_string(i));
    d.rowValues = std::move(values);
    return d;
  };
  const KeyboardType number = KeyboardType::NumberPad;
  const KeyboardType phone = KeyboardType::PhonePad;

  // A confirm's tag is how confirmDialogByTag finds this dialog again when the alert's button is
  // tapped.
  if (key == "oiloff") return confirm(1, "DY");
  if (key == "oilon") return confirm(2, "HFY");
  if (key == "setfence") return confirm(3, "SF");
  if (key == "removefence") return confirm(4, "CF");
  if (key == "real_time_tracking") return confirm(5, "S71S");
  if (key == "GPS_work_hours") {
    // inputRefusal checks the first text against this range: "4321" gets "exceed_limit", "5"
    // passes.
    d.acceptedRange = {5, 4320};
    return input("330S711", {{"time_5_4320_minute", number}});
  }
  if (key == "upload_interval") {
    // Model 127 accepts 1..240 and shows the hour placeholder for that range; every other model
    // accepts 2..48, so "100" passes for 127 but is refused for 123.
    const bool m127 = model == 127;
    d.acceptedRange =
        m127 ? std::pair<long long, long long>{1, 240} : std::pair<long long, long long>{2, 48};
    return input("330S714", {{m127 ? "time_1_240_hour" : "time_2_48_hour", number}});
  }
  if (key == "Restore_factory_settings") {
    // inputRefusal refuses the typed text with "Password_error" unless smsPasswordPasses accepts
    // it.
    d.passwordChecked = true;
    return input("S7113", {{"Login_Password", phone}});
  }
  if (key == "timing_tracking") {
    d.kind = DialogKind::TimingA;
    d.commandType = "330S715";
    // The first field is typed hours; the second is covered by a button that opens the time
    // picker.
    d.fields = {{"time_2_24_hour", number}, {"timing_tracking", phone, std::nullopt, true}};
    return d;
  }
  if (key == "sentinel_tracking") {
    d.kind = DialogKind::TimingB;
    d.commandType = "330S7133";
    // Both fields are picked times and have no placeholder.
    d.fields = {{"", phone, std::nullopt, true}, {"", phone, std::nullopt, true}};
    return d;
  }
  if (key == "sentinel_tracking_close") return confirm(30, "S71330DDG");
  if (key == "tracking_once") return confirm(7, "S71DM");
  if (key == "gps_close") return confirm(8, "S71G");
  if (key == "shutdown") {
    // Set before confirm() copies `d`, so "shutdown" sends with request tag 10 while every other
    // entry keeps the default 1.
    d.requestTag = 10;
    return confirm(9, "S71GJ");
  }
  if (key == "GPS_on") return confirm(20, "330S712");
  if (key == "GPS_off") return confirm(21, "330S713");
  if (key == "timing_GPS_on") return confirm(22, "S71330K");
  if (key == "timing_GPS_off") return confirm(23, "S71330G");
  if (key == "led") {
    // Watches send "LEDSET" with their own row keys and everything else sends "S71LED"; both
    // pickers use tag 1 and row parameters "0", "1", "2", so the model given to pickerDialogByTag
    // decides which command is sent.
    if (isWatch(model)) return picker(1, "LEDSET", {"close", "open", "flash"});
    return picker(1, "S71LED", {"led_close", "led_open", "led_flicker"});
  }
  // Both keys open the same one-field dialog, prefilled from the center-phone setting.
  if (key == "Set_Master_number" || key == "center_number")
    return input(isWatch(model) ? "CENTER" : "S7101",
                 {{"Phone_Number", phone, keys::kCenterPhone}});
  if (key == "sosnumber") {
    // Three fields, each prefilled from its own SOS setting; the flag marks the send as one for
    // models 150 and 151 only.
    d.sendsOnlyForWatches = true;
    return input("SOS", {{"sosnumber", phone, keys::kSos1},
                         {"sosnumber", phone, keys::kSos2},
                         {"sosnumber", phone, keys::kSos3}});
  }
  if (key == "set_overspeed")
    return input("OVERSED", {{"set_overspeed_des", number, keys::kOverspeed}});
  if (key == "low_battery_alarm") return picker(2, "LOWBAT", {"close", "open"});
  if (key == "vibration_alarm_switch") return picker(5, "BT", {"close", "open"});
  if (key == "monitor") return input("CALL", {{"Phone_Number", number}});
  if (key == "location") return confirm(24, "CR");
  // Explicit values: a row sends its listed number ("30", "3600", "43200") rather than its index.
  if (key == "work_pattern")
    return picker(4, "UPLOAD", {"gps_location_30", "gps_location_3600", "gps_location_43200"},
                  {"30", "3600", "43200"});
  if (key == "languageAndTimeZone") {
    // No command type or fields; the caller opens the language and time-zone screen instead of a
    // dialog.
    d.kind = DialogKind::TimeZoneScreen;
    return d;
  }
  return std::nullopt;
}

namespace {
// Rebuilds the dialog of every key for `model` in catalogueEntryOrder order and returns the first
// whose kind and tag both match; nothing when none does.
std::optional<EntryDialog> dialogByTag(DialogKind kind, int tag, long long model) {
  for (std::string_view key : catalogueEntryOrder()) {
    auto d = entryDialog(key, model);
    if (d && d->kind == kind && d->alertTag == tag) return d;
  }
  return std::nullopt;
}
}  // namespace

std::optional<EntryDialog> confirmDialogByTag(int tag, long long model) {
  return dialogByTag(DialogKind::Confirm, tag, model);
}

std::optional<EntryDialog> pickerDialogByTag(int tag, long long model) {
  return dialogByTag(DialogKind::Picker, tag, model);
}

// Only the first text is checked; with a range, an empty text is refused even before its numeric
// value is compared, and the range check runs before the password check.
std::optional<std::string> inputRefusal(const EntryDialog& dialog,
                                        const std::vector<std::string>& texts) {
  const std::string first = texts.empty() ? std::string() : texts[0];
  if (dialog.acceptedRange) {
    const long long value = platform::integerValue(first);
    if (first.empty() || value < dialog.acceptedRange->first ||
        value > dialog.acceptedRange->second)
      return "exceed_limit";
  }
  if (dialog.passwordChecked && (first.empty() || !smsPasswordPasses(first)))
    return "Password_error";
  return std::nullopt;
}

// Texts are joined as typed, without trimming: {"2", "08:00"} gives "2,08:00", an empty field
// still adds its ",", and no texts give "".
std::string inputParameter(const std::vector<std::string>& texts) {
  std::string joined;
  for (size_t i = 0; i < texts.size(); ++i) joined += (i ? "," : "") + texts[i];
  return joined;
}

}  // namespace tracker
