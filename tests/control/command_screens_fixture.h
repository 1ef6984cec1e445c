#pragma once

// The command history and the language and time-zone screens over a scripted platform: the client
// signed in against a loopback peer, the screen pushed in a navigation stack presented over the
// main tab bar, as the command catalogue presents it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/text_tables.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "signin/home_fixture.h"
#include "support/service_peer.h"
#include "support/shown_ui.h"

namespace tracker::test {

class CommandScreenTest : public HomeTest {
 protected:
  // Signs in against the peer with `sendCommand` as the capability flags and opens `scene` of
  // the command screens' graph; the peer answers the screen's first requests with `replies`.
  // `prepare` runs just before the screen is made (to write settings it reads on load).
  void open(const std::string& scene, const std::string& sendCommand,
            const std::vector<std::string>& replies = {},
            const std::function<void()>& prepare = {}) {
    start();
    signInAt(peer_);
    run("wait 0.5");
    prefs::writeText(keys::kSendCommand, sendCommand);
    for (const auto& reply : replies) peer_.answer(reply);
    if (prepare) prepare();
    auto board = platform::Storyboard::load("control");
    ASSERT_TRUE(board.ok()) << board.status().message();
    auto screen = board.value()->instantiateViewController(scene);
    ASSERT_NE(screen, nullptr);
    auto nav = std::make_shared<platform::NavigationController>(screen);
    ASSERT_NE(mainTabBar(), nullptr);
    ASSERT_TRUE(mainTabBar()->presentViewController(nav, true));
    run("wait 0.5");
  }

  template <class C>
  C* screen() {
    auto* tabs = mainTabBar();
    auto* nav = tabs
                    ? dynamic_cast<platform::NavigationController*>(tabs->presentedViewController())
                    : nullptr;
    return nav && !nav->viewControllers().empty()
               ? dynamic_cast<C*>(nav->viewControllers().front().get())
               : nullptr;
  }

  // The parameters "SendCommandByAPP" carries for a command.
  static std::string commandParameters(const std::string& type, const std::string& parameter) {
    return "<SN></SN><Paramter>" + parameter + "</Paramter><DeviceID>101</DeviceID><SN>0</SN>" +
           "<CommandType>" + type + "</CommandType>";
  }

  static std::string text(const char* key) { return platform::localizedString(key); }

  ServicePeer peer_;
};

}  // namespace tracker::test
