/*
 * Stands in for the HTTP transport of SOAP calls. open records each request's action, taken from
 * the SOAPAction header, and its parameter text, taken from the body. It then picks a reply from
 * the action's queue, else its standing reply, else otherwise_. The reply is delivered later on
 * the main run loop, wrapped in a SOAP response. An empty reply becomes a transport failure, and a
 * cancel between callbacks stops delivery.
 */
#include "support/scripted_service.h"

#include "platform/foundation/run_loop.h"
#include "support/service_replies.h"

namespace tracker::test {

namespace {

class ScriptedConnection : public platform::HttpConnection {
 public:
  void cancel() override { cancelled = true; }
  bool cancelled = false;
};

// Returns the text between the first `from` and the next `to` after it, or "" when either is
// missing.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  auto a = text.find(from);
  if (a == std::string::npos) return "";
  a += from.size();
  auto b = text.find(to, a);
  return b == std::string::npos ? "" : text.substr(a, b - a);
}

}  // namespace

void ScriptedService::reply(const std::string& action, const std::string& result) {
  planned_[action].push_back(result);
}

void ScriptedService::fail(const std::string& action) {
  planned_[action].push_back(std::nullopt);
}

void ScriptedService::replyAlways(const std::string& action, std::optional<std::string> result) {
  always_[action] = std::move(result);
}

std::shared_ptr<platform::HttpConnection> ScriptedService::open(
    const platform::HttpRequest& request,
    std::shared_ptr<platform::HttpConnectionDelegate> delegate) {
  std::string action;
  for (const auto& [name, value] : request.headers)
    if (name == "SOAPAction") action = value.substr(value.rfind('/') + 1);
  if (!action.empty() && action.back() == '"') action.pop_back();
  // Takes the body from the action element up to "<Key>". Cutting at the first '>' then drops the
  // rest of the opening tag.
  requests_.push_back({action, between(request.body, "<" + action + " ", "<Key>")});
  // The parameters start after the action element's opening tag.
  auto& params = requests_.back().parameters;
  if (auto gt = params.find('>'); gt != std::string::npos) params = params.substr(gt + 1);

  // Queued replies are used up one per request before the standing reply or the default applies.
  std::optional<std::string> result = otherwise_;
  auto& queue = planned_[action];
  if (!queue.empty()) {
    result = queue.front();
    queue.pop_front();
  } else if (auto it = always_.find(action); it != always_.end()) {
    result = it->second;
  }
  auto connection = std::make_shared<ScriptedConnection>();
  // Deferring means the delegate hears nothing until the run loop turns, never from inside open.
  platform::RunLoop::main().defer([connection, delegate, action, result] {
    if (connection->cancelled) return;
    if (!result) return delegate->httpDidFail("scripted transport failure");
    platform::HttpResponse response;
    response.status = 200;
    delegate->httpDidReceiveResponse(response);
    // The client may cancel from any of its callbacks.
    if (connection->cancelled) return;
    // The result is escaped and placed in an ActionResult element inside an ActionResponse
    // element.
    delegate->httpDidReceiveData(soapEnvelope(
        "<" + action + "Response xmlns=\"http://tracking.example/\"><" + action + "Result>" +
        escapeXml(*result) + "</" + action + "Result></" + action + "Response>"));
    if (connection->cancelled) return;
    delegate->httpDidFinish();
  });
  return connection;
}

int ScriptedService::requestsOf(const std::string& action) const {
  int n = 0;
  for (const auto& r : requests_) n += r.action == action;
  return n;
}

// The parameters of the last request for the action, or "" when there was none.
std::string ScriptedService::lastParameters(const std::string& action) const {
  std::string found;
  for (const auto& r : requests_)
    if (r.action == action) found = r.parameters;
  return found;
}

std::vector<std::string> ScriptedService::sentParameters(const std::string& action) const {
  std::vector<std::string> found;
  for (const auto& r : requests_)
    if (r.action == action) found.push_back(r.parameters);
  return found;
}

}  // namespace tracker::test
