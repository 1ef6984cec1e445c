// The catalogue's rules without a screen: the entries of a device, the hand-over type code, the
// dialog of each entry and the checks of the typed values.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "control/command_catalogue.h"
#include "platform/foundation/credentials.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/graphics.h"
#include "service/deployment.h"
#include "support/scoped_foundation.h"

namespace tracker {
namespace {

using Keys = std::vector<std::string>;

// The entries that models 150 and 151 show after their flag and model-specific entries, in this
// order.
const Keys kWatch = {"center_number",
                     "sosnumber",
                     "set_overspeed",
                     "low_battery_alarm",
                     "vibration_alarm_switch",
                     "led",
                     "monitor",
                     "languageAndTimeZone",
                     "work_pattern"};

// Takes `a` by value, so the caller's list is left unchanged.
Keys concat(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct LayoutCase {
  const char* name;
  std::optional<std::string> flags;
  long long model;
  Keys keys;
  bool barHidden;
  bool smsEnabled;
};

TEST(CatalogueRules, EntriesComeFromTheFlagsAndTheModel) {
  const Keys standby = {
      "Set_Master_number", "GPS_work_hours",    "upload_interval",         "GPS_on",
      "GPS_off",           "sentinel_tracking", "sentinel_tracking_close", "timing_tracking",
      "timing_GPS_on",     "timing_GPS_off",    "Restore_factory_settings"};
  const Keys personal = {
      "real_time_tracking", "timing_tracking", "tracking_once", "gps_close", "led", "shutdown"};
  // A flags text with at least four fields adds one entry for each of the first four that is 1, in
  // the order oiloff, oilon, setfence, removefence. With fewer fields it adds none, and a 2 does
  // not count as set. Model 151 adds `location`. Model 104 hides no bar and disables SMS. An
  // unknown model hides no bar and adds no entries of its own.
  const std::vector<LayoutCase> cases = {
      {"flags 1-0-1-1, model 150", "1-0-1-1", 150,
       concat({"oiloff", "setfence", "removefence"}, kWatch), true, true},
      {"three fields add nothing", "1-1-1", 150, kWatch, true, true},
      {"fields past the fourth are ignored", "0-1-1-0-1-1", 151,
       concat({"oilon", "setfence", "location"}, kWatch), true, true},
      {"no flags, model 104", std::nullopt, 104, personal, false, false},
      {"empty flags, model 123", "", 123, standby, true, true},
      {"model 126", "1-1-1-1", 126, concat({"oiloff", "oilon", "setfence", "removefence"}, standby),
       true, true},
      {"model 127", "0-0-0-0", 127, standby, true, true},
      {"an unknown model with no flag set", "0-0-0-0-0", 99, {}, false, true},
      {"flags of 2 are not set", "2-1-0-0", 71, {"oilon"}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CatalogueLayout layout = catalogueLayout(c.flags, c.model);
    EXPECT_EQ(layout.entryKeys, c.keys);
    EXPECT_EQ(layout.bottomBarHidden, c.barHidden);
    EXPECT_EQ(layout.smsButtonEnabled, c.smsEnabled);
  }
}

TEST(CatalogueRules, HandOverTypeCodeFollowsTheDetailsModel) {
  // Models 71, 72 and 123 have their own codes, and any other model, 0 included, gives "1".
  EXPECT_EQ(handOverTypeCode(71), "2");
  EXPECT_EQ(handOverTypeCode(72), "3");
  EXPECT_EQ(handOverTypeCode(123), "4");
  EXPECT_EQ(handOverTypeCode(150), "1");
  EXPECT_EQ(handOverTypeCode(126), "1");
  EXPECT_EQ(handOverTypeCode(0), "1");
}

TEST(CatalogueRules, EveryEntryHasAnIconPictureAndADialog) {
  // Points image lookup at the source resources so that each icon name can be found.
  test::ScopedResourceDir resources(TRACKER_SOURCE_DIR "/resources");
  for (long long model : {104, 123, 126, 127, 150, 151}) {
    // Flags "1-1-1-1" switch on all four flag entries, so every entry a model can show is checked.
    for (const auto& key : catalogueLayout("1-1-1-1", model).entryKeys) {
      SCOPED_TRACE(key + " of model " + std::to_string(model));
      const std::string icon = catalogueIcon(key);
      ASSERT_FALSE(icon.empty());
      EXPECT_NE(platform::Image::named(icon), nullptr) << icon;
      EXPECT_TRUE(entryDialog(key, model).has_value());
    }
  }
  EXPECT_EQ(catalogueIcon("center_number"), "centernumber_icon");
  EXPECT_EQ(catalogueIcon("real_time_tracking"), "center_number_icon.png");
  // An unknown key has no dialog.
  EXPECT_FALSE(entryDialog("unknown", 150).has_value());
}

// The tags tie a shown dialog back to its entry. `prompts` is left empty for dialogs without
// fields.
struct DialogCase {
  const char* key;
  long long model;
  DialogKind kind;
  std::string commandType;
  int alertTag;
  int requestTag;
  Keys prompts;  // input fields' prompt keys
  Keys rows;     // picker rows
  Keys values;   // picker parameters
};

TEST(CatalogueRules, EachEntryOpensItsDialog) {
  using K = DialogKind;
  // Input dialogs carry alert tag 0. Confirm and picker tags are numbered separately, so tag 1 is
  // `oiloff` as a confirm and `led` as a picker. Only `shutdown` uses request tag 10. The
  // time-zone entry sends no command type.
  const std::vector<DialogCase> cases = {
      {"oiloff", 150, K::Confirm, "DY", 1, 1, {}, {}, {}},
      {"oilon", 150, K::Confirm, "HFY", 2, 1, {}, {}, {}},
      {"setfence", 150, K::Confirm, "SF", 3, 1, {}, {}, {}},
      {"removefence", 150, K::Confirm, "CF", 4, 1, {}, {}, {}},
      {"real_time_tracking", 104, K::Confirm, "S71S", 5, 1, {}, {}, {}},
      {"GPS_work_hours", 123, K::Input, "330S711", 0, 1, {"time_5_4320_minute"}, {}, {}},
      {"upload_interval", 127, K::Input, "330S714", 0, 1, {"time_1_240_hour"}, {}, {}},
      {"upload_interval", 126, K::Input, "330S714", 0, 1, {"time_2_48_hour"}, {}, {}},
      {"Restore_factory_settings", 123, K::Input, "S7113", 0, 1, {"Login_Password"}, {}, {}},
      {"timing_tracking",
       104,
       K::TimingA,
       "330S715",
       0,
       1,
       {"time_2_24_hour", "timing_tracking"},
       {},
       {}},
      {"sentinel_tracking", 123, K::TimingB, "330S7133", 0, 1, {"", ""}, {}, {}},
      {"sentinel_tracking_close", 123, K::Confirm, "S71330DDG", 30, 1, {}, {}, {}},
      {"tracking_once", 104, K::Confirm, "S71DM", 7, 1, {}, {}, {}},
      {"gps_close", 104, K::Confirm, "S71G", 8, 1, {}, {}, {}},
      {"shutdown", 104, K::Confirm, "S71GJ", 9, 10, {}, {}, {}},
      {"GPS_on", 123, K::Confirm, "330S712", 20, 1, {}, {}, {}},
      {"GPS_off", 123, K::Confirm, "330S713", 21, 1, {}, {}, {}},
      {"timing_GPS_on", 123, K::Confirm, "S71330K", 22, 1, {}, {}, {}},
      {"timing_GPS_off", 123, K::Confirm, "S71330G", 23, 1, {}, {}, {}},
      {"led", 150, K::Picker, "LEDSET", 1, 1, {}, {"close", "open", "flash"}, {"0", "1", "2"}},
      {"led", 151, K::Picker, "LEDSET", 1, 1, {}, {"close", "open", "flash"}, {"0", "1", "2"}},
      {"led",
       104,
       K::Picker,
       "S71LED",
       1,
       1,
       {},
       {"led_close", "led_open", "led_flicker"},
       {"0", "1", "2"}},
      {"Set_Master_number", 123, K::Input, "S7101", 0, 1, {"Phone_Number"}, {}, {}},
      {"center_number", 150, K::Input, "CENTER", 0, 1, {"Phone_Number"}, {}, {}},
      {"sosnumber", 150, K::Input, "SOS", 0, 1, {"sosnumber", "sosnumber", "sosnumber"}, {}, {}},
      {"set_overspeed", 151, K::Input, "OVERSED", 0, 1, {"set_overspeed_des"}, {}, {}},
      {"low_battery_alarm", 150, K::Picker, "LOWBAT", 2, 1, {}, {"close", "open"}, {"0", "1"}},
      {"vibration_alarm_switch", 150, K::Picker, "BT", 5, 1, {}, {"close", "open"}, {"0", "1"}},
      {"monitor", 150, K::Input, "CALL", 0, 1, {"Phone_Number"}, {}, {}},
      {"location", 151, K::Confirm, "CR", 24, 1, {}, {}, {}},
      {"work_pattern",
       150,
       K::Picker,
       "UPLOAD",
       4,
       1,
       {},
       {"gps_location_30", "gps_location_3600", "gps_location_43200"},
       {"30", "3600", "43200"}},
      {"languageAndTimeZone", 150, K::TimeZoneScreen, "", 0, 1, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " of model " + std::to_string(c.model));
    auto d = entryDialog(c.key, c.model);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->kind, c.kind);
    EXPECT_EQ(d->commandType, c.commandType);
    EXPECT_EQ(d->alertTag, c.alertTag);
    EXPECT_EQ(d->requestTag, c.requestTag);
    Keys prompts;
    for (const auto& f : d->fields) prompts.push_back(f.promptKey);
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(d->rowKeys, c.rows);
    EXPECT_EQ(d->rowValues, c.values);
  }
  // Pre-filled fields and the time pickers.
  auto centre = entryDialog("center_number", 150);
  // A pre-fill names the stored key the field opens with.
  ASSERT_TRUE(centre && centre->fields[0].prefill);
  EXPECT_EQ(centre->fields[0].prefill->name, "centerPhone");
  auto sos = entryDialog("sosnumber", 150);
  ASSERT_EQ(sos->fields.size(), 3u);
  EXPECT_EQ(sos->fields[2].prefill->name, "sos3");
  EXPECT_EQ(entryDialog("set_overspeed", 150)->fields[0].prefill->name, "overspeed");
  EXPECT_FALSE(entryDialog("monitor", 150)->fields[0].prefill.has_value());
  auto a = entryDialog("timing_tracking", 104);
  // In the timing dialog only the second field is picked. In the sentinel dialog both are.
  EXPECT_FALSE(a->fields[0].pickedTime);
  EXPECT_TRUE(a->fields[1].pickedTime);
  auto b = entryDialog("sentinel_tracking", 123);
  EXPECT_TRUE(b->fields[0].pickedTime && b->fields[1].pickedTime);
  // The tags lead back to their dialogs.
  EXPECT_EQ(confirmDialogByTag(9, 104)->entryKey, "shutdown");
  EXPECT_EQ(confirmDialogByTag(1, 150)->entryKey, "oiloff");
  EXPECT_EQ(pickerDialogByTag(1, 150)->entryKey, "led");
  EXPECT_EQ(pickerDialogByTag(4, 150)->entryKey, "work_pattern");
  // Lookups go by tag and model, and model 150 has no confirm dialog with tag 6.
  EXPECT_FALSE(confirmDialogByTag(6, 150).has_value());
}

struct InputCase {
  const char* key;
  long long model;
  Keys texts;
  // `nullopt` means the values are accepted. Otherwise it holds the refusal message key.
  std::optional<std::string> refusal;
};

TEST(CatalogueRules, TypedValuesAreCheckedAndSentAsTyped) {
  Deployment deployment;
  deployment.appName = "Tracker";
  deployment.serviceNamespace = "http://tracking.example/";
  deployment.requestKey = "ABCD1234EFGH5";
  deployment.mapKitKey = "abcdefghijklmnopqrstuvwx";
  // The factory-reset password is compared with this deployment value.
  deployment.smsModePassword = "135790";
  deployment.placeSearchHost = "places.example";
  deployment.naviAppScheme = "navimap";
  ScopedDeployment scopedDeployment(deployment);
  platform::ScopedCredentials credentials;
  const std::string exceed = "exceed_limit";
  const std::string password = "Password_error";
  // Work hours accept 5 to 4320, leading zeros included. Upload intervals go by model: 1 to 240
  // for 127, 2 to 48 for 126, and 49 is refused for 123. The password must match exactly, so a
  // trailing space is refused. Phone numbers and SOS numbers, empty ones included, are not
  // checked.
  const std::vector<InputCase> cases = {
      {"GPS_work_hours", 123, {"4"}, exceed},
      {"GPS_work_hours", 123, {""}, exceed},
      {"GPS_work_hours", 123, {"5"}, std::nullopt},
      {"GPS_work_hours", 123, {"4320"}, std::nullopt},
      {"GPS_work_hours", 123, {"4321"}, exceed},
      {"GPS_work_hours", 123, {"0045"}, std::nullopt},
      {"GPS_work_hours", 123, {"abc"}, exceed},
      {"upload_interval", 127, {"240"}, std::nullopt},
      {"upload_interval", 127, {"241"}, exceed},
      {"upload_interval", 127, {"1"}, std::nullopt},
      {"upload_interval", 126, {"1"}, exceed},
      {"upload_interval", 126, {"2"}, std::nullopt},
      {"upload_interval", 126, {"48"}, std::nullopt},
      {"upload_interval", 123, {"49"}, exceed},
      {"Restore_factory_settings", 123, {""}, password},
      {"Restore_factory_settings", 123, {"123456"}, password},
      {"Restore_factory_settings", 123, {"135790 "}, password},
      {"Restore_factory_settings", 123, {"135790"}, std::nullopt},
      {"monitor", 150, {""}, std::nullopt},
      {"center_number", 150, {"+86 138"}, std::nullopt},
      {"sosnumber", 150, {"111", "", "333"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " \"" + (c.texts.empty() ? "" : c.texts[0]) + "\"");
    auto d = entryDialog(c.key, c.model);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(inputRefusal(*d, c.texts), c.refusal);
  }
  // The parameter joins the fields with commas, unchanged and untrimmed, and keeps empty fields as
  // empty parts.
  EXPECT_EQ(inputParameter({"0045"}), "0045");
  EXPECT_EQ(inputParameter({"111", "", "333"}), "111,,333");
  EXPECT_EQ(inputParameter({"12", "08:30"}), "12,08:30");
  EXPECT_EQ(inputParameter({""}), "");
  EXPECT_TRUE(entryDialog("sosnumber", 150)->sendsOnlyForWatches);
}

}  // namespace
}  // namespace tracker
