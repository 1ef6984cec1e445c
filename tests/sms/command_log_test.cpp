// The "Records" screen: one serial number's log rows, newest first.

#include <gtest/gtest.h>

#include "sms/sms_device_command_view_controller.h"
#include "sms/sms_support.h"

namespace tracker::sms_test {
namespace {

using test::Harness;

// One row written to the command log, with the serial number, time text, type and command.
struct LogRow {
  std::string serial, time, type, command;
};

// In the third case, the 08:59 row is written last yet shown first, and the "other" serial is left
// out; order follows write order, not the time text.
TEST(CommandLog, ListsOneSerialsRowsNewestFirstById) {
  struct Case {
    const char* what;
    std::vector<LogRow> rows;        // in the order written
    std::vector<std::string> shown;  // (title key, time) pairs flattened, top row first
  } cases[] = {
      {"no commands sent", {{"other", "2026/12/14 08:00:00", "SMS", "111"}}, {}},
      {"two rows in the same second: the later first",
       {{"861234", "2026/12/14 08:00:00", "SMS", "111"},
        {"861234", "2026/12/14 08:00:00", "SMS", "000"}},
       {"DimARM", "2026/12/14 08:00:00", "ARM", "2026/12/14 08:00:00"}},
      {"SMS and platform rows together, by id not by time text",
       {{"861234", "2026/12/14 09:00:00", "HTTP", "666"},
        {"other", "2026/12/14 09:30:00", "SMS", "555"},
        {"861234", "2026/12/14 08:59:00", "SMS", "SLP,"}},
       {"Disable_sleep", "2026/12/14 08:59:00", "Oil_on", "2026/12/14 09:00:00"}},
      {"a code of a sub-screen shows an empty title",
       {{"861234", "2026/12/14 08:00:00", "HTTP", "S21"}},
       {"", "2026/12/14 08:00:00"}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh harness; the "keys" language makes labels show title keys such as
    // "DimARM".
    Harness h({.language = "keys"});
    ASSERT_TRUE(h.run(openHomeScript() + addTrackerScript("Van", "861234", "138", 1)).ok);
    // Rows are added after the tracker, in case order, which decides their ids.
    for (const auto& r : c.rows) addLogRow(r.serial, r.time, r.type, r.command);
    // Row 0 is the tracker just added; History opens its Records screen.
    ASSERT_TRUE(h.run("row 0\ntap uiButton_History").ok) << c.what;
    auto* log = shown<SMSDeviceLogViewController>();
    ASSERT_NE(log, nullptr) << c.what << "\n" << h.dump();
    EXPECT_TRUE(h.dumpContains("nav bar  title \"Records\"")) << c.what;
    std::vector<std::string> seen;
    auto& table = log->tableView();
    // Reads cells through the table itself, so rows not drawn in the dump still count.
    for (int row = 0; row < table.numberOfRows(0); ++row) {
      auto cell = std::dynamic_pointer_cast<SMSDeviceLogCell>(table.cellForRow({0, row}));
      ASSERT_NE(cell, nullptr) << c.what;
      seen.push_back(cell->uiLabel_Name->text());
      seen.push_back(cell->uiLabel_TIme->text());
    }
    EXPECT_EQ(seen, c.shown) << c.what << "\n" << h.dump();
    // Back must return to the tracker menu.
    ASSERT_TRUE(h.run("back").ok);
    EXPECT_TRUE(h.dumpContains("> SMSDeviceViewController")) << c.what;
  }
}

}  // namespace
}  // namespace tracker::sms_test
