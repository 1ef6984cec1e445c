// The home menu's "History" against the demo platform: the day's track found, handed over and
// replayed on each map back-end.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "map/device_history_show_ios_view_controller.h"
#include "map/device_history_show_view_controller.h"
#include "map/device_history_view_controller.h"
#include "platform/ui/containers.h"
#include "signin/home_fixture.h"

namespace tracker::test {
namespace {

class HistoryDemoTest : public HomeTest {
 protected:
  platform::NavigationController* stack() {
    auto* tabs = mainTabBar();
    return tabs ? dynamic_cast<platform::NavigationController*>(tabs->presentedViewController())
                : nullptr;
  }
};

TEST_F(HistoryDemoTest, TodaysTrackReplaysOnEachBackend) {
  for (int mapType : {2, 1}) {
    SCOPED_TRACE(mapType);
    start();
    signIn({.mapType = mapType});
    run("wait 0.5");
    run("tap uiButton_History\ntap uiButton_Search\nwait 1");
    ASSERT_NE(stack(), nullptr) << h().dump();
    ASSERT_EQ(stack()->viewControllers().size(), 2u) << h().dump();
    auto* playback =
        dynamic_cast<DeviceHistoryShowScreen*>(stack()->viewControllers().back().get());
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(dynamic_cast<DeviceHistoryShowIOSViewController*>(playback) != nullptr, mapType == 1);
    // The shuttle drove from midnight to now (08:00 at the fleet's zone): every point is on
    // the line, and the marker steps along it.
    const size_t points = playback->listHistory().size();
    EXPECT_GT(points, 100u);
    ASSERT_NE(playback->trackLine(), nullptr);
    EXPECT_EQ(playback->trackLine()->coordinates().size(), points);
    EXPECT_TRUE(h().dumpContains("overlay 1: " + std::to_string(points) + " points")) << h().dump();
    run("tap uiButton_Play\nslide uiSlider_Speed 100\nwait 1");
    EXPECT_GE(playback->index(), 40);
    EXPECT_TRUE(h().dumpContains("Shuttle 01  ")) << h().dump();
    const std::string shot = (h().dataDir() / "playback.png").string();
    run("shot " + shot);
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    run("back\nback");
    EXPECT_EQ(stack(), nullptr);
  }
}

}  // namespace
}  // namespace tracker::test
