#pragma once

// The OBD screens of a signed-in client against a scripted service: replies come in on the run
// loop's next turn without the clock moving, so the count-up can be stepped exactly. A reply
// planned with replyAlways stays until another is planned; an action without one gets
// {"state":-1}.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "control/device_obd_check_view_controller.h"
#include "control/device_obd_view_controller.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/window.h"
#include "signin/home_fixture.h"
#include "support/scripted_service.h"

namespace tracker::test {

class ObdTest : public HomeTest {
 protected:
  void TearDown() override {
    transport_.reset();
    HomeTest::TearDown();
  }

  // Signs in on `mapType` with the scripted service and opens the OBD screen from the home menu;
  // the replies planned so far answer its first requests, which have come in on return.
  void open(int mapType = 2, shell::SessionSetup setup = {}) {
    start(setup);
    transport_.emplace(service_);
    SignedIn s;
    s.mapType = mapType;
    s.selected = 103;
    s.selectedName = "OBD Van 03";
    s.serverUrl = "http://scripted.invalid/service";
    signIn(s);
    run("tap \"OBD\"");
    settle();
  }
  // Delivers the replies of what has been sent, without moving the clock.
  static void settle() { platform::RunLoop::main().settle(); }

  platform::NavigationController* obdStack() {
    auto* tabs = mainTabBar();
    return tabs ? dynamic_cast<platform::NavigationController*>(tabs->presentedViewController())
                : nullptr;
  }
  DeviceOBDViewController* obd() {
    auto* nav = obdStack();
    return nav && !nav->viewControllers().empty()
               ? dynamic_cast<DeviceOBDViewController*>(nav->viewControllers().front().get())
               : nullptr;
  }
  platform::ViewController* top() {
    auto* nav = obdStack();
    return nav && !nav->viewControllers().empty() ? nav->viewControllers().back().get() : nullptr;
  }

  // A fresh scripted service with the OBD tests' answer for unplanned actions.
  static std::shared_ptr<ScriptedService> newService() {
    auto service = std::make_shared<ScriptedService>();
    service->replyOtherwise(R"({"state":-1})");
    return service;
  }

  std::shared_ptr<ScriptedService> service_ = newService();
  std::optional<platform::ScopedHttpTransport> transport_;
};

}  // namespace tracker::test
