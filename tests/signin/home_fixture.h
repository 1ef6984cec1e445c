#pragma once

// The signed-in client over the demo platform for the home, device list and account tests: a
// demo platform on a free loopback port with its clock held still, the client in virtual time,
// the sign-in keys written as a sign-in leaves them, and the main tab bar presented over the
// sign-in screen as "identifier_login" presents it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "demo/server/demo_platform.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/ui/containers.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "signin/home_view_controller.h"
#include "signin/list_view_controller.h"
#include "signin/main_view_controller.h"
#include "signin/user_view_controller.h"
#include "store/config.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "support/harness.h"
#include "support/loopback_peer.h"
#include "support/service_replies.h"

namespace tracker::test {

// 2026-12-14 08:00:00 UTC: the demo platform's clock and the client's wall clock at start.
inline constexpr double kDemoNow = 1797235200.0;

// The demo fleet's account.
inline constexpr long long kAccountId = 1001;

// How the client was signed in.
struct SignedIn {
  int loginType = 0;         // 0 by user name, 1 by plate or IMEI
  int mapType = 1;           // 1 the system map, 2 the map kit
  long long selected = 101;  // "selectedDevice"
  std::string selectedName{"Shuttle 01"};
  // The device list in `Config` (a JSON array); empty after a plate sign-in.
  std::string deviceList{};
  // Where requests go: the demo platform's endpoint unless a test names another.
  std::string serverUrl{};
};

class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startDemo([] { return kDemoNow; });
  }
  // (Re)starts the quiet demo platform on a free port with `clock` as its clock.
  void startDemo(demo::WallClock clock) {
    demo::DemoOptions options;
    options.clock = std::move(clock);
    options.log = [](std::string_view) {};
    demo_ = std::make_unique<demo::DemoPlatform>(options);
    ASSERT_TRUE(demo_->start(0)) << demo_->error();
  }
  void TearDown() override {
    harness_.reset();
    demo_.reset();
  }

  // Starts the client on the sign-in screen.
  Harness& start(shell::SessionSetup setup = {}) {
    harness_.reset();
    if (!setup.clock) setup.clock = std::make_shared<platform::ManualClock>(kDemoNow);
    harness_ = std::make_unique<Harness>(setup);
    EXPECT_TRUE(harness_->started().ok()) << harness_->started().message();
    return *harness_;
  }
  Harness& h() { return *harness_; }

  // The keys a successful sign-in leaves, `Config` filled, and the main tab bar presented.
  void signIn(const SignedIn& s) {
    using namespace keys;
    prefs::writeText(kServer, demo_->host());
    prefs::writeText(kServerUrl, s.serverUrl.empty() ? demo_->endpointUrl() : s.serverUrl);
    prefs::writeInteger(kLoginType, s.loginType);
    prefs::writeInteger(kMapType, s.mapType);
    prefs::writeInteger(kUserId, s.loginType == 0 ? kAccountId : -1);
    prefs::writeText(kTimeZone, "8");
    prefs::writeInteger(kViewType, 0);
    prefs::writeText(kAlarmset, "1011");
    prefs::writeText(kAlarmset2, "1-1-0-1-1-1-1-1-1-1-0");
    prefs::writeBoolean(kRemember, true);
    prefs::writeText(kUsername, s.loginType == 0 ? "demo" : "868120145678901");
    prefs::writeText(kPassword, "123456");
    prefs::writeInteger(kSelectedDevice, s.selected);
    prefs::writeText(kSelectedDeviceName, s.selectedName);
    prefs::writeText(kSendCommand, "1-1-1-1-0");
    if (s.loginType == 1) prefs::writeNumber(kModel, 71);
    const platform::Json list = platform::Json::parse(s.deviceList);
    Config::sharedInstance().setDeviceList(readRecords<DeviceListEntry>(list));
    presentMainTabBar();
  }
  // signIn with requests going to `peer`, whose next reply, to the home screen's status request,
  // shows the device online.
  void signInAt(LoopbackPeer& peer, SignedIn s = {}) {
    peer.answer(soapReply("GetDeviceStatus", R"({"state":0,"status":"1"})"));
    s.serverUrl = peer.url();
    signIn(s);
  }

  void presentMainTabBar() {
    auto* root = platform::Application::shared().window()->rootViewController();
    ASSERT_NE(root, nullptr);
    auto main = root->storyboard()->instantiateViewController("MainViewController");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(root->presentViewController(main, true));
  }

  // Runs commands; fails the test (with the output) when one fails.
  std::string run(const std::string& script) {
    auto r = h().run(script);
    EXPECT_TRUE(r.ok) << r;
    return r.output;
  }

  MainViewController* mainTabBar() {
    auto* root = platform::Application::shared().window()->rootViewController();
    return root ? dynamic_cast<MainViewController*>(root->presentedViewController()) : nullptr;
  }
  template <class C>
  C* tabScreen(size_t index) {
    auto* tabs = mainTabBar();
    if (!tabs || tabs->viewControllers().size() <= index) return nullptr;
    auto* nav = dynamic_cast<platform::NavigationController*>(tabs->viewControllers()[index].get());
    return nav ? dynamic_cast<C*>(nav->viewControllers().front().get()) : nullptr;
  }
  HomeViewController* home() { return tabScreen<HomeViewController>(0); }
  ListViewController* deviceList() { return tabScreen<ListViewController>(1); }

  // How often the client has sent `action` so far.
  int sent(const std::string& action) {
    const auto& lines = h().log().lines();
    std::string line = "service: " + action + " sent";
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  std::unique_ptr<demo::DemoPlatform> demo_;
  std::unique_ptr<Harness> harness_;
};

}  // namespace tracker::test
