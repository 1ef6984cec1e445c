// The screen graph loader, on any graph text: a graph that loads has every screen built, with
// the client's own classes, and shown.

#include "fuzz_support.h"
#include "platform/foundation/http.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "service/deployment.h"
#include "shell/session.h"

namespace {

// No network: every request fails at once, as for an address that cannot be opened.
class NoNetwork : public platform::HttpTransport {
 public:
  std::shared_ptr<platform::HttpConnection> open(
      const platform::HttpRequest&, std::shared_ptr<platform::HttpConnectionDelegate>) override {
    return nullptr;
  }
};

tracker::shell::Session& session() {
  static tracker::shell::Session* running = [] {
    auto* s = new tracker::shell::Session();
    tracker::shell::SessionSetup setup;
    setup.dataDir = tracker::fuzz::folder() / "data";
    setup.configFile = tracker::Deployment::defaultFile();
    setup.virtualTime = true;
    setup.memoryCredentials = true;
    if (!s->start(setup).ok()) std::abort();
    platform::HttpTransport::install(std::make_shared<NoNetwork>());
    return s;
  }();
  return *running;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& s = session();
  auto graph = platform::Storyboard::loadText(std::string(tracker::fuzz::text(data, size)), "fuzz");
  if (graph) {
    for (const auto& id : graph.value()->sceneIds()) {
      auto screen = graph.value()->instantiateViewController(id);
      if (!screen) continue;
      screen->view();
      s.window()->setRootViewController(screen);
      platform::RunLoop::main().settle();
    }
  }
  platform::RunLoop::main().cancelAll();
  return 0;
}
