#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/http.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_values.h"
#include "service/deployment.h"
#include "service/web_service.h"
#include "support/loopback_peer.h"
#include "support/scoped_foundation.h"
#include "support/service_replies.h"

namespace tracker::test {

// A valid deployment for tests; the namespace and request key are the values a peer checks.
inline Deployment testDeployment(std::string serviceNamespace = "http://tracking.example/",
                                 std::string requestKey = "ABCD1234EFGH5") {
  Deployment d;
  d.appName = "Tracker";
  d.serviceNamespace = std::move(serviceNamespace);
  d.requestKey = std::move(requestKey);
  d.mapKitKey = "abcdefghijklmnopqrstuvwx";
  d.smsModePassword = "123456";
  d.placeSearchHost = "places.example";
  d.naviAppScheme = "navimap";
  return d;
}

// A screen that records its callbacks as "<virtual time> completed <tag> <soapResults>" and
// "<virtual time> error <tag> <text>".
struct RecordingScreen : WebServiceProtocol {
  std::vector<std::string> calls;
  bool errorImplemented = true;

  static std::string at() { return platform::format("%g", platform::RunLoop::main().now()); }
  void WebServiceGetCompleted(WebService& request) override {
    calls.push_back(at() + " completed " + std::to_string(request.tag()) + " " +
                    request.soapResults().value_or("(absent)"));
  }
  void WebServiceGetError(WebService& request, const std::string& error) override {
    calls.push_back(at() + " error " + std::to_string(request.tag()) + " " + error);
  }
  bool implementsWebServiceGetError() const override { return errorImplemented; }
};

// The main loop on a manual clock, a fresh libcurl transport on it, a loopback peer as the
// service endpoint ("serverUrl"), in-memory settings and the test deployment.
struct ServiceOnLoopback : ::testing::Test {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  ScopedMainClock mainClock{clock};
  LoopbackPeer peer;
  platform::ScopedSettings settings;
  ScopedDeployment deployment{testDeployment()};
  std::optional<platform::ScopedHttpTransport> transport;

  ServiceOnLoopback() {
    transport.emplace(platform::makeCurlTransport(loop()));
    settings->setText("serverUrl", peer.url("/Service.asmx"));
  }
  ~ServiceOnLoopback() override {
    transport.reset();                        // cancels what still runs, without callbacks
    loop().runFor(WebService::kTimeOut + 1);  // lets left-over time-outs go
  }
  static platform::RunLoop& loop() { return platform::RunLoop::main(); }
};

}  // namespace tracker::test
