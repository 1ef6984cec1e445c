/*
 * Builds the pieces the sign-in tests share: a demo platform whose diagnostic lines are collected
 * under a mutex, a lookup of the running client's sign-in screen through the window's tab bar, and
 * the harness script that signs in. The platform's log callback writes into the same vector that
 * logLines copies out, so both sides take the same lock.
 */
#include "signin/signin_support.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/containers.h"
#include "platform/ui/window.h"

namespace tracker::signin_test {

namespace {
// Only the log sink is set; every other option keeps its default.
demo::DemoOptions quietOptions(std::function<void(std::string_view)> log) {
  demo::DemoOptions options;
  options.log = std::move(log);
  return options;
}
}  // namespace

DemoPeer::DemoPeer()
    : platform_(quietOptions([this](std::string_view line) {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.emplace_back(line);
      })) {
  // start(0) asks for port 0, and the result is kept for started(); error() gives the platform's
  // reason on failure.
  started_ = platform_.start(0);
}

DemoPeer::~DemoPeer() {
  // Stopping in the body keeps log_ and mutex_ alive while the platform may still log, since
  // members are destroyed only after the body.
  platform_.stop();
}

// A copy is taken under the lock, so the caller can read it while the platform keeps appending.
std::vector<std::string> DemoPeer::logLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

std::string hostOf(const test::LoopbackPeer& peer) {
  return "127.0.0.1:" + std::to_string(peer.port());
}

LoginByViewController* signInScreen(int tab) {
  auto& window = platform::Application::shared().window();
  if (!window) return nullptr;
  auto* tabs = dynamic_cast<platform::TabBarController*>(window->rootViewController());
  // Out-of-range tabs give nullptr: with two tabs, tab 2 or -1 both return nullptr, as does a root
  // that is not a tab bar.
  if (!tabs || tab < 0 || tab >= static_cast<int>(tabs->viewControllers().size())) return nullptr;
  return dynamic_cast<LoginByViewController*>(
      tabs->viewControllers()[static_cast<size_t>(tab)].get());
}

bool mainTabBarShown(test::Harness& h) {
  return h.dumpContains("| presents MainViewController");
}

std::string signInScript(int tab, std::string_view host, std::string_view name,
                         std::string_view password) {
  std::string s = "tab " + std::to_string(tab) + "\n";
  s += "type uiTextField_Server " + std::string(host) + "\n";
  s += "type uiTextFileld_UserName " + std::string(name) + "\n";
  s += "type uiTextField_Password " + std::string(password) + "\n";
  s += "tap uiButton_Login\n";
  s += "wait 0\n";
  return s;
}

}  // namespace tracker::signin_test
