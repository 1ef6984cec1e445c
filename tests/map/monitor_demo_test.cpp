// The monitor map on both back-ends, end to end against the demo platform in virtual time.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "map/monitor_fixture.h"
#include "map/monitor_selected_view_controller.h"
#include "platform/foundation/settings.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

// The demo platform's clock follows the client's virtual time, so its devices move.
std::atomic<double> gDemoNow{kDemoNow};

// Two devices of the account as the device list has them; the others are not in `Config`.
constexpr const char* kDeviceList =
    R"([{"id":"101","name":"Shuttle 01","status":"1","sendCommand":"1-1-1-1-0","model":"71"},)"
    R"({"id":"102","name":"Car 02","status":"1","sendCommand":"0-1-0-1-1","model":"71"}])";

class MonitorDemoTest : public MonitorFixture {
 protected:
  void SetUp() override {
    gDemoNow = kDemoNow;
    startDemo([] { return gDemoNow.load(); });
  }

  // Signs in with "mapType" (none: the key absent) and opens the Monitoring tab.
  void open(std::optional<int> mapType) {
    start();
    SignedIn s;
    s.mapType = mapType.value_or(0);
    s.deviceList = kDeviceList;
    signIn(s);
    if (!mapType) platform::SettingsStore::shared().remove("mapType");
    run("wait 0.5");
    before_ = sent("GetMonitorByUserID");
    run("tab 2");
    // The first request is on its way at once, with the busy indicator.
    EXPECT_EQ(sent("GetMonitorByUserID"), before_ + 1);
    EXPECT_NE(LoadingView::sharedInstance().waittingAlert(), nullptr);
    run("wait 0.5");
    EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  }
  // Moves virtual time (and the demo platform's clock) by whole seconds.
  void wait(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      gDemoNow = gDemoNow + 1;
      run("wait 1");
    }
  }
  std::vector<std::string> listIds() {
    std::vector<std::string> ids;
    for (const MonitorEntry* e : screen()->list()) ids.push_back(e->id);
    return ids;
  }
  // Every device of the latest reply with a position lies inside the map's region.
  void expectAllShown() {
    const platform::CoordinateRegion r = screen()->map()->region();
    for (const MonitorEntry* e : screen()->list()) {
      EXPECT_LE(std::abs(e->lat - r.center.latitude), r.span.latitudeDelta / 2 + 1e-9) << e->id;
      EXPECT_LE(std::abs(e->lng - r.center.longitude), r.span.longitudeDelta / 2 + 1e-9) << e->id;
    }
  }
  int before_ = 0;
};

TEST_F(MonitorDemoTest, RoutesByTheMapTypeKey) {
  struct Case {
    const char* name;
    std::optional<int> mapType;
    bool systemMap;
    const char* wire;
  };
  const Case cases[] = {{"1", 1, true, "Google"},
                        {"0", 0, false, "Baidu"},
                        {"2", 2, false, "Baidu"},
                        {"absent", std::nullopt, false, "Baidu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.mapType);
    auto* nav = monitoringStack();
    ASSERT_NE(nav, nullptr);
    ASSERT_EQ(nav->viewControllers().size(), 2u) << h().dump();
    EXPECT_NE(dynamic_cast<MonitorSelectedViewController*>(nav->viewControllers()[0].get()),
              nullptr);
    EXPECT_EQ(system() != nullptr, c.systemMap);
    EXPECT_EQ(kit() != nullptr, !c.systemMap);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(mapTypeValue(screen()->backend()), c.wire);
    EXPECT_TRUE(h().dumpContains("> MonitorSelectedViewController > Monitor")) << h().dump();
  }
}

TEST_F(MonitorDemoTest, SystemMapShowsTheFleetSelectsAndSteps) {
  open(1);
  ASSERT_NE(system(), nullptr) << h().dump();
  auto* s = system();
  // Every device of the account with a position has a marker with its own picture and name.
  ASSERT_EQ(s->list().size(), 19u);
  EXPECT_EQ(s->map()->annotations().size(), 19u);
  for (const MonitorEntry* e : s->list()) {
    auto* marker = s->annotationOf(e->id);
    ASSERT_NE(marker, nullptr) << e->id;
    auto view = marker->annotationView.lock();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->name, e->name);
    EXPECT_EQ(view->icon,
              returnIconInt(static_cast<float>(e->course), mapStatusText(e->status).code));
    // No pop-up is open until a device is picked.
    EXPECT_FALSE(view->isPopShown()) << e->id;
  }
  EXPECT_NE(mapDump().find("picture offline_"), std::string::npos) << mapDump();
  EXPECT_NE(mapDump().find("picture driving_"), std::string::npos) << mapDump();
  // The first reply fits the map to the whole fleet; nothing is followed yet.
  EXPECT_FALSE(s->fistLoad());
  expectAllShown();
  EXPECT_EQ(s->trackingType(), 0);
  EXPECT_FALSE(s->isShowAddress());
  EXPECT_EQ(sent("GetAddressByLatlng"), 0);

  // A tap on a device of the device list stores it with its own flags and opens its pop-up.
  tapMarker("102");
  EXPECT_EQ(stored("selectedDevice"), "selectedDevice = 102\n");
  EXPECT_EQ(stored("selectedDeviceName"), "selectedDeviceName = Car 02\n");
  EXPECT_EQ(stored("sendCommand"), "sendCommand = 0-1-0-1-1\n");
  EXPECT_EQ(s->trackingType(), 2);
  ASSERT_NE(s->viewAnnotation(), nullptr);
  EXPECT_TRUE(s->viewAnnotation()->isPopShown());
  EXPECT_NE(s->viewAnnotation()->popMessage.find("Car 02  "), std::string::npos);
  EXPECT_EQ(sent("GetAddressByLatlng"), 1);
  EXPECT_TRUE(h().dumpContains("Car 02:")) << h().dump();
  EXPECT_FALSE(s->map()->isScrollEnabled());
  // The address line pushes the map container down by its height.
  const double height = s->view()->frame().height();
  EXPECT_TRUE(s->isShowAddress());
  ASSERT_NE(outlet(*s->view(), "uiView_Main"), nullptr);
  EXPECT_EQ(outlet(*s->view(), "uiView_Main")->frame(), platform::Rect(0, 40, 320, height - 40));

  // Right after a tap the follow button returns to the free map.
  s->doTracking(nullptr);
  EXPECT_EQ(s->trackingType(), 0);
  EXPECT_FALSE(s->viewDeviceId().has_value());
  EXPECT_EQ(s->viewAnnotation(), nullptr);
  EXPECT_FALSE(s->isShowAddress());
  EXPECT_EQ(outlet(*s->view(), "uiView_Main")->frame(), platform::Rect(0, 0, 320, height));
  EXPECT_TRUE(s->map()->isScrollEnabled());

  // A device that is not in the device list gets no flags.
  tapMarker("105");
  EXPECT_EQ(stored("selectedDevice"), "selectedDevice = 105\n");
  EXPECT_EQ(stored("sendCommand"), "sendCommand = 0-0-0-0-0\n");
  // After the next reply has found it, the button steps in reply order.
  wait(15);
  const std::vector<std::string> ids = listIds();
  const auto at = std::find(ids.begin(), ids.end(), "105") - ids.begin();
  ASSERT_LT(at + 1, static_cast<long>(ids.size()));
  EXPECT_EQ(s->viewDeviceIndex(), at);
  // The followed device keeps its pop-up across the refresh.
  ASSERT_NE(s->viewAnnotation(), nullptr);
  EXPECT_EQ(s->viewAnnotation()->annotationId, "105");
  EXPECT_TRUE(s->viewAnnotation()->isPopShown());
  for (auto k = at + 1; k < static_cast<long>(ids.size()); ++k) {
    s->doTracking(nullptr);
    EXPECT_EQ(s->trackingType(), 2);
    EXPECT_EQ(s->viewDeviceIndex(), k);
    EXPECT_EQ(stored("selectedDevice"), "selectedDevice = " + ids[k] + "\n");
    ASSERT_NE(s->viewAnnotation(), nullptr);
    EXPECT_EQ(s->viewAnnotation()->annotationId, ids[k]);
    // The map is centred on the stepped-to device.
    EXPECT_NEAR(s->map()->centerCoordinate().latitude, s->locationCar().latitude, 1e-6);
  }
  // From the last device: the free map, fitted to the fleet.
  s->doTracking(nullptr);
  EXPECT_EQ(s->trackingType(), 0);
  EXPECT_EQ(s->viewDeviceIndex(), -1);
  run("wait 1");
  expectAllShown();
}

TEST_F(MonitorDemoTest, KitFollowsMovingDevicesAndAsksAddressesOnlyWhenTheyMove) {
  open(2);
  auto* s = kit();
  ASSERT_NE(s, nullptr) << h().dump();
  ASSERT_EQ(s->list().size(), 19u);
  EXPECT_EQ(s->map()->annotations().size(), 19u);
  // Each marker view carries the device id as its tag and the device name beside its picture.
  for (const MonitorEntry* kept : s->list()) {
    const std::string& id = kept->id;
    auto* marker = s->annotationOf(id);
    ASSERT_NE(marker, nullptr) << id;
    EXPECT_EQ(marker->subtitle(), id);
    auto* view = s->map()->viewForAnnotation(marker);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::to_string(view->tag()), id);
    EXPECT_FALSE(view->canShowCallout);
    EXPECT_EQ(view->centerOffset().x, s->offsetY());
  }
  expectAllShown();

  // The offline device never moves: following it asks its address once, at the selection.
  tapMarker("108");
  EXPECT_EQ(stored("selectedDevice"), "selectedDevice = 108\n");
  EXPECT_EQ(s->trackingType(), 2);
  EXPECT_FALSE(s->bubbleView()->isHidden());
  EXPECT_NE(mapDump().find("bubble: \"Asset 08  "), std::string::npos) << mapDump();
  const int addresses = sent("GetAddressByLatlng");
  EXPECT_EQ(addresses, 1);
  wait(15);
  EXPECT_EQ(sent("GetMonitorByUserID"), before_ + 2);
  EXPECT_EQ(sent("GetAddressByLatlng"), addresses);
  EXPECT_TRUE(h().dumpContains("Asset 08:")) << h().dump();
  EXPECT_FALSE(h().dumpContains("Asset 08:Loading")) << h().dump();

  // A moving device: each reply that moved it asks its address again, and the map holds on it.
  // Car 02 reports every 10 s and is on the road now ("1-" and its speed).
  const MonitorEntry* car = nullptr;
  for (const MonitorEntry* kept : s->list())
    if (kept->id == "102") car = kept;
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->status.code, 1) << *car;
  tapMarker("102");
  EXPECT_EQ(sent("GetAddressByLatlng"), addresses + 1);
  run("wait 0.5");
  const platform::Coordinate first = s->locationCar();
  wait(15);
  EXPECT_NE(s->locationCar(), first);
  EXPECT_EQ(sent("GetAddressByLatlng"), addresses + 2);
  run("wait 1");
  EXPECT_NEAR(s->map()->centerCoordinate().latitude, s->locationCar().latitude, 1e-6);
  EXPECT_NEAR(s->map()->centerCoordinate().longitude, s->locationCar().longitude, 1e-6);
  // The map is held there: a move away is undone on the next map status change.
  s->map()->setCenterCoordinate({22.0, 113.0}, false);
  run("wait 1");
  EXPECT_NEAR(s->map()->centerCoordinate().latitude, s->locationCar().latitude, 1e-6);

  // The bubble's button returns to the free map without show-all.
  const platform::CoordinateRegion region = s->map()->region();
  s->tochPop();
  EXPECT_EQ(s->trackingType(), 0);
  EXPECT_FALSE(s->viewDeviceId().has_value());
  run("wait 1");
  EXPECT_TRUE(s->bubbleView()->isHidden());
  EXPECT_EQ(s->map()->region().center, region.center);

  // Follow: the user, then the first device of the reply, then the next.
  s->doTracking(nullptr);
  EXPECT_EQ(s->trackingType(), 1);
  EXPECT_EQ(s->map()->userTrackingMode(), platform::UserTrackingMode::Follow);
  s->doTracking(nullptr);
  EXPECT_EQ(s->trackingType(), 2);
  EXPECT_EQ(s->viewDeviceIndex(), 0);
  EXPECT_EQ(stored("selectedDevice"), "selectedDevice = " + listIds()[0] + "\n");
  s->doTracking(nullptr);
  EXPECT_EQ(s->viewDeviceIndex(), 1);
  EXPECT_EQ(stored("selectedDevice"), "selectedDevice = " + listIds()[1] + "\n");
}

// A script names a device by the id the dump quotes, which stays while the map's numbers for the
// markers change at every refresh.
TEST_F(MonitorDemoTest, AScriptSelectsADeviceByTheIdTheDumpQuotes) {
  for (int mapType : {1, 2}) {
    SCOPED_TRACE(mapType);
    open(mapType);
    wait(15);
    ASSERT_NE(mapDump().find("\"105\""), std::string::npos) << mapDump();
    run("map select \"105\"");
    EXPECT_EQ(stored("selectedDevice"), "selectedDevice = 105\n");
    ASSERT_TRUE(screen()->viewDeviceId().has_value());
    EXPECT_EQ(*screen()->viewDeviceId(), "105");
    EXPECT_FALSE(h().run("map select \"999\"").ok);
  }
}

TEST_F(MonitorDemoTest, ZoomMapTypeAndTheCountdown) {
  open(1);
  auto* s = system();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(h().dumpContains("Refresh in 15 s")) << h().dump();
  wait(14);
  EXPECT_TRUE(h().dumpContains("Refresh in 1 s"));
  EXPECT_EQ(sent("GetMonitorByUserID"), before_ + 1);
  wait(1);
  EXPECT_EQ(sent("GetMonitorByUserID"), before_ + 2);
  // The refresh button asks at once.
  run("tap nav.right");
  EXPECT_EQ(sent("GetMonitorByUserID"), before_ + 3);
  run("wait 0.5");

  const platform::CoordinateSpan span = s->map()->region().span;
  s->doZoomIn(nullptr);
  EXPECT_NEAR(s->map()->region().span.latitudeDelta, span.latitudeDelta / 2,
              span.latitudeDelta * 1e-3);
  s->doZoomOut(nullptr);
  EXPECT_NEAR(s->map()->region().span.latitudeDelta, span.latitudeDelta, span.latitudeDelta * 1e-3);
  s->doMapType(nullptr);
  EXPECT_TRUE(s->map()->isSatellite());
  EXPECT_EQ(s->mapType(), 1);
  s->doMapType(nullptr);
  EXPECT_FALSE(s->map()->isSatellite());

  // Leaving the tab stops the countdown; coming back asks at once.
  run("tab 0");
  wait(30);
  const int asked = sent("GetMonitorByUserID");
  EXPECT_EQ(asked, before_ + 3);
  run("tab 2");
  EXPECT_EQ(sent("GetMonitorByUserID"), asked + 1);
}

}  // namespace
}  // namespace tracker::test
