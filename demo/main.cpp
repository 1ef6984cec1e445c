// tracker-demo-platform --port N [--fleet FILE] [--config FILE]
//
// Serves the demo tracking platform on 127.0.0.1 until SIGINT or SIGTERM. Standard output: first
// "listening on 127.0.0.1:PORT", then one line per demo sign-in. Diagnostics go to standard error.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "demo/server/demo_platform.h"
#include "demo/server/values.h"

namespace {

int usage(const std::string& problem) {
  std::cerr << "tracker-demo-platform: " << problem << "\n"
            << "usage: tracker-demo-platform --port N [--fleet FILE] [--config FILE]\n"
            << "       tracker-demo-platform --help | --version\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  demo::DemoOptions options;
  int port = -1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage("serves the demo tracking platform on 127.0.0.1");
      return 0;
    }
    if (arg == "--version") {
      std::cout << "tracker-demo-platform " TRACKER_VERSION "\n";
      return 0;
    }
    if (arg != "--port" && arg != "--fleet" && arg != "--config")
      return usage("unknown option " + std::string(arg));
    if (i + 1 >= argc) return usage(std::string(arg) + " needs a value");
    std::string value = argv[++i];
    if (arg == "--port") {
      auto n = demo::parseInteger(value);
      if (!n || *n < 0 || *n > 65535) return usage("--port takes a number from 0 to 65535");
      port = static_cast<int>(*n);
    } else if (arg == "--fleet") {
      options.fleetFile = value;
    } else {
      options.configFile = value;
    }
  }
  if (port < 0) return usage("--port is required (0 binds a free port)");

  // Signals are taken by sigwait below, never by the server's threads.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A client that goes away mid-reply must not end the process.
  signal(SIGPIPE, SIG_IGN);

  demo::DemoPlatform platform(std::move(options));
  if (!platform.start(port)) {
    std::cerr << platform.error() << "\n";
    return 1;
  }
  std::cout << "listening on " << platform.host() << "\n";
  for (const auto& s : platform.signIns()) std::cout << s.line() << "\n";
  std::cout.flush();

  int received = 0;
  sigwait(&signals, &received);
  platform.stop();
  return 0;
}
