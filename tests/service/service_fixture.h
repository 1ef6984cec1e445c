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

namespace tracker::test {

inline Deployment testDeployment() {
  Deployment d;
  d.appName = "Tracker";
  d.serviceNamespace = "http://tracking.example/";
  d.requestKey = "ABCD1234EFGH5";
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
  LoopbackPeer peer;
  platform::ScopedSettings settings;
  ScopedDeployment deployment{testDeployment()};
  std::optional<platform::ScopedHttpTransport> transport;

  ServiceOnLoopback() {
    loop().setClock(clock);
    transport.emplace(platform::makeCurlTransport(loop()));
    settings->setText("serverUrl", peer.url("/Service.asmx"));
  }
  ~ServiceOnLoopback() override {
    transport.reset();                        // cancels what still runs, without callbacks
    loop().runFor(WebService::kTimeOut + 1);  // lets left-over time-outs go
    loop().setClock(std::make_shared<platform::SystemClock>());
  }
  static platform::RunLoop& loop() { return platform::RunLoop::main(); }

  // A SOAP reply whose body element holds `inner` as written.
  static std::string soapReply(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" +
           inner + "</soap:Body></soap:Envelope>";
  }
  static std::string okReply(const std::string& inner) {
    return LoopbackPeer::response(200, soapReply(inner));
  }
};

}  // namespace tracker::test
