// The geofence screens end to end against the demo platform: a fence made with the picker around
// the device, listed, edited and deleted.

#include <gtest/gtest.h>

#include <string>

#include "map/device_zone_point_screen.h"
#include "map/device_zone_rules.h"
#include "platform/ui/containers.h"
#include "signin/home_fixture.h"

namespace tracker::test {
namespace {

using ZoneDemoTest = HomeTest;

TEST_F(ZoneDemoTest, GeofenceMadeAroundTheDeviceIsListedEditedAndDeleted) {
  // Runs the whole flow once per map back-end, 2 then 1; each pass starts and signs in afresh, so
  // nothing from the first pass carries into the second.
  for (int mapType : {2, 1}) {
    SCOPED_TRACE(mapType);
    start();
    signIn({.mapType = mapType});
    run("wait 0.5\ntap uiButton_Electronic\nwait 0.5");
    // The demo device has no fence yet.
    EXPECT_TRUE(h().dumpContains("toast: \"No results.\"")) << h().dump();
    // This is an assert because every later check assumes an empty list: the new fence must land
    // in row 0, and the rename must find no row 1.
    ASSERT_TRUE(h().dumpContains("uiTableView  0 rows")) << h().dump();

    run("tap nav.right\ntype uiTextField_Name Depot\nshow\ntap 5\nwait 0.5");
    auto* tabs = mainTabBar();
    auto* nav = dynamic_cast<platform::NavigationController*>(tabs->presentedViewController());
    ASSERT_NE(nav, nullptr);
    // Three screens on the presented stack means the picker is on top, at index 2, above the list
    // and the form.
    ASSERT_EQ(nav->viewControllers().size(), 3u) << h().dump();
    auto* picker = dynamic_cast<DeviceZonePointScreen*>(nav->viewControllers()[2].get());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isLocationCar());
    // The device's position is read from the picker, so the expectations below follow wherever the
    // demo device is.
    const platform::Coordinate device = picker->locationCar();
    // A slider value of 3 gives 300 m, which the form's radius field must show after the
    // hand-back.
    run("slide uiSlider 3\ntap nav.right");
    EXPECT_TRUE(h().dumpContains("uiTextField_Lat  text \"" + sixDecimals(device.latitude)))
        << h().dump();
    EXPECT_TRUE(h().dumpContains("uiTextField_Radius  text \"300\""));
    run("tap nav.right\nwait 0.5");
    EXPECT_TRUE(h().dumpContains("toast: \"Saved\"")) << h().dump();
    // The saved row lists longitude before latitude, each with six decimals.
    EXPECT_TRUE(h().dumpContains("row 0: \"Depot\" \"Lng:" + sixDecimals(device.longitude) +
                                 "  Lat:" + sixDecimals(device.latitude) + "  Radius:300\""))
        << h().dump();

    // Renamed: the platform replaces it rather than adding one.
    run("row 0\ntype uiTextField_Name Yard\ntap nav.right\nwait 0.5");
    EXPECT_TRUE(h().dumpContains("row 0: \"Yard\"")) << h().dump();
    EXPECT_FALSE(h().dumpContains("row 1:"));

    // A long press on row 0 asks the delete question, and alert button 0 confirms it.
    run("longpress 0\nalert 0\nwait 0.5");
    EXPECT_TRUE(h().dumpContains("toast: \"Deleted\"")) << h().dump();
    EXPECT_TRUE(h().dumpContains("uiTableView  0 rows"));
    run("tap nav.left\nwait 0.5");
  }
}

}  // namespace
}  // namespace tracker::test
