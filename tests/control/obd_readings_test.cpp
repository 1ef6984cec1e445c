// The OBD readings screen: the rows of each category, in order, with their units.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control/obd_fixture.h"
#include "platform/ui/render.h"
#include "platform/ui/user_actions.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker::test {
namespace {

// One successful reply serves every category: most values are strings, one is a number and one is
// null, so the expected rows show how each is displayed, e.g. "13.8" with a unit appended as
// "13.8V", and a missing or null value as an empty text.
constexpr const char* kReadings =
    R"({"state":0,"dpdy":"13.8","sw":88,"zs":"1850","cs":"35","zdcs":"96","jscs":"3",)"
    R"("fdjqd":"5420","gzdjl":"0","ryyw":"62","dshyl":"120","pjyh":"8.5","zhyl":"2981.6",)"
    R"("dchyl":"950","zlc":"35210.4","dclc":"11.2","xslc":"18800","rqdsj":"3","bglyh":"7.9",)"
    R"("dcjssj":"1260","dcdssj":"180","yjjgz":"P0171","wjjgz":null,"isNormal":"0",)"
    R"("pidInfo":"P0301 misfire"})";

using Rows = std::vector<std::pair<std::string, std::string>>;

class ObdReadingsTest : public ObdTest {
 protected:
  // Opens the OBD screen (texts shown as their keys) and pushes the readings screen with
  // "viewType" as it stands, as a control without a category of its own would.
  DeviceOBDCheckViewController* openReadings(long long viewType, const std::string& reply) {
    // Planned with replyAlways so every readings request gets this reply, not only the first.
    service_->replyAlways("GetCarNewOBDDetail", reply);
    shell::SessionSetup setup;
    // With the "keys" language each row's name is its text key, which the expected rows compare
    // against.
    setup.language = "keys";
    open(2, setup);
    if (!obd()) return nullptr;
    // Written after the summary opens and before the push, so the readings screen reads this value
    // when it loads rather than one set by a category control.
    prefs::writeInteger(keys::kViewType, viewType);
    auto screen = obd()->storyboard()->instantiateViewController("DeviceOBDCheckViewController");
    obdStack()->pushViewController(screen, false);
    // Delivers the reply to the readings screen's request without moving the clock.
    settle();
    return dynamic_cast<DeviceOBDCheckViewController*>(top());
  }
  // Pairs in the order of list(), which is the order the table shows.
  static Rows rows(const DeviceOBDCheckViewController& screen) {
    Rows out;
    for (const OBDReading& r : screen.list()) out.emplace_back(r.name, r.value);
    return out;
  }
};

TEST_F(ObdReadingsTest, EachCategoryShowsItsRowsInOrderWithTheirUnits) {
  struct Case {
    long long viewType;
    Rows rows;
  };
  // Values 0 to 3 are the four categories; 4, 9 and -1 fall outside them and show no rows at all.
  const Case cases[] = {
      {0,
       {{"obd_battery_voltage", "13.8V"},
        {"obd_water", "88°C"},
        {"obd_engine_speed", "1850"},
        {"obd_driving_distance_after_fault_lights", "0"},
        {"obd_fuel_level", "62%"},
        {"obd_control_module_voltage", ""},
        {"obd_resolved_failure_code", "P0171"},
        {"obd_Unresolved_failure_code", ""}}},
      {1,
       {{"obd_single_idle_fuel_consumption", "120ML"},
        {"obd_average_fuel_consumption", "8.5L"},
        {"obd_total_fuel_consumption", "2981.6L"},
        {"obd_one_way_fuel_consumption", "950ML"},
        {"obd_hunderd_fuel_under_the_current_speed", "7.9(l/100km)"}}},
      {2,
       {{"obd_total_mileage", "35210.4km"},
        {"obd_single_mileage", "11.2km"},
        {"obd_mileage_after_install", "18800km"}}},
      {3,
       {{"obd_speed", "35km/h"},
        {"obd_max_speed", "96km/h"},
        {"obd_hard_acceleration_times", "3"},
        {"obd_engine_running_time", "5420s"},
        {"obd_hot_start_time", "3s"},
        {"obd_singel_driving_time", "1260s"},
        {"obd_singel_idle_time", "180s"}}},
      {4, {}},
      {9, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    // The transport is dropped before the service is replaced, and open makes a new one, so each
    // case starts with no planned replies or counted requests left from the one before.
    transport_.reset();
    service_ = newService();
    DeviceOBDCheckViewController* s = openReadings(c.viewType, kReadings);
    ASSERT_NE(s, nullptr) << c.viewType;
    // The request carries only the selected device, 103.
    EXPECT_EQ(service_->lastParameters("GetCarNewOBDDetail"), "<DeviceID>103</DeviceID>");
    EXPECT_EQ(rows(*s), c.rows) << c.viewType;
    // The table's row count must match list(), so the data source shows exactly these rows.
    EXPECT_EQ(s->numberOfRows(*s->uiTableView(), 0), static_cast<int>(c.rows.size()));
  }
}

// Each category control opens its own readings, whichever was opened before it.
TEST_F(ObdReadingsTest, EachControlOpensItsCategory) {
  struct Case {
    const char* control;
    const char* firstRow;
    size_t rows;
  };
  // General comes twice, the second time after Mileage, so a category opened earlier cannot carry
  // over into a later one.
  const Case cases[] = {
      {"uiButton_Driving", "obd_speed", 7},
      {"uiButton_General", "obd_battery_voltage", 8},
      {"uiButton_Mileage", "obd_total_mileage", 3},
      {"uiButton_General", "obd_battery_voltage", 8},
      {"uiButton_Oil", "obd_single_idle_fuel_consumption", 5},
  };
  service_->replyAlways("GetCarNewOBDDetail", kReadings);
  shell::SessionSetup setup;
  setup.language = "keys";
  open(2, setup);
  ASSERT_NE(obd(), nullptr) << h().dump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    run(std::string("tap ") + c.control);
    settle();
    auto* readings = dynamic_cast<DeviceOBDCheckViewController*>(top());
    ASSERT_NE(readings, nullptr) << h().dump();
    const Rows shown = rows(*readings);
    EXPECT_EQ(shown.size(), c.rows);
    EXPECT_EQ(shown.empty() ? "" : shown.front().first, c.firstRow);
    // Going back to the summary before the next tap keeps each control's push on the same stack.
    run("back");
    settle();
  }
}

TEST_F(ObdReadingsTest, RowsShowNameAndValueAndTheScreenLoadsOnce) {
  DeviceOBDCheckViewController* s = openReadings(2, kReadings);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(h().dumpContains("obd_mileage_after_install")) << h().dump();
  EXPECT_TRUE(h().dumpContains("18800km")) << h().dump();
  // Thirty seconds with still one request shows the screen loads once and does not poll.
  run("wait 30");
  EXPECT_EQ(service_->requestsOf("GetCarNewOBDDetail"), 1);
  run("back");
  settle();
  EXPECT_EQ(top(), obd());
}

// A long value shrinks to fit its label rather than being cut; a short one keeps its size.
TEST_F(ObdReadingsTest, LongValuesShrinkToFitTheirLabels) {
  // Two values in category 0 are longer than ten characters and one is short.
  DeviceOBDCheckViewController* s = openReadings(
      0, R"({"state":0,"dpdy":"13.8","yjjgz":"P0301,P0420","wjjgz":"P0171,P0300,P0420"})");
  ASSERT_NE(s, nullptr);
  int longValues = 0;
  for (const platform::ShownView& shown : platform::walkShown(*s->view())) {
    auto* label = dynamic_cast<platform::Label*>(shown.view);
    if (!label || label->outletName() != "uiLabel_Value" || label->text().empty()) continue;
    SCOPED_TRACE(label->text());
    // fittedFont is the font the label draws with after shrinking; the text measured in it on one
    // clipped line must fit the label's width.
    const platform::Font font = label->fittedFont();
    EXPECT_LE(
        platform::measureText(label->text(), font, {0, 0}, platform::LineBreakMode::Clip, 1).width,
        label->bounds().width());
    // Values over ten characters are the ones expected to shrink; shorter ones must keep the
    // label's own font.
    if (label->text().size() > 10) {
      ++longValues;
    } else {
      EXPECT_EQ(font, label->font());
    }
  }
  EXPECT_EQ(longValues, 2) << h().dump();
}

TEST_F(ObdReadingsTest, FailedRepliesToastAndUnreadableOnesChangeNothing) {
  struct Case {
    const char* reply;
    const char* toast;  // nullptr: none
  };
  // A state of 2002 toasts "no_result"; a state of 1 or no state at all toasts "getdataerror" even
  // with a value present; an unreadable or empty reply shows no toast. Every case leaves the list
  // empty.
  const Case cases[] = {
      {R"({"state":2002})", "no_result"},
      {R"({"state":1,"zlc":"1"})", "getdataerror"},
      {R"({"zlc":"1"})", "getdataerror"},
      {"not json", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    transport_.reset();
    service_ = newService();
    DeviceOBDCheckViewController* s = openReadings(2, c.reply);
    ASSERT_NE(s, nullptr) << c.reply;
    EXPECT_TRUE(s->list().empty()) << c.reply;
    platform::Toast* toast = platform::Toast::current();
    if (!c.toast) {
      EXPECT_EQ(toast, nullptr) << c.reply;
      continue;
    }
    ASSERT_NE(toast, nullptr) << c.reply;
    EXPECT_EQ(toast->text(), c.toast) << c.reply;
    // The toast stands 50 points above the bottom.
    EXPECT_EQ(toast->pointsAboveBottom(), 50) << c.reply;
  }
}

}  // namespace
}  // namespace tracker::test
