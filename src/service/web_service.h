#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/http.h"

namespace platform {
class Timer;
}

namespace tracker {

class WebService;

// One request parameter: its element name and its value as text.
struct WebServiceParameter {
  std::string key;
  std::string value;

  WebServiceParameter() = default;
  WebServiceParameter(std::string key, std::string value)
      : key(std::move(key)), value(std::move(value)) {}
};
// The key only: parameter values are never printed or logged.
std::ostream& operator<<(std::ostream& out, const WebServiceParameter& parameter);

// The delegate of a request, called on the main thread. A request calls each operation only when
// the delegate says it implements it.
class WebServiceProtocol {
 public:
  virtual ~WebServiceProtocol() = default;
  // The result element has ended; its text is in request.soapResults().
  virtual void WebServiceGetCompleted(WebService& request) {}
  // The request failed or timed out: "The Connection is NULL", "The Connection is Error" or
  // "Time Out.".
  virtual void WebServiceGetError(WebService& request, const std::string& error) {}
  virtual bool implementsWebServiceGetCompleted() const { return true; }
  virtual bool implementsWebServiceGetError() const { return true; }
};

// One SOAP 1.1 request over HTTP POST and its reply. The caller keeps no reference: while it
// runs, the connection and the time-out hold the request, and the request holds its delegate.
class WebService final : public platform::HttpConnectionDelegate,
                         public std::enable_shared_from_this<WebService> {
  struct Token {};

 public:
  static constexpr double kTimeOut = 20.0;
  static constexpr const char* kConnectionNull = "The Connection is NULL";
  static constexpr const char* kConnectionError = "The Connection is Error";
  static constexpr const char* kTimedOut = "Time Out.";

  // No action and no delegate.
  static std::shared_ptr<WebService> make();
  // A request for `action`; takes the endpoint from the settings key "serverUrl" now. Nothing is
  // sent yet.
  static std::shared_ptr<WebService> newWithWebServiceAction(
      std::string action, std::shared_ptr<WebServiceProtocol> delegate);

  WebService(Token, std::string action, std::shared_ptr<WebServiceProtocol> delegate);
  ~WebService() override;

  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }
  void setWebServiceParameter(std::vector<WebServiceParameter> parameters) {
    parameters_ = std::move(parameters);
  }
  const std::vector<WebServiceParameter>& webServiceParameter() const { return parameters_; }

  // Starts the request and returns at once: arms the 20.0 s time-out, posts the envelope, and
  // reports through the delegate on the main thread. "The Connection is NULL" is reported
  // before it returns when no connection can be made. A request is started once.
  void getWebServiceResult(std::string resultElement);

  // The text of the result element: absent until that element starts.
  const std::optional<std::string>& soapResults() const { return soapResults_; }
  // The same without a copy, "" while absent: a reply may be megabytes long.
  std::string_view resultText() const {
    return soapResults_ ? std::string_view(*soapResults_) : std::string_view();
  }
  const std::string& webServiceUrl() const { return url_; }
  const std::string& webServiceAction() const { return action_; }
  // The reply body as received; let go once a complete result element has been taken from it.
  const std::string& webData() const { return webData_; }
  const std::shared_ptr<WebServiceProtocol>& delegate() const { return delegate_; }
  // The envelope this request posts, with the deployment's namespace and request key.
  std::string soapMessage() const;

  // The connection's reports.
  void httpDidReceiveResponse(const platform::HttpResponse& response) override;
  void httpDidReceiveData(std::string_view piece) override;
  void httpDidFinish() override;
  void httpDidFail(const std::string& error) override;

 private:
  void WebServiceGetCompleted();
  void WebServiceGetError(const std::string& error);
  void timeOut();
  void stopTimeOut();

  int tag_ = 0;
  std::shared_ptr<WebServiceProtocol> delegate_;
  std::string url_;
  std::string action_;
  std::vector<WebServiceParameter> parameters_;
  std::string webData_;
  std::optional<std::string> soapResults_;
  std::string resultElement_;
  std::shared_ptr<platform::Timer> timer_;
  bool started_ = false;
  bool completed_ = false;
};
std::ostream& operator<<(std::ostream& out, const WebService& request);

// The SOAP envelope of one request, four lines, byte for byte as the service expects it.
std::string soapEnvelope(std::string_view action,
                         const std::vector<WebServiceParameter>& parameters,
                         std::string_view serviceNamespace, std::string_view requestKey);
// Text as XML character data: "&", "<" and ">" as entity references, nothing else changed.
std::string escapeXmlText(std::string_view text);

// The text of the first element named `elementName` (as written, at any depth) of a reply.
struct ResultElement {
  std::optional<std::string> text;  // present once the element has started
  bool complete = false;            // the element has ended
};
ResultElement readResultElement(std::string_view reply, std::string_view elementName);

}  // namespace tracker
