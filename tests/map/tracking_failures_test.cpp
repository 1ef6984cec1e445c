// Live tracking against a scripted platform: the exact requests and the replies that must change
// nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "map/device_tracking_ios_view_controller.h"
#include "map/device_tracking_view_controller.h"
#include "shell/map_commands.h"
#include "signin/home_fixture.h"
#include "support/service_peer.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

class TrackingPeerTest : public HomeTest {
 protected:
  // Signs in against the peer on `mapType` and opens the tracking screen; the peer answers the
  // home screen's status request first and then `firstPosition`.
  void open(int mapType, const std::string& firstPosition) {
    start();
    signInAt(peer_, {.mapType = mapType});
    // The home screen's status request comes back before the tracking screen opens.
    run("wait 0.5");
    peer_.answer(soapReply("GetTracking", firstPosition));
    home()->doTracking(nullptr);
    run("wait 0.5");
  }
  DeviceTrackingScreen* screen() {
    auto* tabs = mainTabBar();
    auto* nav = tabs
                    ? dynamic_cast<platform::NavigationController*>(tabs->presentedViewController())
                    : nullptr;
    return nav ? dynamic_cast<DeviceTrackingScreen*>(nav->viewControllers().front().get())
               : nullptr;
  }

  ServicePeer peer_;
};

TEST_F(TrackingPeerTest, KitAsksWithItsParametersAndSurvivesBadReplies) {
  open(2, R"({"state":1})");
  auto* s = screen();
  ASSERT_NE(s, nullptr) << h().dump();
  EXPECT_EQ(peer_.lastParameters("GetTracking"),
            "<DeviceID>101</DeviceID><Model>0</Model><TimeZones>8</TimeZones>"
            "<MapType>Baidu</MapType><Language>en</Language>");
  // A first reply with another state ends the first load and shows nothing.
  EXPECT_FALSE(s->fistLoad());
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  EXPECT_FALSE(s->isLocationCar());
  EXPECT_TRUE(s->map()->annotations().empty());
  EXPECT_EQ(peer_.requestsOf("GetAddressByLatlng"), 0);
  const platform::Coordinate centre = s->map()->centerCoordinate();

  // Not JSON, wrong types, a lost connection: nothing changes, and the next tick asks again.
  const char* bad[] = {"not json", R"({"state":0,"lat":{"x":1},"lng":"114"})",
                       R"({"state":"0","lat":"22.5","lng":"114","status":[1]})",
                       R"({"state":0,"lat":"95","lng":"114"})", R"([1,2])"};
  int asked = peer_.requestsOf("GetTracking");
  for (const char* reply : bad) {
    peer_.answer(soapReply("GetTracking", reply));
    run("wait 15");
    EXPECT_EQ(peer_.requestsOf("GetTracking"), ++asked) << reply;
    EXPECT_FALSE(s->isLocationCar()) << reply;
    EXPECT_TRUE(s->map()->annotations().empty()) << reply;
  }
  peer_.answer("");
  run("wait 15");
  EXPECT_EQ(peer_.requestsOf("GetTracking"), ++asked);
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);

  // A good reply later moves the marker but, the first load being over, not the map.
  peer_.answer(soapReply("GetTracking",
                         R"({"state":0,"lat":"22.6","lng":"114.1","status":"1-x","isGPS":1,)"
                         R"("positionTime":"t","speed":"50","course":"95"})"));
  peer_.answer(soapReply("GetAddressByLatlng", "Keyuan Road 1"));
  run("wait 15");
  ASSERT_TRUE(s->isLocationCar());
  EXPECT_EQ(s->map()->annotations().size(), 1u);
  EXPECT_EQ(s->map()->centerCoordinate(), centre);
  EXPECT_EQ(peer_.lastParameters("GetAddressByLatlng"),
            "<Lat>22.600000</Lat><Lng>114.099998</Lng><MapType>Baidu</MapType>"
            "<Language>en</Language>");
  EXPECT_TRUE(h().dumpContains("Shuttle 01:Keyuan Road 1")) << h().dump();
  std::string map;
  shell::appendMapDump(*s->map(), *s->view(), map);
  EXPECT_NE(map.find("picture driving_90, selected"), std::string::npos) << map;
}

TEST_F(TrackingPeerTest, SystemMapAsksForGoogleAndCentresOnTheFirstReply) {
  open(1, R"({"state":0,"lat":22.5,"lng":114.0,"status":"3","isGPS":0,"course":350})");
  auto* s = dynamic_cast<DeviceTrackingIOSViewController*>(screen());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(peer_.lastParameters("GetTracking"),
            "<DeviceID>101</DeviceID><Model>0</Model><TimeZones>8</TimeZones>"
            "<MapType>Google</MapType><Language>en</Language>");
  EXPECT_NEAR(s->map()->centerCoordinate().latitude, 22.5, 1e-9);
  EXPECT_NEAR(s->map()->centerCoordinate().longitude, 114.0, 1e-9);
  std::string map;
  shell::appendMapDump(*s->map(), *s->view(), map);
  EXPECT_NE(map.find("picture offline_0"), std::string::npos) << map;
  // The loading text until the address comes (the peer has no answer planned for it).
  EXPECT_TRUE(h().dumpContains("Shuttle 01:Loading")) << h().dump();
}

// The position is read in single precision, as the monitor reads it, and the live form of the
// details has no parking line, whatever the reply carries.
TEST_F(TrackingPeerTest, ThePositionIsAFloatAndTheDetailsHaveNoParkingLine) {
  struct Case {
    const char* name;
    int mapType;
  };
  for (const Case& c : {Case{"map kit", 2}, Case{"system map", 1}}) {
    SCOPED_TRACE(c.name);
    open(c.mapType,
         R"({"state":0,"lat":"22.123456","lng":114.123456,"status":"2","isGPS":1,)"
         R"("positionTime":"2026/12/14 16:00","speed":"0","course":"0","isStop":1,"stm":61})");
    auto* s = screen();
    ASSERT_NE(s, nullptr) << h().dump();
    EXPECT_EQ(peer_.lastParameters("GetAddressByLatlng"),
              std::string("<Lat>22.123455</Lat><Lng>114.123459</Lng><MapType>") +
                  (c.mapType == 1 ? "Google" : "Baidu") + "</MapType><Language>en</Language>");
    std::string map;
    shell::appendMapDump(*s->map(), *s->view(), map);
    // The details' lines, as the dump writes them: on one line.
    EXPECT_NE(map.find("2026/12/14 16:00\\nSpeed:0km/h\\nCourse:North\""), std::string::npos)
        << map;
    EXPECT_EQ(map.find("Parked"), std::string::npos) << map;
  }
}

// The follow button's way back to the free map fits the device and the user: a region with a zero
// delta fits the other delta, a single point the map's closest zoom, and without the user's
// position the map stays on the device.
TEST_F(TrackingPeerTest, BackToTheFreeMapFitsDeviceAndUserWhateverTheirSpan) {
  struct Case {
    const char* name;
    int mapType;
    platform::Coordinate device;
    std::optional<platform::Coordinate> user;
    platform::Coordinate centre;
    double longitudeSpan;  // of the region shown; 0: not checked
    double zoom;           // the camera's; 0: not checked
  };
  const Case cases[] = {
      {"due east, system map", 1, {22.5, 114.0}, {{22.5, 114.02}}, {22.5, 114.01}, 0.03, 0},
      {"due east, map kit", 2, {22.5, 114.0}, {{22.5, 114.02}}, {22.5, 114.01}, 0.03, 0},
      {"one point, system map: its minimum span",
       1,
       {22.5, 114.0},
       {{22.5, 114.0}},
       {22.5, 114.0},
       0,
       21},
      {"one point, map kit: level 19", 2, {22.5, 114.0}, {{22.5, 114.0}}, {22.5, 114.0}, 0, 19},
      {"user unknown, system map", 1, {-34.6, -58.4}, std::nullopt, {-34.6, -58.4}, 0, 0},
      {"user unknown, map kit", 2, {-34.6, -58.4}, std::nullopt, {-34.6, -58.4}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char position[160];
    std::snprintf(position, sizeof position, R"({"state":0,"lat":%.6f,"lng":%.6f,"course":90})",
                  c.device.latitude, c.device.longitude);
    open(c.mapType, position);
    auto* s = screen();
    ASSERT_NE(s, nullptr);
    if (c.user) {
      run("locate " + std::to_string(c.user->latitude) + " " + std::to_string(c.user->longitude));
    }
    run("wait 1\ntap uiButton_Tracking\nwait 1\ntap uiButton_Tracking\nwait 1");
    run("tap uiButton_Tracking\nwait 1");
    ASSERT_EQ(s->trackingType(), 0);
    const platform::CoordinateRegion shown = s->map()->region();
    EXPECT_NEAR(shown.center.latitude, c.centre.latitude, 1e-5);
    EXPECT_NEAR(shown.center.longitude, c.centre.longitude, 1e-5);
    if (c.longitudeSpan > 0) {
      EXPECT_NEAR(shown.span.longitudeDelta, c.longitudeSpan, 1e-6);
    }
    if (c.zoom > 0) {
      EXPECT_NEAR(s->map()->camera().zoom, c.zoom, 1e-9);
    }
  }
}

// A device whose position never came holds the map nowhere: following it, a zoom in that mode and
// the next reply leave the map on the user, on both maps.
TEST_F(TrackingPeerTest, WithoutTheDevicesPositionFollowingItLeavesTheMapWhereItIs) {
  const std::string unknown = R"({"state":2002})";
  for (int mapType : {1, 2}) {
    SCOPED_TRACE(mapType);
    open(mapType, unknown);
    auto* s = screen();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->isLocationCar());
    run("locate 22.55 114.06\nwait 0.5\ntap uiButton_Tracking\nwait 0.5");
    ASSERT_NEAR(s->map()->centerCoordinate().latitude, 22.55, 1e-6);
    run("tap uiButton_Tracking\nwait 0.5");
    EXPECT_EQ(s->trackingType(), 2);
    run("tap uiButton_ZoomIn\nwait 0.5");
    peer_.answer(soapReply("GetTracking", unknown));
    run("wait 15");
    EXPECT_FALSE(s->isLocationCar());
    EXPECT_NEAR(s->map()->centerCoordinate().latitude, 22.55, 1e-6);
    EXPECT_NEAR(s->map()->centerCoordinate().longitude, 114.06, 1e-6);
    run("tap nav.left\nwait 0.5");
  }
}

}  // namespace
}  // namespace tracker::test
