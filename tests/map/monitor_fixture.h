#pragma once

// The Monitoring tab opened on a signed-in client, against the demo platform (whose clock
// follows the client's virtual time, so its devices move) or against a scripted peer.

#include <gtest/gtest.h>

#include <string>

#include "map/monitor_ios_view_controller.h"
#include "map/monitor_screen.h"
#include "map/monitor_view_controller.h"
#include "platform/ui/containers.h"
#include "shell/map_commands.h"
#include "signin/home_fixture.h"

namespace tracker::test {

class MonitorFixture : public HomeTest {
 protected:
  // The Monitoring tab's navigation stack.
  platform::NavigationController* monitoringStack() {
    auto* tabs = mainTabBar();
    if (!tabs || tabs->viewControllers().size() < 3) return nullptr;
    return dynamic_cast<platform::NavigationController*>(tabs->viewControllers()[2].get());
  }
  MonitorScreen* screen() {
    auto* nav = monitoringStack();
    if (!nav || nav->viewControllers().empty()) return nullptr;
    return dynamic_cast<MonitorScreen*>(nav->viewControllers().back().get());
  }
  MonitorViewController* kit() { return dynamic_cast<MonitorViewController*>(screen()); }
  MonitorIOSViewController* system() { return dynamic_cast<MonitorIOSViewController*>(screen()); }
  std::string mapDump() {
    std::string out;
    auto* s = screen();
    if (s && s->map()) shell::appendMapDump(*s->map(), *s->view(), out);
    return out;
  }
  // The map's own id of a device's marker (what `map select` takes).
  int markerOf(const std::string& deviceId) {
    auto* s = screen();
    const platform::Annotation* a = nullptr;
    if (auto* k = kit()) a = k->annotationOf(deviceId);
    if (auto* y = system()) a = y->annotationOf(deviceId);
    return s && a ? s->map()->annotationId(a) : 0;
  }
  // A tap on a device's marker, as the driver makes it.
  void tapMarker(const std::string& deviceId) {
    const int id = markerOf(deviceId);
    ASSERT_NE(id, 0) << "no marker of " << deviceId;
    run("map select " + std::to_string(id));
  }
  // The view of `root`'s tree bound to an outlet, or nullptr.
  static platform::View* outlet(platform::View& root, const std::string& name) {
    if (root.outletName() == name) return &root;
    for (const auto& v : root.subviews())
      if (platform::View* found = outlet(*v, name)) return found;
    return nullptr;
  }
  std::string stored(const char* key) { return run(std::string("defaults ") + key); }
};

}  // namespace tracker::test
