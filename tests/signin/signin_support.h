#pragma once

// Shared pieces of the sign-in tests: the demo platform on a free loopback port, the answers of a
// scripted platform, and the script lines a user types to sign in.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "demo/server/demo_platform.h"
#include "signin/login_by_view_controller.h"
#include "support/harness.h"
#include "support/loopback_peer.h"
#include "support/service_replies.h"

namespace tracker::signin_test {

// The demo platform on 127.0.0.1 and a free port, its diagnostic lines kept for the test.
class DemoPeer {
 public:
  DemoPeer();
  ~DemoPeer();
  bool started() const { return started_; }
  const std::string& error() const { return platform_.error(); }
  // What a user types as the host ("127.0.0.1:PORT") and what discovery answers.
  std::string host() const { return platform_.host(); }
  std::string endpoint() const { return platform_.endpointUrl(); }
  demo::DemoPlatform& platform() { return platform_; }
  std::vector<std::string> logLines() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
  demo::DemoPlatform platform_;
  bool started_ = false;
};

// "127.0.0.1:PORT" of a loopback peer.
std::string hostOf(const test::LoopbackPeer& peer);
using test::discoveryReply;
using test::parameterOf;
using test::requestName;
using test::soapReply;

// The sign-in screen of tab `tab` (0 plate/IMEI, 1 user name) of the running client, or nullptr.
LoginByViewController* signInScreen(int tab);
// Whether the main tab bar has been presented over the sign-in tab bar.
bool mainTabBarShown(test::Harness& h);

// What a user does to sign in on tab `tab` (0 plate/IMEI, 1 user name), then waits for the
// network to settle.
std::string signInScript(int tab, std::string_view host, std::string_view name,
                         std::string_view password);

}  // namespace tracker::signin_test
