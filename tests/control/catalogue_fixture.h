#pragma once

// The command catalogue shown over the sign-in screen, against a scripted service, in virtual
// time and the "keys" language (every text shows as its key).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "control/setting_view_controller.h"
#include "platform/foundation/http.h"
#include "platform/ui/containers.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "support/harness.h"
#include "support/scripted_service.h"
#include "support/shown_ui.h"
#include "widgets/loading_view.h"

namespace tracker::test {

class CatalogueTest : public ::testing::Test {
 protected:
  struct Device {
    std::optional<std::string> flags = "1-0-1-1";
    long long model = 150;
    long long selected = 118;
  };

  void SetUp() override {
    shell::SessionSetup setup;
    setup.language = "keys";
    setup.memoryCredentials = true;
    harness_ = std::make_unique<Harness>(setup);
    ASSERT_TRUE(harness_->started().ok()) << harness_->started().message();
    service_ = std::make_shared<ScriptedService>();
    transport_.emplace(service_);
  }
  void TearDown() override {
    screen_.reset();
    nav_.reset();
    harness_.reset();
    transport_.reset();
  }

  // The keys a sign-in leaves for `device`, then the catalogue presented in its navigation stack.
  // Nothing is planned for its two requests unless the test planned them.
  void open(const Device& device) {
    using namespace keys;
    prefs::writeText(kServerUrl, "http://scripted.test/Service.asmx");
    prefs::writeText(kTimeZone, "8");
    prefs::writeInteger(kSelectedDevice, device.selected);
    if (device.flags)
      prefs::writeText(kSendCommand, *device.flags);
    else
      prefs::removeText(kSendCommand);
    prefs::writeNumber(kModel, device.model);
    auto graph = platform::Storyboard::load("control");
    ASSERT_TRUE(graph.ok()) << graph.status().message();
    auto nav = graph.value()->instantiateViewController("SettingNavigation");
    ASSERT_NE(nav, nullptr);
    auto* root = platform::Application::shared().window()->rootViewController();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->presentViewController(nav, true));
    nav_ = std::dynamic_pointer_cast<platform::NavigationController>(nav);
    screen_ = std::dynamic_pointer_cast<SettingViewController>(nav_->viewControllers().front());
    ASSERT_NE(screen_, nullptr);
    run("wait 0.1");
  }

  // Runs commands; fails the test (with the output) when one fails.
  std::string run(const std::string& script) {
    auto r = h().run(script);
    EXPECT_TRUE(r.ok) << r;
    return r.output;
  }
  Harness& h() { return *harness_; }
  SettingViewController& screen() { return *screen_; }
  platform::NavigationController& nav() { return *nav_; }
  ScriptedService& service() { return *service_; }

  // The shown alert and its message ("" when none); the busy indicator is not counted.
  static platform::AlertView* topAlert() {
    const auto& shown = platform::Application::shared().shownAlerts();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (it->get() != LoadingView::sharedInstance().waittingAlert()) return it->get();
    return nullptr;
  }
  static std::string alertMessage() {
    auto* alert = topAlert();
    return alert ? alert->message() : "";
  }
  static std::string busyText() { return LoadingView::sharedInstance().shownMessage(); }
  // Taps button `index` of the shown alert.
  void alertButton(int index) { run("alert " + std::to_string(index)); }

  std::shared_ptr<ScriptedService> service_;
  std::optional<platform::ScopedHttpTransport> transport_;
  std::unique_ptr<Harness> harness_;
  std::shared_ptr<platform::NavigationController> nav_;
  std::shared_ptr<SettingViewController> screen_;
};

}  // namespace tracker::test
