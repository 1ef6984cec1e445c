// The command vocabulary and the menus of every type, kind and path, and the menu screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/foundation/text_tables.h"
#include "platform/ui/storyboard.h"
#include "sms/command_device.h"
#include "sms/sms_device_command_view_controller.h"
#include "sms/sms_support.h"

namespace tracker::sms_test {
namespace {

using test::Harness;

// Five fields; usesPlatformPath is false for this length.
CommandDevice smsRecord(const std::string& type) {
  return {"1", "Van", type, "861234", "13800000001"};
}
// Six fields, the last being "7"; this length takes the platform path.
CommandDevice platformRecord(const std::string& type) {
  return {"42", "Van", type, "861234", "13800000001", "7"};
}

// 1 means the key appears once and 0 means it is missing; a key listed twice would give 2 and
// fail.
size_t countOf(const std::vector<std::string>& keys, const std::string& key) {
  return static_cast<size_t>(std::count(keys.begin(), keys.end(), key));
}

// 73 entries, no key twice: insert returns false on a repeat, which fails and prints that command.
TEST(CommandVocabulary, HoldsEveryKeyOnceWithItsTitleAndPlatformCommand) {
  const auto& all = commandVocabulary();
  EXPECT_EQ(all.size(), 73u);
  std::set<std::string_view> keys;
  for (const auto& c : all) EXPECT_TRUE(keys.insert(c.key).second) << c;
  struct Case {
    const char* key;
    const char* title;
    const char* platform;  // nullptr: none
    // Whether the key's title may appear in the Records log.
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
  // Every listed key must be found, with the same title, the same presence of a platform command
  // and the same logged flag.
  for (const auto& c : cases) {
    const TrackerCommand* found = findCommand(c.key);
    ASSERT_NE(found, nullptr) << c.key;
    EXPECT_EQ(found->titleKey, c.title) << c.key;
    EXPECT_EQ(found->platformCommand.has_value(), c.platform != nullptr) << c.key;
    if (c.platform) {
      EXPECT_EQ(*found->platformCommand, c.platform) << c.key;
    }
    EXPECT_EQ(found->logged, c.logged) << c.key;
  }
  // Lookup is exact and case-sensitive: "sos" and "Adm" miss, even though "sos,," and "adm" are
  // keys.
  EXPECT_EQ(findCommand("sos"), nullptr);
  EXPECT_EQ(findCommand("Adm"), nullptr);
  // The log shows the titles of the first 49 keys and nothing else.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& c) { return c.logged; }), 49);
  // "SLP," maps to its title; "S21" and "GPS_ON" give an empty key, which Records shows as an
  // empty title.
  EXPECT_EQ(logTitleKey("SLP,"), "Disable_sleep");
  EXPECT_EQ(logTitleKey("S21"), "");
  EXPECT_EQ(logTitleKey("GPS_ON"), "");
}

// Codes "1", "2", "3" and "5" give the person, car, OBD and NX menus; "0", "7", text, or an empty
// record give none, and " 2" reads as 2.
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
  for (const auto& c : cases) {
    auto keys = commandMenu(c.device, c.kind);
    EXPECT_EQ(keys.size(), c.rows) << c.what;
    for (const auto& k : c.present) EXPECT_EQ(countOf(keys, k), 1u) << c.what << ": " << k;
    for (const auto& k : c.absent) EXPECT_EQ(countOf(keys, k), 0u) << c.what << ": " << k;
    // Every key a menu lists must exist in the vocabulary.
    for (const auto& k : keys) EXPECT_NE(findCommand(k), nullptr) << c.what << ": " << k;
  }
}

// In the car Common SMS menu, "SOS" follows directly after "sos,,".
TEST(CommandMenus, TheCarCommonMenuShowsSOSOnceAfterTheSOSDeletion) {
  auto keys = commandMenu(smsRecord("2"), MenuKind::Common);
  auto at = std::find(keys.begin(), keys.end(), "SOS");
  ASSERT_NE(at, keys.end());
  EXPECT_EQ(*(at - 1), "sos,,");
}

// Type "4" gives the same eight keys, in this order, whatever the kind or path.
TEST(CommandMenus, LongStandbyShowsTheSameEightRowsInBothMenusAndPaths) {
  const std::vector<std::string> expected{"adm",     "adm%@,",       "GPS_workTime", "GPS_ON",
                                          "GPS_OFF", "GPS_interval", "GPS_uplaod",   "format"};
  for (const auto& device : {smsRecord("4"), platformRecord("4")})
    for (MenuKind kind : {MenuKind::Common, MenuKind::General})
      EXPECT_EQ(commandMenu(device, kind), expected);
}

// "run" is retitled only in the person Common menu; "stop" there reads "Rest_upload_frequency".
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

// A five-field record uses SMS and a six-field one the platform; "" and "0" give Common, "1" and
// "2" General; codes outside the known types, such as "6" or "-1", give None.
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

// The menu screen as the tracker menu opens it.
TEST(CommandMenuScreen, ShowsTheTitlesOfItsKindAndATappedRowStaysSelected) {
  struct Case {
    const char* what;
    int typeRow;
    const char* button;
    const char* title;
    size_t rows;
    std::vector<std::string> shown;
    int tapped;          // a row whose command asks for input
    const char* cancel;  // the cancel button of what it shows
  } cases[] = {
      {"car Common", 1, "uiButton_CommonCommands", "Common", 18, {"\"Disable_sleep\""}, 0, "1"},
      {"car General",
       1,
       "uiButton_OrdinaryCommands",
       "General",
       16,
       {"\"Check_other_parameter\""},
       1,
       "0"},
      {"person Common",
       0,
       "uiButton_CommonCommands",
       "Common",
       14,
       {"\"upload_frequency\""},
       0,
       "1"},
  };
  // For each case, a fresh harness adds a tracker of that type and opens the chosen menu from the
  // tracker's row.
  for (const auto& c : cases) {
    Harness h({.language = "keys"});
    ASSERT_TRUE(h.run(openHomeScript() + addTrackerScript("Van", "861234", "138", c.typeRow) +
                      "row 0\ntap " + c.button)
                    .ok)
        << c.what;
    auto* menu = shown<SMSDeviceCommandViewController>();
    ASSERT_NE(menu, nullptr) << c.what << "\n" << h.dump();
    EXPECT_EQ(menu->commandList.size(), c.rows) << c.what;
    EXPECT_TRUE(h.dumpContains(std::string("nav bar  title \"") + c.title + "\"")) << c.what;
    // Scrolling to the last row brings titles near the end, such as "Check_other_parameter", into
    // the dump.
    ASSERT_TRUE(h.run("scroll " + std::to_string(c.rows - 1)).ok) << c.what;
    for (const auto& text : c.shown) EXPECT_TRUE(h.dumpContains(text)) << c.what << ": " << text;
    // The tapped row's command asks for input, so the menu stays on top and keeps the row
    // selected.
    ASSERT_TRUE(h.run("row " + std::to_string(c.tapped)).ok) << c.what;
    EXPECT_EQ(shown<SMSDeviceCommandViewController>(), menu) << c.what;
    EXPECT_EQ(menu->tableView().indexPathForSelectedRow(), (platform::IndexPath{0, c.tapped}));
    // Dismissing with the cancel button leaves the selection and writes nothing to the "log"
    // table.
    ASSERT_TRUE(h.run(std::string("alert ") + c.cancel).ok) << c.what;
    EXPECT_EQ(menu->tableView().indexPathForSelectedRow(), (platform::IndexPath{0, c.tapped}));
    EXPECT_TRUE(tableRows("log").empty()) << c.what;
    ASSERT_TRUE(h.run("back").ok);
    EXPECT_TRUE(h.dumpContains("> SMSDeviceViewController")) << c.what;
  }
}

// Gets the menu from the "sms" storyboard with only a platform car record set, so the screen must
// fall back to Common.
TEST(CommandMenuScreen, WithoutAKindHandedOverShowsTheCommonMenu) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.started().ok());
  auto graph = platform::Storyboard::load("sms");
  ASSERT_TRUE(graph.ok()) << graph.message();
  auto menu = std::dynamic_pointer_cast<SMSDeviceCommandViewController>(
      graph.value()->instantiateViewController("SMSDeviceCommandViewController"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->setValue("device", platformRecord("2")));
  menu->view();
  // Calling view() is what loads the lists; the result matches the 13-row platform car Common
  // menu.
  EXPECT_EQ(menu->commandList, commandMenu(platformRecord("2"), MenuKind::Common));
  auto* title = dynamic_cast<platform::Label*>(menu->navigationItem().titleView().get());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Common");
  // "sos,," carries its platform command, while "SOS", which has none, has no entry.
  EXPECT_EQ(menu->httpDictionary.at("sos,,"), "S7102||");
  EXPECT_EQ(menu->httpDictionary.count("SOS"), 0u);
  // One entry per whole hour from -12 to 12 gives 25, and "0" falls at index 12.
  EXPECT_EQ(menu->timeZoneList.size(), 25u);
  EXPECT_EQ(menu->timeZoneList.front(), "-12");
  EXPECT_EQ(menu->timeZoneList[12], "0");
  EXPECT_EQ(menu->timeZoneList.back(), "12");
}

}  // namespace
}  // namespace tracker::sms_test
