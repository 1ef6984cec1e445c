#pragma once

// A service endpoint scripted per action, installed as the HTTP transport: each request is
// recorded (action and parameters) and answered on the run loop's next turn with the next reply
// planned for its action, else the standing reply of its action, else the reply for any other
// action (by default a transport failure). Replies therefore come in a fixed order whatever the
// machine does, and virtual time stands still until they are in.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/http.h"

namespace tracker::test {

class ScriptedService : public platform::HttpTransport,
                        public std::enable_shared_from_this<ScriptedService> {
 public:
  struct Request {
    std::string action;
    std::string parameters;  // "<key>value</key>..." as written
  };

  // The next request of `action` is answered with `result` as the text of its result element.
  void reply(const std::string& action, const std::string& result);
  // The next request of `action` fails in transport.
  void fail(const std::string& action);
  // Every request of `action` without a planned reply gets `result` (nothing: transport failure).
  void replyAlways(const std::string& action, std::optional<std::string> result);
  // Every request of an action with neither a planned nor a standing reply gets `result`
  // (nothing, the default: transport failure).
  void replyOtherwise(std::optional<std::string> result) { otherwise_ = std::move(result); }

  std::shared_ptr<platform::HttpConnection> open(
      const platform::HttpRequest& request,
      std::shared_ptr<platform::HttpConnectionDelegate> delegate) override;

  const std::vector<Request>& requests() const { return requests_; }
  // How many requests of `action` were sent.
  int requestsOf(const std::string& action) const;
  // The parameters of the last request of `action` ("" when none).
  std::string lastParameters(const std::string& action) const;
  // The parameters of the requests of `action`, in order.
  std::vector<std::string> sentParameters(const std::string& action) const;

 private:
  std::map<std::string, std::deque<std::optional<std::string>>> planned_;
  std::map<std::string, std::optional<std::string>> always_;
  std::optional<std::string> otherwise_;
  std::vector<Request> requests_;
};

}  // namespace tracker::test
