#pragma once

// The geofence screens against a scripted platform: the client signed in on a loopback peer that
// answers in the order the requests arrive, with the list, the form and the picker at hand.

#include <gtest/gtest.h>

#include <string>

#include "map/device_zone_edit_view_controller.h"
#include "map/device_zone_point_screen.h"
#include "map/device_zone_view_controller.h"
#include "platform/services/application_host.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/window.h"
#include "signin/home_fixture.h"
#include "support/service_peer.h"
#include "support/service_replies.h"
#include "widgets/loading_view.h"

namespace tracker::test {

// Two fences as the platform lists them.
inline constexpr const char* kTwoFences =
    R"({"state":0,"geofences":[)"
    R"({"geofenceID":7,"fenceName":"Home","lat":"22.5431","lng":"114.0579","radius":"500"},)"
    R"({"geofenceID":"9","fenceName":"Work","lat":"22.54","lng":"113.953","radius":"250"}]})";

class ZoneTest : public HomeTest {
 protected:
  // Signs in on `mapType` against the peer and taps "Electronic"; the list request is answered
  // with `firstList` (or, when it is empty, not planned: a 404, which ends by the time-out).
  // `dropFirst` closes the first list request's connection without a reply instead.
  void open(int mapType, const std::string& firstList, bool dropFirst = false) {
    start();
    signInAt(peer_, {.mapType = mapType});
    run("wait 0.5");
    if (!firstList.empty()) peer_.answer(soapReply("GetGeofence", firstList));
    if (dropFirst) peer_.answer("");
    run("tap uiButton_Electronic");
    busyAtOpen_ = busy();
    run("wait 0.5");
  }
  platform::NavigationController* stack() {
    auto* tabs = mainTabBar();
    return tabs ? dynamic_cast<platform::NavigationController*>(tabs->presentedViewController())
                : nullptr;
  }
  template <class C>
  C* screenAt(size_t i) {
    auto* nav = stack();
    if (!nav || nav->viewControllers().size() <= i) return nullptr;
    return dynamic_cast<C*>(nav->viewControllers()[i].get());
  }
  DeviceZoneViewController* list() { return screenAt<DeviceZoneViewController>(0); }
  DeviceZoneEditViewController* form() { return screenAt<DeviceZoneEditViewController>(1); }
  DeviceZonePointScreen* picker() { return screenAt<DeviceZonePointScreen>(2); }
  size_t depth() {
    auto* nav = stack();
    return nav ? nav->viewControllers().size() : 0;
  }

  static bool busy() { return LoadingView::sharedInstance().waittingAlert() != nullptr; }
  // The text of the toast shown ("" when none).
  static std::string toast() {
    auto& t = platform::Application::shared().toast();
    return t ? t->text() : std::string();
  }
  // The alerts shown, not counting the busy indicator's.
  static size_t alerts() {
    size_t n = 0;
    for (const auto& a : platform::Application::shared().shownAlerts())
      n += a.get() != LoadingView::sharedInstance().waittingAlert();
    return n;
  }

  ServicePeer peer_;
  bool busyAtOpen_ = false;
};

}  // namespace tracker::test
