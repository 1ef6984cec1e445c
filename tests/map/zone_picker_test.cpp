// The geofence centre-and-radius picker on both map back-ends against a scripted platform: the
// device's position, the slider, the circle at the map's scale and the hand-back to the form.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "map/device_zone_point_ios_view_controller.h"
#include "map/device_zone_point_view_controller.h"
#include "map/device_zone_rules.h"
#include "platform/maps/geodesy.h"
#include "platform/maps/kit_map_view.h"
#include "platform/ui/storyboard.h"
#include "zone_support.h"

namespace tracker::test {
namespace {

using platform::Coordinate;

// The device as the platform reports it.
std::string position(double lat, double lng) {
  return R"({"state":0,"lat":")" + std::to_string(lat) + R"(","lng":")" + std::to_string(lng) +
         R"(","status":"1","isGPS":"1","positionTime":"2026/12/14 16:00:00","speed":"40",)"
         R"("course":"90"})";
}

// A position as the picker keeps it: in single precision.
Coordinate kept(double lat, double lng) {
  return {static_cast<float>(lat), static_cast<float>(lng)};
}

class ZonePickerTest : public ZoneTest {
 protected:
  // Opens the form (row `row` of kTwoFences, or a new one for -1), lets `prepare` type into it,
  // then opens the picker; its first position request is answered with `firstPosition`.
  void openPicker(int mapType, int row, const std::string& firstPosition,
                  const std::string& prepare = "") {
    open(mapType, kTwoFences);
    run(row < 0 ? std::string("tap nav.right") : "row " + std::to_string(row));
    ASSERT_NE(form(), nullptr);
    if (!prepare.empty()) run(prepare);
    // "-" closes the first request's connection without a reply.
    if (firstPosition == "-")
      peer_.answer("");
    else if (!firstPosition.empty())
      peer_.answer(soapReply("GetTracking", firstPosition));
    form()->doEditPoint(nullptr);
    ASSERT_NE(picker(), nullptr) << h().dump();
    busyAtPicker_ = busy();
    run("wait 0.5");
  }
  platform::MapView& map() { return *picker()->map(); }
  // The frame the circle must have at the map's scale now.
  platform::Rect expectedCircle() {
    const int r = radiusForSlider(picker()->slider()->value());
    return circleFrame(r, visibleWidthMeters(map().region()),
                       picker()->mapContainer()->frame().size);
  }
  std::string formText(const char* outlet) {
    for (const auto& v : form()->view()->subviews())
      if (v->outletName() == outlet)
        if (auto* f = dynamic_cast<platform::TextField*>(v.get())) return f->text();
    return "(none)";
  }
  bool busyAtPicker_ = false;
};

TEST_F(ZonePickerTest, NewFenceStartsOnTheDeviceAndSavesItsPosition) {
  for (int mapType : {2, 1}) {
    SCOPED_TRACE(mapType);
    openPicker(mapType, -1, position(22.5431, 114.0579));
    EXPECT_TRUE(busyAtPicker_);
    EXPECT_FALSE(busy());
    EXPECT_EQ(peer_.lastParameters("GetTracking"),
              std::string("<DeviceID>101</DeviceID><Model>0</Model><TimeZones>8</TimeZones>"
                          "<MapType>") +
                  (mapType == 1 ? "Google" : "Baidu") + "</MapType><Language>en</Language>");
    EXPECT_TRUE(h().dumpContains("title \"Centre\"")) << h().dump();
    EXPECT_FALSE(picker()->fistLoad());
    const Coordinate device = kept(22.5431, 114.0579);
    EXPECT_NEAR(map().centerCoordinate().latitude, device.latitude, 1e-9);
    EXPECT_NEAR(map().centerCoordinate().longitude, device.longitude, 1e-9);
    EXPECT_EQ(map().annotations().size(), 1u);
    // The slider starts at the screen graph's value: 500 m.
    EXPECT_TRUE(h().dumpContains("uiButton_Distance  title \"Radius 500 m\"")) << h().dump();
    EXPECT_EQ(picker()->circle()->frame(), expectedCircle());

    run("tap nav.right");
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(formText("uiTextField_Lat"), sixDecimals(device.latitude));
    EXPECT_EQ(formText("uiTextField_Lng"), sixDecimals(device.longitude));
    EXPECT_EQ(formText("uiTextField_Radius"), "500");
    EXPECT_EQ(formText("uiTextField_Lat").size(), 9u);
  }
}

TEST_F(ZonePickerTest, ExistingFenceOpensOnItsCentreAndSavesItUnchanged) {
  for (int mapType : {1, 2}) {
    SCOPED_TRACE(mapType);
    openPicker(mapType, 0, position(22.6, 114.2));
    EXPECT_FALSE(busyAtPicker_);
    EXPECT_EQ(picker()->slider()->value(), 5);
    // The device's reply shows the marker and does not move the map.
    EXPECT_TRUE(picker()->isLocationCar());
    EXPECT_NEAR(map().centerCoordinate().latitude, 22.5431, 1e-9);
    EXPECT_NEAR(map().centerCoordinate().longitude, 114.0579, 1e-9);
    run("tap nav.right");
    EXPECT_EQ(formText("uiTextField_Lng"), "114.057900");
    EXPECT_EQ(formText("uiTextField_Lat"), "22.543100");
    EXPECT_EQ(formText("uiTextField_Radius"), "500");
    EXPECT_EQ(formText("uiTextField_Name"), "Home");
  }
}

TEST_F(ZonePickerTest, GivenValuesAreReadAsTheyAreAndBackLeavesTheForm) {
  struct Case {
    const char* prepare;
    float slider;
    const char* lat;
    const char* lng;
    const char* radius;
  };
  const Case cases[] = {
      {"type uiTextField_Radius 250", 2, "22.540000", "113.953000", "200"},
      {"type uiTextField_Radius 99", 0, "22.540000", "113.953000", "0"},
      {"type uiTextField_Radius metres", 0, "22.540000", "113.953000", "0"},
      {"type uiTextField_Lat north\ntype uiTextField_Lng east", 2, "0.000000", "0.000000", "200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prepare);
    openPicker(1, 1, "", c.prepare);
    EXPECT_EQ(picker()->slider()->value(), c.slider);
    run("tap nav.right");
    EXPECT_EQ(formText("uiTextField_Lat"), c.lat);
    EXPECT_EQ(formText("uiTextField_Lng"), c.lng);
    EXPECT_EQ(formText("uiTextField_Radius"), c.radius);
  }
  // Back: the form keeps what it had.
  openPicker(2, 1, "");
  run("slide uiSlider 40\nmap pan 23 115\ntap nav.left");
  EXPECT_EQ(depth(), 2u);
  EXPECT_EQ(formText("uiTextField_Lat"), "22.54");
  EXPECT_EQ(formText("uiTextField_Radius"), "250");
}

// What the picker hands back, in order.
class Receiver : public platform::Object, public DeviceZonePointDelegate {
 public:
  void setSLng(const std::string& t) override { calls.push_back("lng " + t); }
  void setSLat(const std::string& t) override { calls.push_back("lat " + t); }
  void setSRadius(const std::string& t) override { calls.push_back("radius " + t); }
  std::vector<std::string> calls;
};

TEST_F(ZonePickerTest, HandBackIsLongitudeLatitudeRadius) {
  start();
  auto graph = platform::Storyboard::load("zone");
  ASSERT_TRUE(graph.ok()) << graph.status().message();
  for (const char* scene : {"DeviceZonePointViewController", "DeviceZonePointIOSViewController"}) {
    SCOPED_TRACE(scene);
    auto screen = (*graph)->instantiateViewController(scene);
    auto receiver = std::make_shared<Receiver>();
    ASSERT_TRUE(screen->setValue("sLat", std::string("-33.8688")));
    ASSERT_TRUE(screen->setValue("sLng", std::string("151.2093")));
    ASSERT_TRUE(screen->setValue("sRadius", std::string("1234")));
    ASSERT_TRUE(screen->setValue("isNew", std::string("New")));
    ASSERT_TRUE(screen->setValue("delegate", std::shared_ptr<platform::Object>(receiver)));
    screen->view();
    dynamic_cast<DeviceZonePointScreen&>(*screen).doSave();
    EXPECT_EQ(receiver->calls,
              (std::vector<std::string>{"lng 151.209300", "lat -33.868800", "radius 1200"}));
  }
}

TEST_F(ZonePickerTest, SliderRedrawsOnlyWhenTheRadiusChanges) {
  openPicker(2, -1, position(22.5431, 114.0579));
  run("slide uiSlider 2.99");
  EXPECT_TRUE(h().dumpContains("uiButton_Distance  title \"Radius 200 m\"  enabled=no"))
      << h().dump();
  EXPECT_EQ(picker()->radiusT(), 200);
  run("slide uiSlider 2.2");
  auto drawn = picker()->circle();
  run("slide uiSlider 2.8");
  EXPECT_EQ(picker()->circle(), drawn) << "no redraw within one step";
  run("slide uiSlider 3");
  EXPECT_NE(picker()->circle(), drawn);
  EXPECT_EQ(picker()->circle()->frame(), expectedCircle());
  EXPECT_TRUE(h().dumpContains("title \"Radius 300 m\""));
  // Radius 0: a frame of 0 x 0 in the middle.
  run("slide uiSlider 0.5");
  EXPECT_EQ(picker()->circle()->frame(), platform::Rect(160, 180, 0, 0));
  // 10 km on this map is capped at half the diagonal plus one point.
  run("slide uiSlider 100");
  EXPECT_EQ(picker()->circle()->frame(), platform::Rect(-81, -61, 482, 482));
  // The circle is on the map, under its markers, and takes no touches.
  EXPECT_EQ(picker()->circle()->superview(), &map());
  EXPECT_EQ(map().subviews().front(), picker()->circle());
  EXPECT_FALSE(picker()->circle()->isUserInteractionEnabled());
}

TEST_F(ZonePickerTest, KitRedrawsOnZoomNotOnPanning) {
  openPicker(2, -1, position(22.5431, 114.0579));
  auto* kit = dynamic_cast<DeviceZonePointViewController*>(picker());
  ASSERT_NE(kit, nullptr);
  EXPECT_TRUE(h().dumpContains("zoom 15")) << h().dump();
  auto drawn = picker()->circle();
  run("map pan 22.56 114.07\nwait 0.5");
  EXPECT_EQ(picker()->circle(), drawn);
  for (const char* zoom : {"map zoom in", "tap uiButton_ZoomOut", "tap uiButton_ZoomOut"}) {
    SCOPED_TRACE(zoom);
    run(std::string(zoom) + "\nwait 0.5");
    EXPECT_NE(picker()->circle(), drawn);
    EXPECT_EQ(picker()->circle()->frame(), expectedCircle());
    drawn = picker()->circle();
  }
  EXPECT_EQ(kit->zoom(), 14);
}

TEST_F(ZonePickerTest, SystemMapRedrawsWhenTheSpanChanges) {
  openPicker(1, -1, position(22.5431, 114.0579));
  auto* sys = dynamic_cast<DeviceZonePointIOSViewController*>(picker());
  ASSERT_NE(sys, nullptr);
  auto drawn = picker()->circle();
  // Panning along the parallel keeps the span.
  run("map pan 22.543100 114.09\nwait 0.5");
  EXPECT_EQ(picker()->circle(), drawn);
  // Zoom buttons and a pinch change it.
  for (const char* zoom : {"tap uiButton_ZoomIn", "tap uiButton_ZoomOut", "map span 0.03 0.03"}) {
    SCOPED_TRACE(zoom);
    run(std::string(zoom) + "\nwait 0.5");
    EXPECT_NE(picker()->circle(), drawn);
    EXPECT_EQ(picker()->circle()->frame(), expectedCircle());
    drawn = picker()->circle();
  }

  // A span 2000 m wide on the 320-point map: a 500 m fence is a 160 x 160 circle in the middle.
  const Coordinate c = map().centerCoordinate();
  const double perDegree =
      visibleWidthMeters({c, {0.001, 0.01}}) / 0.01;  // metres per degree of longitude here
  const double dLng = 1999.99 / perDegree;
  run("slide uiSlider 5\nmap span 0.001 " + std::to_string(dLng) + "\nwait 0.5");
  ASSERT_NEAR(visibleWidthMeters(map().region()), 2000, 0.5);
  EXPECT_EQ(picker()->circle()->frame(), platform::Rect(80, 100, 160, 160));
}

TEST_F(ZonePickerTest, FollowingTheDeviceMovesTheFenceWithIt) {
  for (int mapType : {2, 1}) {
    SCOPED_TRACE(mapType);
    openPicker(mapType, 0, position(22.6, 114.2));
    run("tap uiButton_Tracking\ntap uiButton_Tracking");
    EXPECT_EQ(picker()->trackingType(), 2);
    EXPECT_FALSE(map().isScrollEnabled());
    EXPECT_TRUE(h().dumpContains("uiButton_Tracking  image \"location_car.png\"")) << h().dump();
    run("wait 0.5");
    // The next position reply centres the map on the device.
    peer_.answer(soapReply("GetTracking", position(22.61, 114.21)));
    run("wait 15");
    const Coordinate device = kept(22.61, 114.21);
    EXPECT_NEAR(map().centerCoordinate().latitude, device.latitude, 1e-9);
    EXPECT_NEAR(map().centerCoordinate().longitude, device.longitude, 1e-9);
    run("tap nav.right");
    EXPECT_EQ(formText("uiTextField_Lat"), sixDecimals(device.latitude));
    EXPECT_EQ(formText("uiTextField_Lng"), sixDecimals(device.longitude));
  }
}

TEST_F(ZonePickerTest, PositionRequestsEveryFifteenSecondsWhileShown) {
  openPicker(2, -1, "-");
  // No reply to the first request: a transport failure hides the indicator; a new fence stays
  // in its first load.
  EXPECT_FALSE(busy());
  EXPECT_TRUE(picker()->fistLoad());
  const int asked = peer_.requestsOf("GetTracking");
  struct Case {
    const char* reply;
    bool firstLoadAfter;
  };
  const Case cases[] = {{"", true},
                        {"not json", false},
                        {R"({"state":1,"lat":"22","lng":"114"})", false},
                        {R"({"state":0,"lat":{"a":1},"lng":"114"})", false},
                        {R"({"state":0,"lat":"95","lng":"114"})", false}};
  int n = asked;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    peer_.answer(soapReply("GetTracking", c.reply));
    run("wait 15");
    EXPECT_EQ(peer_.requestsOf("GetTracking"), ++n);
    EXPECT_EQ(picker()->fistLoad(), c.firstLoadAfter);
    EXPECT_FALSE(picker()->isLocationCar());
    EXPECT_TRUE(map().annotations().empty());
    EXPECT_FALSE(busy());
  }
  // Gone from the screen: no more requests.
  run("tap nav.left\nwait 0.5");
  const int after = peer_.requestsOf("GetTracking");
  run("wait 31");
  EXPECT_EQ(peer_.requestsOf("GetTracking"), after);
}

TEST_F(ZonePickerTest, KitMapIsMadeOnceMoreAfterAFailure) {
  platform::KitMapView::failNextCreations(1);
  openPicker(2, 0, position(22.6, 114.2));
  EXPECT_NE(picker()->map(), nullptr);
  EXPECT_TRUE(h().logContains("Exception: ")) << "the failure is logged";

  // Failing twice leaves no map: saving hands nothing back and the form keeps its values.
  platform::KitMapView::failNextCreations(2);
  openPicker(2, 0, position(22.6, 114.2));
  platform::KitMapView::failNextCreations(0);
  EXPECT_EQ(picker()->map(), nullptr);
  run("slide uiSlider 9\ntap nav.right");
  EXPECT_EQ(depth(), 2u);
  EXPECT_EQ(formText("uiTextField_Lat"), "22.5431");
  EXPECT_EQ(formText("uiTextField_Lng"), "114.0579");
  EXPECT_EQ(formText("uiTextField_Radius"), "500");
}

TEST_F(ZonePickerTest, FollowCycleThroughTheUserTheDeviceAndBoth) {
  for (int mapType : {1, 2}) {
    SCOPED_TRACE(mapType);
    openPicker(mapType, 0, position(22.6, 114.2));
    run("locate 22.55 114.06\nwait 0.5");
    ASSERT_TRUE(picker()->isLocationPerson());
    run("tap uiButton_Tracking\nwait 0.5");
    EXPECT_EQ(picker()->trackingType(), 1);
    EXPECT_FALSE(map().isScrollEnabled());
    EXPECT_EQ(map().userTrackingMode(), platform::UserTrackingMode::Follow);
    if (mapType == 1) {
      // The system map keeps the user in the middle.
      run("locate 22.552 114.062\nwait 0.5");
      EXPECT_NEAR(map().centerCoordinate().latitude, 22.552, 1e-6);
      EXPECT_NEAR(map().centerCoordinate().longitude, 114.062, 1e-6);
    }
    run("tap uiButton_Tracking\nwait 0.5");
    EXPECT_EQ(picker()->trackingType(), 2);
    const Coordinate device = kept(22.6, 114.2);
    EXPECT_NEAR(map().centerCoordinate().latitude, device.latitude, 1e-6);
    EXPECT_NEAR(map().centerCoordinate().longitude, device.longitude, 1e-6);
    // Back to the free map: both positions in view, the fence's centre between them.
    run("tap uiButton_Tracking\nwait 0.5");
    EXPECT_EQ(picker()->trackingType(), 0);
    EXPECT_TRUE(map().isScrollEnabled());
    EXPECT_TRUE(h().dumpContains("uiButton_Tracking  image \"location_normal.png\""));
    const Coordinate person = picker()->locationPerson();
    EXPECT_NEAR(map().centerCoordinate().longitude, (device.longitude + person.longitude) / 2,
                1e-6);
    EXPECT_NEAR(map().centerCoordinate().latitude, (device.latitude + person.latitude) / 2, 0.02);
    // The circle stays in the middle of the container, drawn at the fitted scale.
    EXPECT_EQ(picker()->circle()->center(), platform::Point(160, 180));
    EXPECT_EQ(picker()->circle()->frame(), expectedCircle());
  }
}

TEST_F(ZonePickerTest, WithoutTheUsersPositionTheFreeMapStaysOnTheDevice) {
  for (int mapType : {1, 2}) {
    SCOPED_TRACE(mapType);
    // A new fence south of the equator and west of Greenwich: the device alone is known.
    openPicker(mapType, -1, position(-34.6037, -58.3816));
    ASSERT_FALSE(picker()->isLocationPerson());
    run("tap uiButton_Tracking\nwait 0.5\ntap uiButton_Tracking\nwait 0.5");
    run("tap uiButton_Tracking\nwait 0.5");
    EXPECT_EQ(picker()->trackingType(), 0);
    const Coordinate device = kept(-34.6037, -58.3816);
    EXPECT_NEAR(map().centerCoordinate().latitude, device.latitude, 1e-6);
    EXPECT_NEAR(map().centerCoordinate().longitude, device.longitude, 1e-6);
    run("tap nav.right");
    EXPECT_EQ(formText("uiTextField_Lat"), sixDecimals(device.latitude));
    EXPECT_EQ(formText("uiTextField_Lng"), sixDecimals(device.longitude));
  }
}

// System map: a tap on the device's pop-up closes it; the marker of each later reply keeps it
// closed.
TEST_F(ZonePickerTest, SystemMapPopUpClosedByATapStaysClosed) {
  openPicker(1, 0, position(22.6, 114.2));
  auto marker = [&]() -> CustomAnnotationView* {
    auto all = map().annotations();
    return all.size() == 1
               ? dynamic_cast<CustomAnnotationView*>(map().viewForAnnotation(all.front().get()))
               : nullptr;
  };
  ASSERT_NE(marker(), nullptr);
  EXPECT_TRUE(marker()->isPopShown());
  marker()->uiButton_pop->sendActionsForControlEvents(platform::TouchUpInside);
  for (double lat : {22.601, 22.602}) {
    peer_.answer(soapReply("GetTracking", position(lat, 114.2)));
    run("wait 15");
    ASSERT_NE(marker(), nullptr);
    EXPECT_NEAR(map().annotations().front()->coordinate().latitude, kept(lat, 114.2).latitude,
                1e-9);
    EXPECT_TRUE(marker()->isSelected());
    EXPECT_FALSE(marker()->isPopShown());
  }
}

// The fence's centre is the map's: nothing but the user and the follow cycle moves it. A device
// reported by any edge, its pop-up or bubble cut there, and a tap on its marker leave the map
// where it was, on the given centre, after the user's pan, and on the user in follow mode 1; an
// untouched save hands back the centre.
TEST_F(ZonePickerTest, TheDeviceByAnEdgeNeverMovesTheMap) {
  for (int mapType : {1, 2}) {
    SCOPED_TRACE(mapType);
    openPicker(mapType, 0, position(22.6, 114.2));
    auto expectCentre = [&](const Coordinate& at) {
      EXPECT_NEAR(map().centerCoordinate().latitude, at.latitude, 1e-9);
      EXPECT_NEAR(map().centerCoordinate().longitude, at.longitude, 1e-9);
    };
    // Replies that put the device 12 points inside each edge, then a tap on its marker.
    auto deviceByEachEdge = [&](const Coordinate& centre) {
      const platform::Rect b = map().bounds();
      for (const platform::Point p : {platform::Point{12, 12},
                                      {b.width() - 12, b.height() / 2},
                                      {b.width() / 2, b.height() - 12},
                                      {12, b.height() / 2}}) {
        SCOPED_TRACE(p);
        const Coordinate at = platform::geo::fromScreen(map().camera(), p);
        peer_.answer(soapReply("GetTracking", position(at.latitude, at.longitude)));
        run("wait 15");
        expectCentre(centre);
      }
      ASSERT_EQ(map().annotations().size(), 1u);
      run("map select " + std::to_string(map().annotationId(map().annotations().front().get())) +
          "\nwait 0.5");
      expectCentre(centre);
    };
    const Coordinate given{22.5431, 114.0579};
    deviceByEachEdge(given);
    run("map pan 22.5445 114.0601\nwait 0.5");
    const Coordinate panned = map().centerCoordinate();
    deviceByEachEdge(panned);
    run("locate 22.5421 114.0566\nwait 0.5\ntap uiButton_Tracking\nwait 0.5");
    ASSERT_EQ(picker()->trackingType(), 1);
    const Coordinate user = map().centerCoordinate();
    EXPECT_NEAR(user.latitude, 22.5421, 1e-6);
    deviceByEachEdge(user);
    run("tap nav.right");
    EXPECT_EQ(formText("uiTextField_Lat"), sixDecimals(user.latitude));
    EXPECT_EQ(formText("uiTextField_Lng"), sixDecimals(user.longitude));
  }
}

// The device's position never known ("state" 2002) and the user located: following the device
// leaves the map where following the user put it, through later replies and back to the free
// map, and saving hands back the user's position, never (0, 0).
TEST_F(ZonePickerTest, WithoutTheDevicesPositionFollowingItLeavesTheMapWhereItIs) {
  const std::string unknown = R"({"state":2002})";
  for (int mapType : {1, 2}) {
    SCOPED_TRACE(mapType);
    openPicker(mapType, 0, unknown);
    ASSERT_FALSE(picker()->isLocationCar());
    run("locate 22.55 114.06\nwait 0.5\ntap uiButton_Tracking\nwait 0.5");
    ASSERT_NEAR(map().centerCoordinate().latitude, 22.55, 1e-6);
    run("tap uiButton_Tracking\nwait 0.5");
    EXPECT_EQ(picker()->trackingType(), 2);
    // A zoom, and so a region change, and the next reply.
    run("tap uiButton_ZoomIn\nwait 0.5");
    peer_.answer(soapReply("GetTracking", unknown));
    run("wait 15");
    EXPECT_FALSE(picker()->isLocationCar());
    EXPECT_NEAR(map().centerCoordinate().latitude, 22.55, 1e-6);
    EXPECT_NEAR(map().centerCoordinate().longitude, 114.06, 1e-6);
    run("tap uiButton_Tracking\nwait 0.5");
    EXPECT_EQ(picker()->trackingType(), 0);
    run("tap nav.right");
    EXPECT_EQ(formText("uiTextField_Lat"), "22.550000");
    EXPECT_EQ(formText("uiTextField_Lng"), "114.060000");
  }
}

}  // namespace
}  // namespace tracker::test
