/*
 * Tests localizedString, which looks a key up in a JSON table chosen by the device's first
 * preferred language. The tables sit in the resource folder's strings directory. A missing table,
 * a missing key or a value that is not a string shows the key itself. The fixture writes its
 * tables into a temporary folder set as the resource folder, with device facts substituted for
 * each test. Two more tests read the shipped tables from the source tree and check that they hold
 * the same keys and use one term per thing in each language.
 */
#include "platform/foundation/text_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <vector>

#include "platform/foundation/device.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "support/scoped_foundation.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct TextTables : ::testing::Test {
  ScopedDeviceFacts facts;
  tracker::test::TempDir dir;
  // Declared after dir, so it is built from dir's path and destroyed before the folder is.
  tracker::test::ScopedResourceDir resources{dir.path()};

  void SetUp() override {
    fs::create_directories(dir.path() / "strings");
    // The English table holds the number 5 under "notatext", to check that only string values are
    // used.
    write("en", R"({"confirm": "OK", "cancel": "Cancel", "notatext": 5})");
    // The Chinese table lacks "cancel", so that key shows as itself rather than falling back to
    // English.
    write("zh-Hans", R"({"confirm": "确定"})");
  }
  void write(const std::string& table, const std::string& json) {
    std::ofstream(dir.path() / "strings" / (table + ".json")) << json;
  }
  void language(const std::string& tag) { facts->preferredLanguages = {tag}; }
};

TEST_F(TextTables, TheFirstPreferredLanguageChoosesTheTable) {
  struct {
    std::vector<std::string> languages;
    const char* confirm;
  } cases[] = {
      {{"en"}, "OK"},           {{"en-GB", "zh-Hans"}, "OK"},
      {{"zh-Hans-CN"}, "确定"}, {{"zh-Hant-TW"}, "确定"},
      {{"zh"}, "确定"},         {{"keys"}, "confirm"},
      {{"fr-FR"}, "OK"},        {{}, "OK"},
  };
  // Only the first language counts. en-GB picks English over a later zh-Hans, and every zh tag,
  // including zh-Hant-TW and bare zh, picks zh-Hans. fr-FR or an empty list picks English, and
  // "keys" shows the keys themselves.
  for (const auto& c : cases) {
    facts->preferredLanguages = c.languages;
    EXPECT_EQ(localizedString("confirm"), c.confirm)
        << (c.languages.empty() ? "(none)" : c.languages[0]);
  }
}

TEST_F(TextTables, AKeyMissingFromTheTableOrNotATextShowsAsItself) {
  language("en");
  EXPECT_EQ(localizedString("no_such_key"), "no_such_key");
  // A value that is not a string is treated as a missing key.
  EXPECT_EQ(localizedString("notatext"), "notatext");
  language("zh-Hans-CN");
  // cancel is missing from zh-Hans and shows as its key even though English has it.
  EXPECT_EQ(localizedString("cancel"), "cancel");
}

TEST_F(TextTables, ATableThatCannotBeReadShowsKeysAndSaysSo) {
  write("en", "{ not json");
  language("en");
  // Setting the folder again drops any table already loaded, so the broken en.json is read anew.
  setResourceDir(dir.path());  // forget what was loaded
  LogCapture log;
  EXPECT_EQ(localizedString("confirm"), "confirm");
  // The failure is logged with the table's full path.
  EXPECT_TRUE(log.contains((dir.path() / "strings" / "en.json").string()));
  // With a resource folder that does not exist, keys also show as themselves.
  tracker::test::ScopedResourceDir nowhere(dir.path() / "nowhere");
  EXPECT_EQ(localizedString("confirm"), "confirm");
}

// The shipped tables: valid, flat, and holding the same keys in both languages.
TEST(ShippedTextTables, EnglishAndChineseHoldTheSameKeys) {
  auto keysOf = [](const std::string& table) {
    // TRACKER_SOURCE_DIR points at the tables shipped in the source tree, not the fixture's.
    std::ifstream in(fs::path(TRACKER_SOURCE_DIR) / "resources" / "strings" / (table + ".json"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json doc = Json::parse(text);
    EXPECT_TRUE(doc.isObject()) << table;
    std::set<std::string> keys;
    for (auto& [k, v] : doc.members()) {
      EXPECT_TRUE(v.isString()) << table << ": " << k;
      // Every value must be a non-empty text.
      EXPECT_FALSE(v.text().empty()) << table << ": " << k;
      keys.insert(k);
    }
    return keys;
  };
  auto en = keysOf("en");
  auto zh = keysOf("zh-Hans");
  EXPECT_EQ(en, zh);
  // Besides matching each other, the tables must hold at least these keys.
  for (const char* key : {"loading", "loging", "Notice", "confirm", "cancel", "sure_to_logout",
                          "waring_internet_error", "getdataerror", "nodevice", "baidu_map"})
    EXPECT_TRUE(en.count(key)) << key;
}

// One thing has one name in each language, on whichever screen its key is shown.
TEST(ShippedTextTables, OneThingHasOneTermInEachLanguage) {
  auto table = [](const std::string& name) {
    std::ifstream in(fs::path(TRACKER_SOURCE_DIR) / "resources" / "strings" / (name + ".json"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Json::parse(text);
  };
  const Json en = table("en"), zh = table("zh-Hans");
  // Lowering lets the English term match in any case; the unsigned char cast keeps tolower defined
  // for bytes above 127.
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  struct Thing {
    std::vector<const char*> keys;
    const char* english;  // in every English text, whatever its case
    const char* chinese;  // in every Chinese text
  };
  const Thing things[] = {
      {{"oiloff", "Oil_off"}, "cut fuel and power", "断油断电"},
      {{"oilon", "Oil_on"}, "restore fuel and power", "恢复油电"},
      {{"Electronic", "addElectronic", "alarmZoneIn", "alarmZoneOut", "Set_GEO_Fence",
        "Delete_GEO_Fence"},
       "geofence",
       "电子围栏"},
      {{"alarmVibration", "vibration_alarm_switch", "Shake_alarm", "Set_shake_alarm_times",
        "Shake_alarm_timespan"},
       "vibration alarm",
       "震动报警"},
      {{"set_overspeed", "Set_OverSpeed_alarm", "Disable_OverSpeed_alarm", "set_speed_alarm",
        "del_speed_alarm"},
       "overspeed alarm",
       "超速报警"},
      {{"center_number", "Set_Master_number", "Delete_Master_number"}, "master number", "主号码"},
      {{"upload_interval", "upload_frequency", "Move_upload_frequency", "Rest_upload_frequency"},
       "upload interval",
       "上传间隔"},
      {{"Tracking", "real_time_tracking", "timing_tracking", "sentinel_tracking",
        "sentinel_tracking_close", "gps_close"},
       "tracking",
       "追踪"},
      {{"Password_change"}, "change password", "修改密码"},
  };
  // For each key of a thing, the lowered English text must contain the English term and the
  // Chinese text the Chinese term.
  for (const Thing& thing : things)
    for (const char* key : thing.keys) {
      EXPECT_NE(lower(en[key].text()).find(thing.english), std::string::npos)
          << key << ": " << en[key].text();
      EXPECT_NE(zh[key].text().find(thing.chinese), std::string::npos)
          << key << ": " << zh[key].text();
    }
}

}  // namespace
}  // namespace platform
