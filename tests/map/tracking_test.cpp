// Live tracking on both map back-ends, end to end against the demo platform in virtual time.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "map/device_tracking_ios_view_controller.h"
#include "map/device_tracking_view_controller.h"
#include "platform/maps/geodesy.h"
#include "platform/maps/kit_map_view.h"
#include "platform/maps/navigation_launcher.h"
#include "platform/services/application_host.h"
#include "platform/ui/window.h"
#include "shell/map_commands.h"
#include "signin/home_fixture.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

using platform::Application;

// The demo platform's clock follows the client's virtual time, so its devices move.
std::atomic<double> gTrackingDemoNow{kDemoNow};

class TrackingTest : public HomeTest {
 protected:
  void SetUp() override {
    gTrackingDemoNow = kDemoNow;
    startDemo([] { return gTrackingDemoNow.load(); });
    platform::NavigationLauncher::reset();
  }
  void TearDown() override {
    platform::KitMapView::failNextCreations(0);
    HomeTest::TearDown();
  }

  // Signs in on `mapType` and taps "Tracking" on the home menu.
  void openTracking(int mapType, shell::SessionSetup options = {}) {
    start(options);
    signIn({.mapType = mapType});
    // The home screen's status request comes back before the tracking screen opens.
    run("wait 0.5");
    ASSERT_NE(home(), nullptr);
    before_ = sent("GetTracking");
    home()->doTracking(nullptr);
    // The first request is on its way, with the busy indicator.
    EXPECT_EQ(sent("GetTracking"), before_ + 1);
    EXPECT_NE(LoadingView::sharedInstance().waittingAlert(), nullptr);
    run("wait 0.5");
    EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  }

  DeviceTrackingScreen* screen() {
    auto* tabs = mainTabBar();
    if (!tabs || !tabs->presentedViewController()) return nullptr;
    auto* nav = dynamic_cast<platform::NavigationController*>(tabs->presentedViewController());
    if (!nav || nav->viewControllers().empty()) return nullptr;
    return dynamic_cast<DeviceTrackingScreen*>(nav->viewControllers().front().get());
  }
  std::string mapDump() {
    std::string out;
    auto* s = screen();
    if (s && s->map()) shell::appendMapDump(*s->map(), *s->view(), out);
    return out;
  }
  // Moves virtual time (and the demo platform's clock) by whole seconds.
  void wait(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      gTrackingDemoNow = gTrackingDemoNow + 1;
      run("wait 1");
    }
  }

  // Opens the screen on the map kit, then on the system map, and hands `check` each back-end's map
  // type with the screen and its map.
  void onEachBackend(
      const std::function<void(int mapType, DeviceTrackingScreen*, platform::MapView*)>& check) {
    for (int mapType : {2, 1}) {
      SCOPED_TRACE(mapType == 1 ? "system map" : "map kit");
      openTracking(mapType);
      auto* s = screen();
      ASSERT_NE(s, nullptr) << h().dump();
      ASSERT_NE(s->map(), nullptr);
      check(mapType, s, s->map());
    }
  }

  int before_ = 0;
};

TEST_F(TrackingTest, KitScreenFollowsTheDevice) {
  openTracking(2);
  auto* s = dynamic_cast<DeviceTrackingViewController*>(screen());
  ASSERT_NE(s, nullptr) << h().dump();
  EXPECT_FALSE(s->fistLoad());
  ASSERT_TRUE(s->isLocationCar());
  // The marker picture follows status and course; the bubble shows the device's texts.
  const std::string icon = returnIconInt(static_cast<float>(s->device()["course"].number()),
                                         mapStatusText(s->device()["status"]).code);
  std::string map = mapDump();
  EXPECT_NE(map.find("map: map kit"), std::string::npos) << map;
  EXPECT_NE(map.find("zoom 15"), std::string::npos) << map;
  EXPECT_NE(map.find("picture " + icon + ", selected"), std::string::npos) << map;
  EXPECT_NE(map.find("bubble: \"Shuttle 01  " + locationSourceText(s->device()["isGPS"].integer()) +
                     " " + mapStatusText(s->device()["status"]).text + "\""),
            std::string::npos)
      << map;
  EXPECT_NE(map.find(s->device()["positionTime"].text()), std::string::npos);
  // The first reply centres the map on the device.
  EXPECT_NE(map.find("centre " + platform::formatCoordinate(s->locationCar())), std::string::npos);
  // The address line: "name:address" once the address came.
  EXPECT_TRUE(h().dumpContains("Shuttle 01:")) << h().dump();
  EXPECT_FALSE(h().dumpContains("Shuttle 01:Loading")) << h().dump();
  EXPECT_EQ(sent("GetAddressByLatlng"), 1);

  // The countdown: 15 right after the request, then down to 1, and a request every 15 s.
  EXPECT_TRUE(h().dumpContains("Refresh in 15 s"));
  wait(1);
  EXPECT_TRUE(h().dumpContains("Refresh in 14 s"));
  wait(13);
  EXPECT_TRUE(h().dumpContains("Refresh in 1 s"));
  EXPECT_EQ(sent("GetTracking"), before_ + 1);
  wait(1);
  EXPECT_TRUE(h().dumpContains("Refresh in 15 s"));
  EXPECT_EQ(sent("GetTracking"), before_ + 2);

  // No line and no distance until the phone's position is known.
  EXPECT_EQ(s->polyline(), nullptr);
  EXPECT_EQ(mapDump().find("overlay"), std::string::npos);
  const platform::Coordinate car = s->locationCar();
  run("locate " + std::to_string(car.latitude + 0.01) + " " + std::to_string(car.longitude));
  ASSERT_NE(s->polyline(), nullptr);
  map = mapDump();
  EXPECT_NE(map.find("overlay 1: 2 points"), std::string::npos) << map;
  EXPECT_TRUE(h().dumpContains("Distance: 1 km")) << h().dump();

  // The follow cycle with its pictures and scrolling flag.
  struct Step {
    int mode;
    const char* picture;
    bool scrolling;
  };
  const Step steps[] = {{1, "location_person.png", false},
                        {2, "location_car.png", false},
                        {0, "location_normal.png", true}};
  for (const auto& step : steps) {
    s->doTracking(nullptr);
    run("wait 1");
    EXPECT_EQ(s->trackingType(), step.mode);
    EXPECT_EQ(s->map()->isScrollEnabled(), step.scrolling) << step.mode;
    EXPECT_TRUE(h().dumpContains(step.picture)) << step.mode;
  }

  // The navigation hand-off: end point, device name and the deployment's scheme.
  s->doNavi(nullptr);
  ASSERT_EQ(platform::NavigationLauncher::launches().size(), 1u);
  const auto& navi = platform::NavigationLauncher::launches()[0];
  EXPECT_EQ(navi.endPoint, s->locationCar());
  EXPECT_EQ(navi.endName, "Shuttle 01");
  EXPECT_EQ(navi.appScheme, Deployment::current().naviAppScheme);
  EXPECT_FALSE(navi.appScheme.empty());

  // A picture of the screen: marker, bubble, line and distance.
  const std::string shot = (h().dataDir() / "kit.png").string();
  run("shot " + shot);
  EXPECT_TRUE(std::filesystem::exists(shot));

  // Refresh: "GetTracking" at once and the "CR" command.
  const int tracking = sent("GetTracking");
  s->doRefresh(nullptr);
  EXPECT_TRUE(h().dumpContains("Refresh in 15 s"));
  EXPECT_EQ(sent("GetTracking"), tracking + 1);
  EXPECT_EQ(sent("SendCommandByAPP"), 1);
  run("wait 0.5");
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
}

TEST_F(TrackingTest, KitScreenStopsWhileGoneAndAsksAtOnceOnReturn) {
  openTracking(2);
  auto* s = screen();
  ASSERT_NE(s, nullptr);
  auto keep = s->sharedController();
  // Gone: dismissed; no request however long we wait.
  run("back");
  EXPECT_EQ(screen(), nullptr);
  const int count = sent("GetTracking");
  wait(31);
  EXPECT_EQ(sent("GetTracking"), count);
  EXPECT_FALSE(s->refresh().isRunning());
  // Back on the screen: a request at once.
  home()->doTracking(nullptr);
  EXPECT_EQ(sent("GetTracking"), count + 1);
}

TEST_F(TrackingTest, SystemMapScreenShowsThePopUp) {
  openTracking(1);
  auto* s = dynamic_cast<DeviceTrackingIOSViewController*>(screen());
  ASSERT_NE(s, nullptr) << h().dump();
  std::string map = mapDump();
  EXPECT_NE(map.find("map: system map"), std::string::npos) << map;
  const std::string icon = returnIconInt(static_cast<float>(s->device()["course"].number()),
                                         mapStatusText(s->device()["status"]).code);
  EXPECT_NE(map.find("picture " + icon), std::string::npos) << map;
  // The pop-up's lines, written on one line of the dump.
  std::string pop = locationSourceText(s->device()["isGPS"].integer()) + " " +
                    mapStatusText(s->device()["status"]).text + "\n" +
                    positionDetailsText(s->device(), RecordForm::Tracking);
  for (size_t at = pop.find('\n'); at != std::string::npos; at = pop.find('\n', at + 2))
    pop.replace(at, 1, "\\n");
  EXPECT_NE(map.find("pop-up: \"" + pop + "\"\n"), std::string::npos) << map;
  // Show-all does nothing while the user's position is unknown.
  const auto region = s->map()->region();
  s->showAll();
  EXPECT_EQ(s->map()->region(), region);
  EXPECT_TRUE(s->firstZoom());
  // The map's first span is above 60 degrees: zoom out changes nothing; after a zoom in it
  // doubles the span.
  const auto wide = s->map()->region();
  ASSERT_GT(wide.span.latitudeDelta, 60);
  s->doZoomOut(nullptr);
  EXPECT_EQ(s->map()->region(), wide);
  s->doZoomIn(nullptr);
  s->doZoomIn(nullptr);
  const double before = s->map()->region().span.longitudeDelta;
  s->doZoomOut(nullptr);
  // (The region the map shows for a doubled span is about twice as wide: latitude spans are not
  // linear on the map.)
  EXPECT_GT(s->map()->region().span.longitudeDelta, 1.9 * before);
  EXPECT_LT(s->map()->region().span.longitudeDelta, 2.1 * before);
  // The phone's position: the fit of both, the line and the distance.
  const platform::Coordinate car = s->locationCar();
  run("locate " + std::to_string(car.latitude) + " " + std::to_string(car.longitude + 0.02));
  EXPECT_FALSE(s->firstZoom());
  EXPECT_NE(mapDump().find("overlay 1: 2 points"), std::string::npos);
  EXPECT_TRUE(h().dumpContains("Distance: 2 km")) << h().dump();
  const std::string shot = (h().dataDir() / "system.png").string();
  run("shot " + shot);
  EXPECT_TRUE(std::filesystem::exists(shot));
}

// A pop-up or bubble that the user opens at the map's edge, with a tap on the marker, is brought
// whole into view, below the address line that lies above the map: the map pans just enough. The
// address line is opaque. Replies move the marker, not the map (see below).
TEST_F(TrackingTest, APopUpOrBubbleOpensWholeBelowTheAddressLine) {
  onEachBackend([&](int mapType, DeviceTrackingScreen* s, platform::MapView* map) {
    platform::View* bar = nullptr;
    for (const auto& v : s->view()->subviews())
      if (v->outletName() == "uiTextView_Address") bar = v.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->backgroundColor().alpha, 1.0);
    // Nothing of the map lies under the address line: what is on the map is below it.
    EXPECT_LE(bar->convertRect(bar->bounds(), map).maxY(), 0.01);
    // The free map moved so that the device lies in its top left corner.
    const platform::Point device = map->pointForCoordinate(s->locationCar());
    const platform::Rect b = map->bounds();
    const platform::Coordinate centre = platform::geo::fromScreen(
        map->camera(), {device.x - 12 + b.width() / 2, device.y - 12 + b.height() / 2});
    run("map pan " + std::to_string(centre.latitude) + " " + std::to_string(centre.longitude));
    // The user taps the marker: its pop-up or bubble opens whole.
    auto select = [&] {
      const int marker = map->annotationId(map->annotations().front().get());
      run("map select " + std::to_string(marker) + "\nwait 0.5");
    };
    select();
    platform::Rect opened;
    if (auto* kit = dynamic_cast<DeviceTrackingViewController*>(s)) {
      opened = kit->bubbleView()->frame();
    } else {
      auto* marker = map->viewForAnnotation(map->annotations().front().get());
      ASSERT_NE(marker, nullptr);
      opened = marker->openedRect().offsetBy(marker->frame().x(), marker->frame().y());
    }
    ASSERT_GT(opened.width(), 0);
    EXPECT_GE(opened.minX(), -0.01) << opened;
    EXPECT_GE(opened.minY(), -0.01) << opened;
    EXPECT_LE(opened.maxX(), b.width() + 0.01) << opened;
    EXPECT_LE(opened.maxY(), b.height() + 0.01) << opened;
    // Just enough: it touches the map's top and left.
    EXPECT_NEAR(opened.minY(), 0, 0.5) << opened;
    EXPECT_NEAR(opened.minX(), 0, 0.5) << opened;
    // On the system map, where the pop-up fits, the marker's name box right of the icon is brought
    // in whole too. (The map kit's marker is one fixed picture wider than the map's half: the
    // device stays at the centre of a following map and of the picker's fence.)
    if (mapType != 1) return;
    const platform::Point now = map->pointForCoordinate(s->locationCar());
    const platform::Coordinate left = platform::geo::fromScreen(
        map->camera(), {now.x - (b.width() - 70) + b.width() / 2, b.height() / 2});
    run("map pan " + std::to_string(left.latitude) + " " + std::to_string(left.longitude));
    select();
    auto* marker = dynamic_cast<CustomAnnotationView*>(
        map->viewForAnnotation(map->annotations().front().get()));
    ASSERT_NE(marker, nullptr);
    marker->layoutIfNeeded();
    ASSERT_NE(marker->viewForLabel, nullptr);
    const platform::Rect box =
        marker->viewForLabel->frame().offsetBy(marker->frame().x(), marker->frame().y());
    EXPECT_LE(box.maxX(), b.width() + 0.01) << box;
  });
}

// Later replies move the marker, its pop-up or bubble with it, and not the map, unless the map
// follows the device: after the user moved the map so that the device lies by its edge, and
// after the fit of the device and the user, whose centre is their midpoint.
TEST_F(TrackingTest, LaterRepliesMoveTheMarkerNotTheMap) {
  onEachBackend([&](int mapType, DeviceTrackingScreen* s, platform::MapView* map) {
    auto expectCentre = [&](const platform::Coordinate& at) {
      EXPECT_NEAR(map->centerCoordinate().latitude, at.latitude, 1e-9);
      EXPECT_NEAR(map->centerCoordinate().longitude, at.longitude, 1e-9);
    };
    // The user's pan puts the device by the top left corner.
    const platform::Point device = map->pointForCoordinate(s->locationCar());
    const platform::Rect b = map->bounds();
    const platform::Coordinate centre = platform::geo::fromScreen(
        map->camera(), {device.x - 12 + b.width() / 2, device.y - 12 + b.height() / 2});
    run("map pan " + std::to_string(centre.latitude) + " " + std::to_string(centre.longitude));
    const platform::Coordinate panned = map->centerCoordinate();
    wait(15);
    expectCentre(panned);
    wait(15);
    expectCentre(panned);
    // The user north of the device, far enough that the fit leaves the device by the bottom and
    // the user by the top; on the map kit the fit is the follow cycle's return to the free map.
    const platform::Coordinate car = s->locationCar();
    run("locate " + std::to_string(car.latitude + 0.02) + " " + std::to_string(car.longitude));
    if (mapType == 2) run("tap uiButton_Tracking\ntap uiButton_Tracking\ntap uiButton_Tracking");
    run("wait 1");
    ASSERT_EQ(s->trackingType(), 0);
    const platform::Coordinate person = s->locationPerson();
    const platform::Coordinate middle{(car.latitude + person.latitude) / 2,
                                      (car.longitude + person.longitude) / 2};
    EXPECT_NEAR(map->centerCoordinate().latitude, middle.latitude, 1e-6);
    EXPECT_NEAR(map->centerCoordinate().longitude, middle.longitude, 1e-6);
    const platform::Coordinate fitted = map->centerCoordinate();
    wait(15);
    expectCentre(fitted);
  });
}

// On the system map a tap on the pop-up closes it and a tap on the marker opens it again. Each
// reply puts a new marker on the map, whose view the map hands out again: it stays selected and
// keeps its pop-up as the user left it.
TEST_F(TrackingTest, SystemMapPopUpStaysAsTheUserLeftItThroughLaterReplies) {
  openTracking(1);
  auto* s = screen();
  ASSERT_NE(s, nullptr) << h().dump();
  platform::MapView* map = s->map();
  ASSERT_NE(map, nullptr);
  auto marker = [&]() -> CustomAnnotationView* {
    auto all = map->annotations();
    if (all.size() != 1) return nullptr;
    auto* view = dynamic_cast<CustomAnnotationView*>(map->viewForAnnotation(all.front().get()));
    if (view) view->layoutIfNeeded();
    return view;
  };
  ASSERT_NE(marker(), nullptr);
  EXPECT_TRUE(marker()->isPopShown());
  marker()->uiButton_pop->sendActionsForControlEvents(platform::TouchUpInside);
  for (bool open : {false, false, true, true}) {
    SCOPED_TRACE(open);
    ASSERT_NE(marker(), nullptr);
    if (open && !marker()->isPopShown())
      marker()->uiButton_marker->sendActionsForControlEvents(platform::TouchUpInside);
    EXPECT_EQ(marker()->isPopShown(), open);
    const int before = map->annotationId(map->annotations().front().get());
    const int requests = sent("GetTracking");
    wait(15);
    EXPECT_EQ(sent("GetTracking"), requests + 1);
    ASSERT_NE(marker(), nullptr);
    EXPECT_NE(map->annotationId(map->annotations().front().get()), before);
    EXPECT_TRUE(marker()->isSelected());
    EXPECT_EQ(marker()->isPopShown(), open);
    EXPECT_EQ(mapDump().find("pop-up:") != std::string::npos, open) << mapDump();
  }
}

TEST_F(TrackingTest, MapViewFailureIsRetriedOnce) {
  platform::KitMapView::failNextCreations(1);
  openTracking(2);
  EXPECT_TRUE(h().logContains("Exception: map kit: the map view could not be made"));
  ASSERT_NE(screen(), nullptr);
  EXPECT_NE(screen()->map(), nullptr);
  // Two failures in a row: no map, and the screen still works without one.
  run("back");
  platform::KitMapView::failNextCreations(2);
  home()->doTracking(nullptr);
  run("wait 0.5");
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(screen()->map(), nullptr);
  EXPECT_TRUE(h().dumpContains("Shuttle 01:"));
}

}  // namespace
}  // namespace tracker::test
