/*
 * Builds and sends one SOAP request and hands the text of its result element to a delegate.
 * getWebServiceResult arms a time-out on the main run loop, posts the envelope that soapMessage
 * builds, and registers the request as the connection's delegate. The httpDid callbacks gather the
 * body into webData_, and httpDidFinish pulls the named element out with readResultElement before
 * reporting completion. Completion, transport failure and the time-out all go through stopTimeOut,
 * while started_ and completed_ keep the request from being sent or completed twice.
 */
#include "service/web_service.h"

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/xml.h"
#include "service/deployment.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

namespace {

// Collects the text of the first element with the given name until it ends.
class ResultCollector final : public platform::XmlParserDelegate {
 public:
  ResultCollector(std::string_view name, size_t sizeHint) : name_(name), sizeHint_(sizeHint) {}
  void xmlElementStarted(std::string_view name,
                         const std::vector<platform::XmlAttribute>&) override {
    // Once the element has ended, later elements of the same name are ignored. The reserve uses
    // the whole reply size, an upper bound on the text the element can hold.
    if (result.complete || name != name_) return;
    result.text.emplace();
    result.text->reserve(sizeHint_);
  }
  void xmlCharacters(std::string_view piece) override {
    // Text is gathered only between the start and the end, and that includes the text of any child
    // elements.
    if (result.text && !result.complete) result.text->append(piece);
  }
  void xmlElementEnded(std::string_view name) override {
    if (result.text && name == name_) result.complete = true;
  }
  ResultElement result;

 private:
  std::string_view name_;
  size_t sizeHint_;
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const WebServiceParameter& parameter) {
  return out << parameter.key << "=(" << parameter.value.size() << " bytes)";
}

// Each character is copied or replaced on its own. Quotes are left as they are, which XML allows
// in element text.
std::string escapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Only parameter values are escaped; keys, action, namespace and request key go in as given. The
// request key becomes a last Key element after the parameters.
std::string soapEnvelope(std::string_view action,
                         const std::vector<WebServiceParameter>& parameters,
                         std::string_view serviceNamespace, std::string_view requestKey) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>\n";
  out += "<";
  out += action;
  out += " xmlns=\"";
  out += serviceNamespace;
  out += "\">";
  for (const auto& p : parameters) {
    out += "<" + p.key + ">";
    out += escapeXmlText(p.value);
    out += "</" + p.key + ">";
  }
  out += "<Key>";
  out += requestKey;
  out += "</Key></";
  out += action;
  out += "></soap:Body>\n</soap:Envelope>\n";
  return out;
}

ResultElement readResultElement(std::string_view reply, std::string_view elementName) {
  ResultCollector collector(elementName, reply.size());
  (void)platform::parseXml(reply, collector);  // a broken reply simply yields no complete element
  return std::move(collector.result);
}

std::shared_ptr<WebService> WebService::make() {
  return std::make_shared<WebService>(Token{}, "", nullptr);
}

std::shared_ptr<WebService> WebService::newWithWebServiceAction(
    std::string action, std::shared_ptr<WebServiceProtocol> delegate) {
  return std::make_shared<WebService>(Token{}, std::move(action), std::move(delegate));
}

// The endpoint is read once here, so a later change to the setting does not affect a request
// already made.
WebService::WebService(Token, std::string action, std::shared_ptr<WebServiceProtocol> delegate)
    : delegate_(std::move(delegate)),
      url_(prefs::readText(keys::kServerUrl).value_or("")),
      action_(std::move(action)) {}

WebService::~WebService() {
  stopTimeOut();
}

std::string WebService::soapMessage() const {
  const auto& deployment = Deployment::current();
  return soapEnvelope(action_, parameters_, deployment.serviceNamespace, deployment.requestKey);
}

void WebService::getWebServiceResult(std::string resultElement) {
  // A second start is logged and dropped, so the timer and the connection are made at most once.
  if (started_) {
    platform::log("service: " + action_ + " started twice; ignored");
    return;
  }
  started_ = true;
  resultElement_ = std::move(resultElement);
  stopTimeOut();
  // The timer's closure holds a shared reference, which keeps the request alive until the time-out
  // fires or stopTimeOut invalidates it.
  timer_ =
      platform::RunLoop::main().after(kTimeOut, [self = shared_from_this()] { self->timeOut(); });

  std::string envelope = soapMessage();
  platform::HttpRequest request;
  request.url = url_;
  request.method = "POST";
  // Content-Length counts the envelope's bytes, not its characters. SOAPAction joins the
  // deployment namespace and the action with nothing between them.
  request.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                     {"SOAPAction", Deployment::current().serviceNamespace + action_},
                     {"Content-Length", std::to_string(envelope.size())}};
  request.body = std::move(envelope);
  platform::log("service: " + action_ + " sent");
  // The connection gets a shared reference too, so no caller needs to keep one.
  auto connection = platform::HttpTransport::shared().open(request, shared_from_this());
  // With no connection no callbacks will come, so the error is reported here, before the call
  // returns.
  if (!connection) WebServiceGetError(kConnectionNull);
}

void WebService::httpDidReceiveResponse(const platform::HttpResponse&) {
  // Each response starts the body anew, so the bytes of an earlier response on the same connection
  // are dropped.
  webData_.clear();
}

void WebService::httpDidReceiveData(std::string_view piece) {
  webData_.append(piece);
}

void WebService::httpDidFail(const std::string& error) {
  platform::log("service: " + action_ + " transport failure: " + error);
  WebServiceGetError(kConnectionError);
}

void WebService::httpDidFinish() {
  auto result = readResultElement(webData_, resultElement_);
  // An element that started but did not end still leaves its partial text in soapResults_.
  if (result.text) soapResults_ = std::move(result.text);
  if (!result.complete) {
    platform::log("service: " + action_ + " reply of " + std::to_string(webData_.size()) +
                  " bytes without a complete " + resultElement_);
    // No report is made here and the timer stays armed, so the delegate later hears "Time Out.".
    return;
  }
  // The body has given what it holds; it goes before the delegate reads the result, so a large
  // reply is not held twice while it is parsed.
  std::string().swap(webData_);
  WebServiceGetCompleted();
}

void WebService::WebServiceGetCompleted() {
  stopTimeOut();
  // The timer is stopped before this check, so a repeated call still leaves no time-out pending.
  if (completed_) return;
  completed_ = true;
  platform::log("service: " + action_ + " completed, " +
                std::to_string(soapResults_ ? soapResults_->size() : 0) + " bytes");
  // The local shared copy keeps the delegate alive through its own callback.
  auto delegate = delegate_;
  if (delegate && delegate->implementsWebServiceGetCompleted())
    delegate->WebServiceGetCompleted(*this);
}

void WebService::WebServiceGetError(const std::string& error) {
  stopTimeOut();
  platform::log("service: " + action_ + ": " + error);
  auto delegate = delegate_;
  if (delegate && delegate->implementsWebServiceGetError())
    delegate->WebServiceGetError(*this, error);
}

void WebService::timeOut() {
  // The firing timer is dropped rather than invalidated, so stopTimeOut in the error path finds
  // nothing to stop.
  timer_.reset();
  WebServiceGetError(kTimedOut);
}

void WebService::stopTimeOut() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

std::ostream& operator<<(std::ostream& out, const WebService& request) {
  out << "WebService{" << request.webServiceAction() << " tag " << request.tag() << ", [";
  const auto& parameters = request.webServiceParameter();
  for (size_t i = 0; i < parameters.size(); ++i) out << (i ? ", " : "") << parameters[i].key;
  out << "]";
  if (request.soapResults()) out << ", reply " << request.soapResults()->size() << " bytes";
  return out << "}";
}

}  // namespace tracker
