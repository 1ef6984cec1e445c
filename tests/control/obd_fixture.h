#pragma once

// The OBD screens of a signed-in client against a scripted service: an HTTP transport in the
// process that answers each request by its action, on the run loop's next turn, so replies come
// in without the clock moving and the count-up can be stepped exactly.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/device_obd_check_view_controller.h"
#include "control/device_obd_view_controller.h"
#include "platform/foundation/http.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/window.h"
#include "signin/home_fixture.h"
#include "support/service_replies.h"

namespace tracker::test {

// Answers every SOAP request with the reply planned for its action (the last one planned stays
// until another is planned; an action without a plan gets {"state":-1}). Records each request as
// raw text ("POST url", the SOAPAction header, a blank line, the body) for requestName and
// parametersOf.
class PlannedService : public platform::HttpTransport {
 public:
  void plan(const std::string& action, const std::string& result) { replies_[action] = result; }
  const std::vector<std::string>& requests() const { return requests_; }
  // The parameters of the last request of `action` ("" when none was sent).
  std::string lastParameters(const std::string& action) const {
    std::string found;
    for (const auto& r : requests_)
      if (requestName(r) == action) found = parametersOf(r);
    return found;
  }
  int count(const std::string& action) const {
    int n = 0;
    for (const auto& r : requests_) n += requestName(r) == action;
    return n;
  }

  std::shared_ptr<platform::HttpConnection> open(
      const platform::HttpRequest& request,
      std::shared_ptr<platform::HttpConnectionDelegate> delegate) override {
    std::string soapAction;
    for (const auto& [name, value] : request.headers)
      if (name == "SOAPAction") soapAction = value;
    std::string raw = "POST " + request.url + " HTTP/1.1\r\nSOAPAction: " + soapAction +
                      "\r\n\r\n" + request.body;
    requests_.push_back(raw);
    std::string action = requestName(raw);
    auto planned = replies_.find(action);
    std::string result = planned == replies_.end() ? R"({"state":-1})" : planned->second;
    std::string body = soapEnvelope("<" + action + "Response xmlns=\"http://tracking.example/\"><" +
                                    action + "Result>" + escapeXml(result) + "</" + action +
                                    "Result></" + action + "Response>");
    auto connection = std::make_shared<Connection>();
    platform::RunLoop::main().defer([connection, delegate, body] {
      if (connection->cancelled) return;
      platform::HttpResponse response;
      response.status = 200;
      delegate->httpDidReceiveResponse(response);
      if (connection->cancelled) return;
      delegate->httpDidReceiveData(body);
      if (connection->cancelled) return;
      delegate->httpDidFinish();
    });
    return connection;
  }

 private:
  struct Connection : platform::HttpConnection {
    bool cancelled = false;
    void cancel() override { cancelled = true; }
  };
  std::map<std::string, std::string> replies_;
  std::vector<std::string> requests_;
};

class ObdTest : public HomeTest {
 protected:
  void TearDown() override {
    transport_.reset();
    HomeTest::TearDown();
  }

  // Signs in on `mapType` with the scripted service and opens the OBD screen from the home menu;
  // the replies planned so far answer its first requests, which have come in on return.
  void open(int mapType = 2, shell::SessionSetup setup = {}) {
    start(setup);
    transport_.emplace(service_);
    SignedIn s;
    s.mapType = mapType;
    s.selected = 103;
    s.selectedName = "OBD Van 03";
    s.serverUrl = "http://scripted.invalid/service";
    signIn(s);
    run("tap \"OBD\"");
    settle();
  }
  // Delivers the replies of what has been sent, without moving the clock.
  static void settle() { platform::RunLoop::main().settle(); }

  platform::NavigationController* obdStack() {
    auto* tabs = mainTabBar();
    return tabs ? dynamic_cast<platform::NavigationController*>(tabs->presentedViewController())
                : nullptr;
  }
  DeviceOBDViewController* obd() {
    auto* nav = obdStack();
    return nav && !nav->viewControllers().empty()
               ? dynamic_cast<DeviceOBDViewController*>(nav->viewControllers().front().get())
               : nullptr;
  }
  platform::ViewController* top() {
    auto* nav = obdStack();
    return nav && !nav->viewControllers().empty() ? nav->viewControllers().back().get() : nullptr;
  }

  std::shared_ptr<PlannedService> service_ = std::make_shared<PlannedService>();
  std::optional<platform::ScopedHttpTransport> transport_;
};

}  // namespace tracker::test
