#include "signin/signin_support.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/containers.h"
#include "platform/ui/window.h"
#include "service/web_service.h"

namespace tracker::signin_test {

namespace {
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
  started_ = platform_.start(0);
}

DemoPeer::~DemoPeer() {
  platform_.stop();
}

std::vector<std::string> DemoPeer::logLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

std::string hostOf(const test::LoopbackPeer& peer) {
  return "127.0.0.1:" + std::to_string(peer.port());
}

std::string discoveryAnswer(std::string_view body) {
  return test::LoopbackPeer::response(200, body, "text/html; charset=utf-8");
}

std::string soapAnswer(std::string_view action, std::string_view result) {
  std::string a(action);
  std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><" +
      a + "Response xmlns=\"http://tracking.example/\"><" + a + "Result>" + escapeXmlText(result) +
      "</" + a + "Result></" + a + "Response></soap:Body></soap:Envelope>";
  return test::LoopbackPeer::response(200, body);
}

std::string requestName(const std::string& raw) {
  if (raw.rfind("GET ", 0) == 0) return raw.substr(0, raw.find(" HTTP/"));
  std::string action = test::LoopbackPeer::headerOf(raw, "SOAPAction");
  size_t slash = action.rfind('/');
  return slash == std::string::npos ? action : action.substr(slash + 1);
}

std::string parameterOf(const std::string& raw, std::string_view key) {
  std::string body = test::LoopbackPeer::bodyOf(raw);
  std::string open = "<" + std::string(key) + ">";
  std::string close = "</" + std::string(key) + ">";
  size_t from = body.find(open);
  if (from == std::string::npos) return "";
  from += open.size();
  size_t to = body.find(close, from);
  return to == std::string::npos ? "" : body.substr(from, to - from);
}

LoginByViewController* signInScreen(int tab) {
  auto& window = platform::Application::shared().window();
  if (!window) return nullptr;
  auto* tabs = dynamic_cast<platform::TabBarController*>(window->rootViewController());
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
