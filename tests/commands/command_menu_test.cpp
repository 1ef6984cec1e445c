// The command vocabulary, the record handed to the menus, and the menus of every type, kind and
// path.

#include "commands/command_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tracker {
namespace {

// Builds a five-field record, which reads as the SMS path. The first field is "1", and the type
// code sits in the third field.
CommandDevice smsRecord(const std::string& type) {
  return {"1", "Van", type, "861234", "13800000001"};
}
// Builds the same record with a sixth field "7". The extra field is what makes usesPlatformPath
// return true, as the record test checks.
CommandDevice platformRecord(const std::string& type) {
  return {"42", "Van", type, "861234", "13800000001", "7"};
}

// Counts exact matches of key in the menu. Present keys must count exactly 1, which also catches a
// key listed twice, and absent keys must count 0.
size_t countOf(const std::vector<std::string>& keys, const std::string& key) {
  return static_cast<size_t>(std::count(keys.begin(), keys.end(), key));
}

// Checks the whole vocabulary size and key uniqueness, then spot-checks entries across logged,
// unlogged, platform-less and NX-only commands.
TEST(CommandVocabulary, HoldsEveryKeyOnceWithItsTitleAndPlatformCommand) {
  const auto& all = commandVocabulary();
  EXPECT_EQ(all.size(), 73u);
  std::set<std::string_view> keys;
  // set::insert reports false for a key already seen, so any repeated key fails here and streams
  // the offending command.
  for (const auto& c : all) EXPECT_TRUE(keys.insert(c.key).second) << c;
  struct Case {
    const char* key;
    const char* title;
    const char* platform;  // nullptr: none
    bool logged;
  } cases[] = {
      {"adm", "Set_Master_number", "S7101", true},
      {"adm%@,", "Delete_Master_number", "S7101|", true},
      {"sos,,", "Delete_SOS_number", "S7102||", true},
      {"SOS", "Search_SOS_number", nullptr, true},
      {"sos%@", "SOS_alarm", "S7109SOS", true},
      {"nostockade", "Delete_GEO_Fence", "S21|---", true},
      {"run", "Move_upload_frequency", "S7122", true},
      {"accoff", "ACC_OFF", "S7125|", true},
      {"pw,", "reg", nullptr, false},
      {"GPS_uplaod", "timing_upload", "330S715", false},
      {"adm_NX", "Set_Master_number", nullptr, false},
      {"reboot_NX", "Restore_factory_settings", nullptr, false},
  };
  // For each case the lookup must succeed, the title must match, the platform command must be
  // present exactly when the case gives one, and the logged flag must agree.
  for (const auto& c : cases) {
    const TrackerCommand* found = findTrackerCommand(c.key);
    // ASSERT ends the test on a missing key, so the dereference on the following lines never sees
    // null.
    ASSERT_NE(found, nullptr) << c.key;
    EXPECT_EQ(found->titleKey, c.title) << c.key;
    EXPECT_EQ(found->platformCommand.has_value(), c.platform != nullptr) << c.key;
    if (c.platform) {
      EXPECT_EQ(*found->platformCommand, c.platform) << c.key;
    }
    EXPECT_EQ(found->logged, c.logged) << c.key;
  }
  // Lookup is exact and case-sensitive: "sos" is absent although "sos," and "SOS" exist, and "Adm"
  // is absent although "adm" exists.
  EXPECT_EQ(findTrackerCommand("sos"), nullptr);
  EXPECT_EQ(findTrackerCommand("Adm"), nullptr);
  // The log shows the titles of the first 49 keys and nothing else.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& c) { return c.logged; }), 49);
}

// Each case gives the exact row count plus keys that must appear once and keys that must not
// appear, for every device type code on both paths and both menu kinds.
TEST(CommandMenus, EveryTypeKindAndPathListsItsKeys) {
  struct Case {
    const char* what;
    CommandDevice device;
    MenuKind kind;
    size_t rows;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"person Common SMS", smsRecord("1"), MenuKind::Common, 14, {"SOS", "123", "SLP", "run"}, {}},
      {"person Common platform", platformRecord("1"), MenuKind::Common, 9, {"run"}, {"SOS", "SLP"}},
      {"person General SMS", smsRecord("1"), MenuKind::General, 15, {"gprs", "t", "notn"}, {}},
      {"person General platform (never filtered)",
       platformRecord("1"),
       MenuKind::General,
       9,
       {"pwd", "301"},
       {"gprs"}},
      {"car Common SMS", smsRecord("2"), MenuKind::Common, 18, {"SOS", "SLP", "SLP,"}, {}},
      {"car Common platform",
       platformRecord("2"),
       MenuKind::Common,
       13,
       {"111", "stop"},
       {"SOS", "123", "where", "SLP", "SLP,"}},
      {"car General SMS", smsRecord("2"), MenuKind::General, 16, {"apn", "PARAM2"}, {}},
      {"car General platform",
       platformRecord("2"),
       MenuKind::General,
       13,
       {"format"},
       {"apn", "PARAM1"}},
      {"OBD Common SMS", smsRecord("3"), MenuKind::Common, 24, {"SOS", "DC", "DO"}, {}},
      {"OBD Common platform (no doors)",
       platformRecord("3"),
       MenuKind::Common,
       19,
       {"stockade"},
       {"SOS", "123", "where", "DC", "DO"}},
      {"OBD General SMS", smsRecord("3"), MenuKind::General, 21, {"gprs", "almcall", "STATUS"}, {}},
      {"OBD General platform",
       platformRecord("3"),
       MenuKind::General,
       18,
       {"acclt"},
       {"gprs", "almcall", "STATUS"}},
      {"NX Common", smsRecord("5"), MenuKind::Common, 7, {"adm_NX", "spd0_NX"}, {"adm"}},
      {"NX General", smsRecord("5"), MenuKind::General, 9, {"check_NX"}, {}},
      {"type 7", smsRecord("7"), MenuKind::Common, 0, {}, {}},
      {"type 0", smsRecord("0"), MenuKind::General, 0, {}, {}},
      {"type not a number", smsRecord("car"), MenuKind::Common, 0, {}, {}},
      {"type with a leading blank reads as its number",
       smsRecord(" 2"),
       MenuKind::Common,
       18,
       {},
       {}},
      {"no record", {}, MenuKind::Common, 0, {}, {}},
  };
  // Besides the listed checks, every key a menu returns must resolve in the vocabulary, so no menu
  // can list an unknown key.
  for (const auto& c : cases) {
    auto keys = commandMenu(c.device, c.kind);
    EXPECT_EQ(keys.size(), c.rows) << c.what;
    for (const auto& k : c.present) EXPECT_EQ(countOf(keys, k), 1u) << c.what << ": " << k;
    for (const auto& k : c.absent) EXPECT_EQ(countOf(keys, k), 0u) << c.what << ": " << k;
    for (const auto& k : keys) EXPECT_NE(findTrackerCommand(k), nullptr) << c.what << ": " << k;
  }
}

// In the car Common SMS menu, "SOS" must appear once (the earlier table checks the count) and
// directly follow the SOS deletion key "sos,,".
TEST(CommandMenus, TheCarCommonMenuShowsSOSOnceAfterTheSOSDeletion) {
  auto keys = commandMenu(smsRecord("2"), MenuKind::Common);
  auto at = std::find(keys.begin(), keys.end(), "SOS");
  ASSERT_NE(at, keys.end());
  EXPECT_EQ(*(at - 1), "sos,,");
}

// Type code "4" yields the same eight keys, in this exact order, on both paths and in both menu
// kinds.
TEST(CommandMenus, LongStandbyShowsTheSameEightRowsInBothMenusAndPaths) {
  const std::vector<std::string> expected{"adm",     "adm%@,",       "GPS_workTime", "GPS_ON",
                                          "GPS_OFF", "GPS_interval", "GPS_uplaod",   "format"};
  for (const auto& device : {smsRecord("4"), platformRecord("4")})
    for (MenuKind kind : {MenuKind::Common, MenuKind::General})
      EXPECT_EQ(commandMenu(device, kind), expected);
}

// commandTitleKey replaces the vocabulary title of "run" only for a person device in the Common
// menu. The other combinations, and "stop" even for person Common, keep their vocabulary titles.
TEST(CommandMenus, OnlyThePersonCommonMenuRetitlesRun) {
  struct Case {
    DeviceType type;
    MenuKind kind;
    const char* title;
  } cases[] = {
      {DeviceType::Person, MenuKind::Common, "upload_frequency"},
      {DeviceType::Person, MenuKind::General, "Move_upload_frequency"},
      {DeviceType::Car, MenuKind::Common, "Move_upload_frequency"},
  };
  for (const auto& c : cases) EXPECT_EQ(commandTitleKey("run", c.type, c.kind), c.title);
  EXPECT_EQ(commandTitleKey("stop", DeviceType::Person, MenuKind::Common), "Rest_upload_frequency");
}

// The path follows the record length. Empty and "0" give the Common kind, and "1" and "2" give
// General. Of the type codes, "5" maps to Nx, while "6" and a negative code map to None.
TEST(CommandRecord, LengthChoosesThePathAndTextsReadAsNumbers) {
  EXPECT_FALSE(usesPlatformPath(smsRecord("2")));
  EXPECT_TRUE(usesPlatformPath(platformRecord("2")));
  EXPECT_EQ(menuKindOf(""), MenuKind::Common);
  EXPECT_EQ(menuKindOf("0"), MenuKind::Common);
  EXPECT_EQ(menuKindOf("1"), MenuKind::General);
  EXPECT_EQ(menuKindOf("2"), MenuKind::General);
  EXPECT_EQ(deviceTypeOfCode("5"), DeviceType::Nx);
  EXPECT_EQ(deviceTypeOfCode("6"), DeviceType::None);
  EXPECT_EQ(deviceTypeOfCode("-1"), DeviceType::None);
}

}  // namespace
}  // namespace tracker
