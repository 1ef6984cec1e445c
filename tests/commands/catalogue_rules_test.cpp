// The catalogue's rules without a screen: the entries of a device, the hand-over type code, the
// pictures and the checks of the typed values.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/command_catalogue.h"
#include "commands/command_device.h"
#include "platform/foundation/credentials.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/graphics.h"
#include "service/deployment.h"
#include "support/scoped_foundation.h"
#include "support/temp_dir.h"

namespace tracker {
namespace {

using Keys = std::vector<std::string>;

// The watch entries. In the cases they follow the flag-driven entries for models 150 and 151, and
// for model 150 they stand alone when no flag adds anything.
const Keys kWatch = {"center_number",
                     "sosnumber",
                     "set_overspeed",
                     "low_battery_alarm",
                     "vibration_alarm_switch",
                     "led",
                     "monitor",
                     "languageAndTimeZone",
                     "work_pattern"};

// a is taken by value and b is appended after it. Order matters because the key lists are compared
// element by element.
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
  // The expected lists read the flags as four positions giving oiloff, oilon, setfence and
  // removefence, and only a "1" sets one. Fewer than four fields add nothing, and fields past the
  // fourth are ignored. Missing or empty flags leave only the model's own entries. An unknown
  // model with no flag set gets no entries, a shown bar and an enabled SMS button.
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
    // catalogueLayout needs no screen: it is given only the flags text and the model.
    const CatalogueLayout layout = catalogueLayout(c.flags, c.model);
    EXPECT_EQ(layout.entryKeys, c.keys);
    EXPECT_EQ(layout.bottomBarHidden, c.barHidden);
    EXPECT_EQ(layout.smsButtonEnabled, c.smsEnabled);
  }
}

TEST(CatalogueRules, HandOverTypeCodeFollowsTheDetailsModel) {
  // Models 71, 72 and 123 have their own codes, 2, 3 and 4; every other model shown, 0 included,
  // gets "1".
  EXPECT_EQ(handOverTypeCode(71), "2");
  EXPECT_EQ(handOverTypeCode(72), "3");
  EXPECT_EQ(handOverTypeCode(123), "4");
  EXPECT_EQ(handOverTypeCode(150), "1");
  EXPECT_EQ(handOverTypeCode(126), "1");
  EXPECT_EQ(handOverTypeCode(0), "1");
}

TEST(CatalogueRules, EveryEntryHasAnIconPictureAndADialog) {
  // Image lookup points at the source tree's resources for this test only, so every icon name is
  // checked against real files.
  test::ScopedResourceDir resources(TRACKER_SOURCE_DIR "/resources");
  for (long long model : {104, 123, 126, 127, 150, 151}) {
    // "1-1-1-1" sets every flag, so all flag-driven entries of each model are checked as well.
    for (const auto& key : catalogueLayout("1-1-1-1", model).entryKeys) {
      SCOPED_TRACE(key + " of model " + std::to_string(model));
      const std::string icon = catalogueIcon(key);
      ASSERT_FALSE(icon.empty());
      EXPECT_NE(platform::Image::named(icon), nullptr) << icon;
      EXPECT_TRUE(entryDialog(key, model).has_value());
    }
  }
  EXPECT_EQ(catalogueIcon("center_number"), "centernumber_icon");
  // The expected names are pinned exactly as stored, one with a file extension and one without.
  EXPECT_EQ(catalogueIcon("real_time_tracking"), "center_number_icon.png");
  EXPECT_FALSE(entryDialog("unknown", 150).has_value());
}

// A dialog's alert tag leads back to its entry.
TEST(CatalogueRules, TagsLeadBackToTheirDialogs) {
  // Tags are looked up per model: tag 1 on model 150 is a confirm dialog and also a picker dialog,
  // while tag 6 has no confirm dialog.
  EXPECT_EQ(confirmDialogByTag(9, 104)->entryKey, "shutdown");
  EXPECT_EQ(confirmDialogByTag(1, 150)->entryKey, "oiloff");
  EXPECT_EQ(pickerDialogByTag(1, 150)->entryKey, "led");
  EXPECT_EQ(pickerDialogByTag(4, 150)->entryKey, "work_pattern");
  EXPECT_FALSE(confirmDialogByTag(6, 150).has_value());
}

struct InputCase {
  const char* key;
  long long model;
  Keys texts;
  std::optional<std::string> refusal;
};

TEST(CatalogueRules, TypedValuesAreCheckedAndSentAsTyped) {
  Deployment deployment;
  deployment.appName = "Tracker";
  deployment.serviceNamespace = "http://tracking.example/";
  deployment.requestKey = "ABCD1234EFGH5";
  deployment.mapKitKey = "abcdefghijklmnopqrstuvwx";
  deployment.smsModePassword = "135790";
  deployment.placeSearchHost = "places.example";
  deployment.naviAppScheme = "navimap";
  // The scoped deployment makes its SMS-mode password the text the reset accepts, compared
  // exactly, so the case with a trailing blank is refused.
  ScopedDeployment scopedDeployment(deployment);
  platform::ScopedCredentials credentials;
  const std::string exceed = "exceed_limit";
  const std::string password = "Password_error";
  // The worked limits: GPS_work_hours accepts 5 to 4320 and allows leading zeros, while empty or
  // non-digit text is refused. upload_interval depends on the model: 127 accepts 1 to 240, 126
  // accepts 2 to 48, and 123 refuses 49.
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
  // A stored password that cannot be read in this run: the reset says so, and nothing passes.
  test::TempDir folder;
  {
    auto earlier = platform::makeSodiumCredentialStore(folder.path());
    ASSERT_TRUE(earlier->write("SMSPassword", "Secret-7").ok());
  }
  // The store is reopened with a key that cannot be reached, so the value written above cannot be
  // read back.
  platform::ScopedCredentials locked(platform::makeSodiumCredentialStore(
      folder.path(), platform::makeUnreachableCredentialKey("the keyring", "it is locked")));
  auto reset = entryDialog("Restore_factory_settings", 123);
  ASSERT_TRUE(reset.has_value());
  // Both the deployment password and the stored one are refused with the read error, while empty
  // input still gets the plain password refusal.
  for (const std::string typed : {"135790", "Secret-7"})
    EXPECT_EQ(inputRefusal(*reset, {typed}), "Stored_password_cannot_be_read") << typed;
  EXPECT_EQ(inputRefusal(*reset, {""}), password);
  // inputParameter joins the texts with commas exactly as typed, keeping leading zeros and empty
  // fields.
  EXPECT_EQ(inputParameter({"0045"}), "0045");
  EXPECT_EQ(inputParameter({"111", "", "333"}), "111,,333");
  EXPECT_EQ(inputParameter({"12", "08:30"}), "12,08:30");
  EXPECT_EQ(inputParameter({""}), "");
  EXPECT_TRUE(entryDialog("sosnumber", 150)->sendsOnlyForWatches);
}

}  // namespace
}  // namespace tracker
