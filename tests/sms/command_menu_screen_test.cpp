// The tracker command menu's screen, as the tracker list opens it and as the catalogue hands it a
// record.

#include <gtest/gtest.h>

#include "commands/command_menu.h"
#include "platform/ui/storyboard.h"
#include "sms/sms_device_command_view_controller.h"
#include "sms/sms_support.h"

namespace tracker::sms_test {
namespace {

using test::Harness;

// Six fields; the CommandRecord test shows that a record of this length takes the platform path.
CommandDevice platformRecord(const std::string& type) {
  return {"42", "Van", type, "861234", "13800000001", "7"};
}

// The menu screen as the tracker menu opens it.
TEST(CommandMenuScreen, ShowsTheTitlesOfItsKindAndATappedRowStaysSelected) {
  struct Case {
    const char* what;
    // Tracker type row picked in the add-tracker script; the case names read 1 as car and 0 as
    // person.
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
  // Each case starts fresh, adds a tracker of its type, opens the chosen menu from row 0, and
  // checks the row count and title.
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
    // Scrolls to the last row, for example 17 of car Common's 18, so titles lower down appear in
    // the dump.
    ASSERT_TRUE(h.run("scroll " + std::to_string(c.rows - 1)).ok) << c.what;
    for (const auto& text : c.shown) EXPECT_TRUE(h.dumpContains(text)) << c.what << ": " << text;
    ASSERT_TRUE(h.run("row " + std::to_string(c.tapped)).ok) << c.what;
    // Tapping a row that asks for input keeps the same menu on top instead of pushing a screen.
    EXPECT_EQ(shown<SMSDeviceCommandViewController>(), menu) << c.what;
    EXPECT_EQ(menu->tableView().indexPathForSelectedRow(), (platform::IndexPath{0, c.tapped}));
    // Cancelling the prompt must keep the selection and write no log row.
    ASSERT_TRUE(h.run(std::string("alert ") + c.cancel).ok) << c.what;
    EXPECT_EQ(menu->tableView().indexPathForSelectedRow(), (platform::IndexPath{0, c.tapped}));
    EXPECT_TRUE(tableRows("log").empty()) << c.what;
    ASSERT_TRUE(h.run("back").ok);
    EXPECT_TRUE(h.dumpContains("> SMSDeviceViewController")) << c.what;
  }
}

// Builds the menu straight from the storyboard with only a device set, so no kind is handed over.
TEST(CommandMenuScreen, WithoutAKindHandedOverShowsTheCommonMenu) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.started().ok());
  auto graph = platform::Storyboard::load("sms");
  ASSERT_TRUE(graph.ok()) << graph.message();
  auto menu = std::dynamic_pointer_cast<SMSDeviceCommandViewController>(
      graph.value()->instantiateViewController("SMSDeviceCommandViewController"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->setValue("device", platformRecord("2")));
  // Loading the view is what fills commandList, the title, httpDictionary and timeZoneList.
  menu->view();
  EXPECT_EQ(menu->commandList, commandMenu(platformRecord("2"), MenuKind::Common));
  auto* title = dynamic_cast<platform::Label*>(menu->navigationItem().titleView().get());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Common");
  // Keys with a platform command map to it; "SOS" has none, so it has no entry.
  EXPECT_EQ(menu->httpDictionary.at("sos,,"), "S7102||");
  EXPECT_EQ(menu->httpDictionary.count("SOS"), 0u);
  // 25 zones from "-12" to "12", with "0" at index 12.
  EXPECT_EQ(menu->timeZoneList.size(), 25u);
  EXPECT_EQ(menu->timeZoneList.front(), "-12");
  EXPECT_EQ(menu->timeZoneList[12], "0");
  EXPECT_EQ(menu->timeZoneList.back(), "12");
}

}  // namespace
}  // namespace tracker::sms_test
