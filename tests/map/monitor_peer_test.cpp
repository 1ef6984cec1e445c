// The monitor map against a scripted platform: the exact requests, replies that must change
// nothing, devices that leave the reply, taps that cannot select and the show-all rules.

#include <cstdio>
#include <string>
#include <vector>

#include "map/monitor_fixture.h"
#include "platform/maps/system_map_view.h"
#include "support/service_peer.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

// A device entry as the platform sends it.
std::string device(const std::string& id, double lat, double lng, const std::string& status = "1",
                   const std::string& name = "") {
  char text[400];
  std::snprintf(text, sizeof text,
                R"({"id":"%s","name":"%s","lat":"%.6f","lng":"%.6f","status":"%s","isGPS":"1",)"
                R"("positionTime":"2026/12/14 16:00:00","speed":"30","course":"90",)"
                R"("isStop":"0","stm":"0"})",
                id.c_str(), (name.empty() ? "Dev " + id : name).c_str(), lat, lng, status.c_str());
  return text;
}
std::string reply(const std::vector<std::string>& devices) {
  std::string out = R"({"state":0,"devices":[)";
  for (size_t i = 0; i < devices.size(); ++i) out += (i ? "," : "") + devices[i];
  return out + "]}";
}
std::string monitorReply(const std::string& result) {
  return soapReply("GetMonitorByUserID", result);
}

class MonitorPeerTest : public MonitorFixture {
 protected:
  // Signs in against the peer on `mapType` and opens the Monitoring tab; the peer answers the
  // home screen's status request and then `first`.
  void open(int mapType, const std::string& first) {
    start();
    signInAt(peer_, {.mapType = mapType});
    run("wait 0.5");
    if (first.empty())
      peer_.answer(soapReply("GetMonitorByUserID", ""));
    else
      peer_.answer(monitorReply(first));
    run("tab 2");
    run("wait 0.5");
    ASSERT_NE(screen(), nullptr) << h().dump();
  }
  // Answers the next monitor request with `result` and lets the countdown send it.
  void refreshWith(const std::string& result) {
    peer_.answer(monitorReply(result));
    run("wait 15");
  }

  ServicePeer peer_;
};

TEST_F(MonitorPeerTest, EachBackEndAsksForItsOwnDatum) {
  struct Case {
    int mapType;
    const char* wire;
  };
  for (const Case c : {Case{2, "Baidu"}, Case{1, "Google"}}) {
    SCOPED_TRACE(c.wire);
    open(c.mapType, reply({device("7", 22.5, 114.0)}));
    EXPECT_EQ(peer_.lastParameters("GetMonitorByUserID"),
              std::string("<UserID>1001</UserID><TimeZones>8</TimeZones><MapType>") + c.wire +
                  "</MapType><Language>en</Language>");
    EXPECT_EQ(screen()->map()->annotations().size(), 1u);
  }
}

TEST_F(MonitorPeerTest, DevicesMissingFromALaterReplyKeepTheirMarkers) {
  open(1,
       reply({device("1", 22.50, 114.00), device("2", 22.60, 114.10), device("3", 22.70, 114.20)}));
  auto* s = system();
  ASSERT_NE(s, nullptr);
  refreshWith(reply({device("3", 22.71, 114.21), device("1", 22.51, 114.01)}));
  EXPECT_EQ(s->list().size(), 2u);
  EXPECT_EQ(s->listDevice().size(), 3u);
  EXPECT_EQ(s->map()->annotations().size(), 3u);
  ASSERT_NE(s->annotationOf("2"), nullptr);
  EXPECT_NEAR(s->annotationOf("2")->coordinate().latitude, 22.60, 1e-5);
  EXPECT_NEAR(s->annotationOf("3")->coordinate().latitude, 22.71, 1e-5);
  // Positions are plotted as the float values of the reply.
  EXPECT_EQ(s->annotationOf("1")->coordinate().latitude, static_cast<double>(22.51f));
  // Stepping visits only the devices of the latest reply, in its order.
  s->doTracking(nullptr);
  s->doTracking(nullptr);
  EXPECT_EQ(s->viewDeviceId(), "3");
  s->doTracking(nullptr);
  EXPECT_EQ(s->viewDeviceId(), "1");
  s->doTracking(nullptr);
  EXPECT_EQ(s->trackingType(), 0);
}

// A device listed twice in one reply is one marker and one step, however often it comes.
TEST_F(MonitorPeerTest, ADeviceListedTwiceInAReplyIsOneMarker) {
  for (int mapType : {1, 2}) {
    SCOPED_TRACE(mapType);
    const std::string twice =
        reply({device("5", 22.50, 114.00), device("6", 22.60, 114.10), device("5", 22.55, 114.05)});
    open(mapType, twice);
    refreshWith(twice);
    refreshWith(twice);
    EXPECT_EQ(screen()->map()->annotations().size(), 2u);
    EXPECT_EQ(screen()->list().size(), 2u);
    // The first listing is the one shown.
    EXPECT_NEAR(screen()->map()->annotations().front()->coordinate().latitude, 22.50, 1e-5);
  }
}

// Ids as the platform may send them, as JSON numbers: eleven that differ only past the 15th
// digit, and three of 2^31 and more, one of which is 1 in 32 bits. Each device is its own marker,
// which the dump quotes by its id as it came, `map select "ID"` follows that device and no other,
// and a refresh finds the followed device at its own place in the reply.
TEST_F(MonitorPeerTest, EveryDeviceIsItsOwnMarkerWhateverTheLengthOfItsId) {
  std::vector<std::string> ids;
  for (int i = 1; i <= 11; ++i) ids.push_back("1234567890123456789" + std::to_string(i + 10));
  for (const char* id : {"1", "2147483648", "4294967297"}) ids.push_back(id);
  std::vector<std::string> devices;
  for (size_t i = 0; i < ids.size(); ++i) {
    std::string entry = device(ids[i], 22.50 + 0.002 * static_cast<double>(i), 114.00);
    const std::string quoted = "\"id\":\"" + ids[i] + "\"";
    entry.replace(entry.find(quoted), quoted.size(), "\"id\":" + ids[i]);
    devices.push_back(entry);
  }
  const std::string fleet = reply(devices);
  for (int mapType : {2, 1}) {
    SCOPED_TRACE(mapType);
    open(mapType, fleet);
    auto* s = screen();
    EXPECT_EQ(s->map()->annotations().size(), ids.size());
    EXPECT_EQ(s->list().size(), ids.size());
    const std::string dump = mapDump();
    for (const std::string& id : ids)
      EXPECT_NE(dump.find(" \"" + id + "\" at "), std::string::npos) << id << dump;
    for (size_t k : {4u, 13u, 11u, 12u}) {
      const std::string& id = ids[k];
      SCOPED_TRACE(id);
      peer_.answer(soapReply("GetAddressByLatlng", "Keyuan Road 1"));
      run("map select \"" + id + "\"\nwait 0.5");
      EXPECT_EQ(s->trackingType(), 2);
      EXPECT_EQ(s->viewDeviceId(), id);
      EXPECT_EQ(stored("selectedDeviceName"), "selectedDeviceName = Dev " + id + "\n");
      if (auto* y = system()) {
        ASSERT_NE(y->viewAnnotation(), nullptr);
        EXPECT_EQ(y->viewAnnotation()->annotationId, id);
        EXPECT_TRUE(y->viewAnnotation()->isPopShown());
        EXPECT_EQ(y->viewAnnotation()->name, "Dev " + id);
      }
      refreshWith(fleet);
      EXPECT_EQ(s->viewDeviceIndex(), static_cast<int>(k));
      EXPECT_EQ(s->viewDeviceId(), id);
    }
  }
}

TEST_F(MonitorPeerTest, SystemMapPopUpClosedByATapStaysClosedAndNamesFollowTheReply) {
  open(1, reply({device("7", 22.50, 114.00, "1", "Van"), device("8", 22.60, 114.10)}));
  auto* s = system();
  ASSERT_NE(s, nullptr);
  peer_.answer(soapReply("GetAddressByLatlng", "Keyuan Road 1"));
  tapMarker("7");
  ASSERT_NE(s->viewAnnotation(), nullptr);
  EXPECT_TRUE(s->viewAnnotation()->isPopShown());
  EXPECT_FALSE(s->map()->isScrollEnabled());
  // A tap on the open pop-up closes it and frees the map, without show-all.
  const platform::CoordinateRegion region = s->map()->region();
  CustomAnnotationView* marker = s->viewAnnotation();
  marker->hidePOP(nullptr);
  EXPECT_FALSE(marker->isPopShown());
  EXPECT_EQ(s->trackingType(), 0);
  EXPECT_EQ(s->viewAnnotation(), nullptr);
  EXPECT_FALSE(s->isShowAddress());
  EXPECT_TRUE(s->map()->isScrollEnabled());
  // The next reply renames the device: its marker shows the new name, and its pop-up stays shut.
  refreshWith(reply({device("7", 22.50, 114.00, "1", "Van 2"), device("8", 22.60, 114.10)}));
  auto view = s->annotationOf("7")->annotationView.lock();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isPopShown());
  view->layoutIfNeeded();
  ASSERT_NE(view->uiLabel_name, nullptr);
  EXPECT_EQ(view->uiLabel_name->text(), "Van 2");
  EXPECT_NE(view->popMessage.find("Van 2  "), std::string::npos);
  EXPECT_EQ(s->map()->region().center, region.center);
}

// The ids of the system map's markers shown selected and of those whose pop-up is open.
struct ShownMarkers {
  std::vector<std::string> selected, popUps;
  bool operator==(const ShownMarkers&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ShownMarkers& m) {
  auto ids = [&](const std::vector<std::string>& v) {
    for (const std::string& id : v) out << " " << id;
  };
  out << "selected";
  ids(m.selected);
  out << "; pop-ups";
  ids(m.popUps);
  return out;
}

// The system map reuses marker views across refreshes: each serves its new device as a new view
// would. Only the followed device's marker is selected with its pop-up open, after a tap, through
// the follow button's steps and across refreshes; once the device is left, none is.
TEST_F(MonitorPeerTest, SystemMapShowsOnlyTheFollowedDevicesPopUpAcrossRefreshes) {
  const std::string fleet = reply({device("7", 22.50, 114.00), device("8", 22.51, 114.01),
                                   device("9", 22.52, 114.02), device("10", 22.53, 114.03)});
  open(1, fleet);
  auto* s = system();
  ASSERT_NE(s, nullptr);
  using Shown = ShownMarkers;
  auto shown = [&] {
    Shown out;
    s->map()->forEachAnnotation(
        [&](int, const platform::Annotation& a, const platform::AnnotationView* v) {
          const auto* view = dynamic_cast<const CustomAnnotationView*>(v);
          if (!view) return;
          const std::string& id = static_cast<const CustomAnnotation&>(a).annotationId;
          EXPECT_EQ(view->annotationId, id);
          if (view->isSelected()) out.selected.push_back(id);
          if (view->isPopShown()) out.popUps.push_back(id);
        });
    return out;
  };
  auto only = [](int id) { return Shown{{std::to_string(id)}, {std::to_string(id)}}; };
  auto refresh = [&](const Shown& expected) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      peer_.answer(soapReply("GetAddressByLatlng", "Keyuan Road 1"));
      refreshWith(fleet);
      EXPECT_EQ(shown(), expected);
    }
  };
  refresh({});
  peer_.answer(soapReply("GetAddressByLatlng", "Keyuan Road 1"));
  tapMarker("7");
  EXPECT_EQ(shown(), only(7));
  refresh(only(7));
  for (int id : {8, 9, 10}) {
    SCOPED_TRACE(id);
    peer_.answer(soapReply("GetAddressByLatlng", "Keyuan Road 1"));
    run("tap uiButton_Tracking");
    EXPECT_EQ(s->viewDeviceId(), std::to_string(id));
    EXPECT_EQ(shown(), only(id));
    refresh(only(id));
  }
  // From the last device back to the free map.
  run("tap uiButton_Tracking");
  EXPECT_EQ(s->trackingType(), 0);
  EXPECT_EQ(shown(), Shown{});
  refresh({});
}

TEST_F(MonitorPeerTest, RepliesThatFailChangeNothingButTheFirstLoad) {
  // An empty first reply leaves the first load pending: the next request shows the busy
  // indicator again.
  open(2, "");
  auto* s = kit();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->fistLoad());
  peer_.answerNever();
  run("wait 15");
  EXPECT_NE(LoadingView::sharedInstance().waittingAlert(), nullptr);
  run("wait 21");
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  EXPECT_TRUE(s->fistLoad());

  // A failed reply that is not empty ends the first load: the good reply after it does not fit
  // the map to the fleet.
  const platform::CoordinateRegion region = s->map()->region();
  const char* bad[] = {R"({"state":1})",
                       "not json",
                       "[1,2]",
                       R"({"state":"x"})",
                       R"({"state":0,"devices":{"id":"1"}})",
                       R"({"state":0,"devices":[1,"a",null,{"id":[1],"lat":"1","lng":"2"},)"
                       R"({"id":"5","lat":{"a":1},"lng":"2"},{"id":"6","lat":"95","lng":"2"}]})"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    refreshWith(text);
    EXPECT_FALSE(s->fistLoad());
    EXPECT_TRUE(s->map()->annotations().empty());
  }
  // Once the first load is over, requests go without the busy indicator.
  peer_.answerNever();
  run("wait 15");
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  run("wait 21");
  refreshWith(reply({device("7", 30.5, 104.0), device("8", 31.5, 105.0)}));
  EXPECT_EQ(s->map()->annotations().size(), 2u);
  run("wait 1");
  EXPECT_EQ(s->map()->region().center, region.center);
  EXPECT_EQ(s->trackingType(), 0);
}

TEST_F(MonitorPeerTest, KitTapOnADeviceWithoutAPositiveIdReturnsToTheFreeMap) {
  open(2, reply({device("0", 22.50, 114.00), device("7", 22.60, 114.10),
                 device("-3", 22.70, 114.20)}));
  auto* s = kit();
  ASSERT_NE(s, nullptr);
  peer_.answer(soapReply("GetAddressByLatlng", "Keyuan Road 1"));
  tapMarker("7");
  EXPECT_EQ(s->trackingType(), 2);
  EXPECT_EQ(stored("selectedDevice"), "selectedDevice = 7\n");
  for (const char* id : {"0", "-3"}) {
    SCOPED_TRACE(id);
    tapMarker(id);
    EXPECT_EQ(s->trackingType(), 0);
    EXPECT_FALSE(s->viewDeviceId().has_value());
    EXPECT_FALSE(s->isShowAddress());
    EXPECT_EQ(stored("selectedDevice"), "selectedDevice = 7\n");
  }
}

TEST_F(MonitorPeerTest, AFollowedDeviceThatMovedAsksItsAddressWithoutTheLoadingText) {
  open(1, reply({device("7", 22.50, 114.00, "1", "Van"), device("8", 22.60, 114.10)}));
  auto* s = system();
  ASSERT_NE(s, nullptr);
  peer_.answer(soapReply("GetAddressByLatlng", "Keyuan Road 1"));
  tapMarker("7");
  run("wait 0.5");
  EXPECT_EQ(peer_.lastParameters("GetAddressByLatlng"),
            "<Lat>22.500000</Lat><Lng>114.000000</Lng><MapType>Google</MapType>"
            "<Language>en</Language>");
  EXPECT_TRUE(h().dumpContains("Van:Keyuan Road 1")) << h().dump();
  // Not moved: no address request.
  refreshWith(reply({device("7", 22.50, 114.00, "1", "Van"), device("8", 22.60, 114.10)}));
  EXPECT_EQ(peer_.requestsOf("GetAddressByLatlng"), 1);
  // Moved: a request for the new position, the old address stays until it comes.
  peer_.answer(monitorReply(reply({device("7", 22.55, 114.05, "1", "Van")})));
  peer_.answerNever();
  run("wait 15");
  EXPECT_EQ(peer_.requestsOf("GetAddressByLatlng"), 2);
  EXPECT_EQ(peer_.lastParameters("GetAddressByLatlng"),
            "<Lat>22.549999</Lat><Lng>114.050003</Lng><MapType>Google</MapType>"
            "<Language>en</Language>");
  EXPECT_TRUE(h().dumpContains("Van:Keyuan Road 1")) << h().dump();
  EXPECT_FALSE(h().dumpContains("Van:Loading")) << h().dump();
  // The map went along with the device.
  EXPECT_NEAR(s->map()->centerCoordinate().latitude, 22.55, 1e-5);
}

TEST_F(MonitorPeerTest, ShowAllLeavesOutZeroPositionsAndCapsTheSystemMapsSpans) {
  struct Case {
    const char* name;
    int mapType;
    std::vector<std::string> devices;
    bool fits;
    platform::Coordinate centre;
    double latitudeSpan;   // the map's span afterwards; 0: not checked
    double longitudeSpan;  // likewise
    double zoom;           // the camera's afterwards; 0: not checked
  };
  const Case cases[] = {
      {"zero latitude or longitude left out",
       1,
       {device("3", 20.0, 100.0), device("4", 24.0, 104.0), device("1", 0, 114.0),
        device("2", 22.0, 0)},
       true,
       {22.0, 102.0},
       0,
       0,
       0},
      {"nothing to show", 1, {device("1", 0, 114.0), device("2", 22.0, 0)}, false, {}, 0, 0, 0},
      {"latitude span capped at 30",
       1,
       {device("1", -40.0, 100.0), device("2", 40.0, 101.0)},
       true,
       {0, 100.5},
       30,
       0,
       0},
      {"longitude span capped at 180",
       1,
       {device("1", 10.0, -170.0), device("2", 11.0, 170.0)},
       true,
       {10.5, 0},
       0,
       180,
       0},
      {"map kit fits the box",
       2,
       {device("3", 20.0, 100.0), device("4", 24.0, 104.0)},
       true,
       {22.0, 102.0},
       0,
       0,
       0},
      // A zero-span box fits the map's closest zoom, or the delta that is not zero.
      {"one device, system map: its minimum span",
       1,
       {device("1", 22.5, 114.0)},
       true,
       {22.5, 114.0},
       0,
       0,
       21},
      {"one device, map kit: level 19",
       2,
       {device("1", 22.5, 114.0)},
       true,
       {22.5, 114.0},
       0,
       0,
       19},
      {"due east, system map",
       1,
       {device("1", 22.5, 114.0), device("2", 22.5, 114.2)},
       true,
       {22.5, 114.1},
       0,
       0.3,
       0},
      {"due east, map kit",
       2,
       {device("1", 22.5, 114.0), device("2", 22.5, 114.2)},
       true,
       {22.5, 114.1},
       0,
       0.3,
       0},
  };
  const platform::Coordinate untouched =
      platform::SystemMapView(platform::Rect(0, 0, 320, 367)).region().center;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.mapType, reply(c.devices));
    auto* s = screen();
    run("wait 1");
    const platform::CoordinateRegion r = s->map()->region();
    if (!c.fits) {
      EXPECT_EQ(r.center, untouched);
      continue;
    }
    EXPECT_NEAR(r.center.latitude, c.centre.latitude, 0.05);
    EXPECT_NEAR(r.center.longitude, c.centre.longitude, 0.05);
    if (c.latitudeSpan) {
      EXPECT_NEAR(r.span.latitudeDelta, c.latitudeSpan, c.latitudeSpan * 0.05);
    }
    if (c.longitudeSpan) {
      EXPECT_NEAR(r.span.longitudeDelta, c.longitudeSpan, c.longitudeSpan * 0.01);
    }
    if (c.zoom) {
      EXPECT_NEAR(s->map()->camera().zoom, c.zoom, 1e-9);
    }
  }
}

}  // namespace
}  // namespace tracker::test
