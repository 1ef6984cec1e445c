// The OBD screens against the demo platform: its summary, a day's trips and a trip's replay.

#include <gtest/gtest.h>

#include <string>

#include "control/device_obd_check_view_controller.h"
#include "control/device_obd_view_controller.h"
#include "platform/ui/window.h"
#include "signin/home_fixture.h"
#include "store/config.h"

namespace tracker::test {
namespace {

class ObdDemoTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    start();
    SignedIn s;
    s.selected = 103;
    s.selectedName = "OBD Van 03";
    signIn(s);
    run("tap \"OBD\"\nwait 1");
  }
  // Null when nothing is presented over the main tab bar or the presented controller is not a
  // navigation controller.
  platform::NavigationController* stack() {
    auto* tabs = mainTabBar();
    return tabs ? dynamic_cast<platform::NavigationController*>(tabs->presentedViewController())
                : nullptr;
  }
  // The summary is the stack's root, so it is read from the front even after a trip or category
  // screen has been pushed over it.
  DeviceOBDViewController* obd() {
    auto* nav = stack();
    return nav ? dynamic_cast<DeviceOBDViewController*>(nav->viewControllers().front().get())
               : nullptr;
  }
};

// Each test starts on the OBD summary of device 103, opened from the home menu against the demo
// platform after sign-in.
TEST_F(ObdDemoTest, ShowsTheSummaryAndReplaysATripOfToday) {
  DeviceOBDViewController* s = obd();
  ASSERT_NE(s, nullptr) << h().dump();
  EXPECT_EQ(s->uiLabel_Score()->text(), "85");
  EXPECT_EQ(s->uiLable_CurrentFault()->text(), "Current fault: P0301");
  EXPECT_EQ(s->values()[2]->text(), "2981.6");
  ASSERT_TRUE(s->list().has_value()) << h().dump();
  ASSERT_FALSE(s->list()->empty()) << h().dump();
  const std::string start = std::string((*s->list())[0].startTime());
  const std::string end = std::string((*s->list())[0].endTime());
  // rfind at position 0 is a prefix test, so the first trip must start on the demo's current day.
  EXPECT_EQ(start.rfind("2026/12/14 ", 0), 0u) << start;

  // The trip's span gives its points; the system map's playback opens with them.
  run("row uiTableView 0\nwait 1");
  ASSERT_EQ(stack()->viewControllers().size(), 2u) << h().dump();
  EXPECT_EQ(stack()->viewControllers().back()->sceneId(), "DeviceHistoryShowIOSViewController");
  const auto& points = Config::sharedInstance().listHistory();
  ASSERT_TRUE(points);
  ASSERT_FALSE(points->empty());
  // The whole trip, not only its first minute.
  EXPECT_GT(std::string(points->back().time().substr(0, 16)), start);
  // Every point must fall within the trip's span to the minute.
  for (const auto& point : *points) {
    const std::string at(point.time());
    EXPECT_GE(at.substr(0, 16), start) << at;
    EXPECT_LE(at.substr(0, 16), end) << at;
  }
}

TEST_F(ObdDemoTest, ShowsTheReadingsOfACategory) {
  ASSERT_NE(obd(), nullptr) << h().dump();
  run("tap \"Driving\"\nwait 1");
  // The category screen is pushed over the summary, so it is the stack's last controller.
  auto* readings =
      dynamic_cast<DeviceOBDCheckViewController*>(stack()->viewControllers().back().get());
  ASSERT_NE(readings, nullptr) << h().dump();
  ASSERT_EQ(readings->list().size(), 7u);
  EXPECT_EQ(readings->list()[0].name, "Speed");
  EXPECT_EQ(readings->list()[3], (OBDReading{"Engine running time", "5420s"}));
}

}  // namespace
}  // namespace tracker::test
