#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "demo/server/data_files.h"
#include "demo/server/fleet.h"
#include "demo/server/service.h"

namespace httplib {
class Server;
}

namespace demo {

struct DemoOptions {
  std::filesystem::path fleetFile = sharedFile("tracker-demo-platform/fleet.json");
  // Deployment values: only "serviceNamespace" and "requestKey" are read.
  std::filesystem::path configFile = sharedFile("tracker/deployment.json");
  // Wall-clock seconds; the system clock when empty. Called on the server's threads, so a test
  // clock must be safe to read from them while the test moves it.
  WallClock clock;
  // Diagnostic lines (malformed requests, refused values); standard error when empty.
  LogLine log;
  // Largest request body accepted; a larger one is answered 413.
  size_t maxBodyBytes = 1 << 20;
};

// The demo tracking platform on 127.0.0.1: "/getapp.aspx" answers the endpoint URL and the
// endpoint "/service.asmx" answers the service's actions. Runs on a background thread.
class DemoPlatform {
 public:
  explicit DemoPlatform(DemoOptions options = {});
  ~DemoPlatform();  // stops
  DemoPlatform(const DemoPlatform&) = delete;
  DemoPlatform& operator=(const DemoPlatform&) = delete;

  // Loads the deployment and the fleet, binds 127.0.0.1:`port` (0: a free port) and serves on a
  // background thread. Returns false with `error()` telling why (unreadable file, port in use).
  // Once only.
  [[nodiscard]] bool start(int port = 0);
  // Stops serving and joins the thread; safe to call twice.
  void stop();

  bool running() const { return thread_.joinable(); }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  // "127.0.0.1:PORT", what a user types as the server host.
  std::string host() const;
  // "http://127.0.0.1:PORT/service.asmx"
  std::string endpointUrl() const;
  // The ways to sign in, in the order printed at start.
  const std::vector<SignIn>& signIns() const { return signIns_; }
  // The seeded fleet (after start()).
  const Fleet* fleet() const { return fleet_.get(); }
  const Deployment& deployment() const { return deployment_; }

 private:
  DemoOptions options_;
  std::string error_;
  int port_ = 0;
  Deployment deployment_;
  std::shared_ptr<const Fleet> fleet_;
  std::vector<SignIn> signIns_;
  std::unique_ptr<Service> service_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

}  // namespace demo
