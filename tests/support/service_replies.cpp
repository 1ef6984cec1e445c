/*
 * Builds the raw HTTP replies a scripted peer sends and picks apart the raw requests the client
 * sent. Replies nest: soapReply wraps the escaped result in the action's Response and Result
 * elements, envelopeReply puts that in a SOAP envelope, and LoopbackPeer::response adds status
 * 200. The readers search the request as plain text and do not parse XML.
 */
#include "support/service_replies.h"

#include "support/loopback_peer.h"

namespace tracker::test {

std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Quotes need no escaping in element text, so they pass through unchanged.
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

std::string soapEnvelope(std::string_view inner) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" +
         std::string(inner) + "</soap:Body></soap:Envelope>";
}

std::string envelopeReply(std::string_view inner) {
  return LoopbackPeer::response(200, soapEnvelope(inner));
}

std::string soapReply(std::string_view action, std::string_view result) {
  std::string a(action);
  // For action "Login" and result "a<b" this gives <LoginResponse
  // ...><LoginResult>a&lt;b</LoginResult></LoginResponse>.
  return envelopeReply("<" + a + "Response xmlns=\"http://tracking.example/\"><" + a + "Result>" +
                       escapeXml(result) + "</" + a + "Result></" + a + "Response>");
}

std::string discoveryReply(std::string_view body) {
  return LoopbackPeer::response(200, body, "text/html; charset=utf-8");
}

std::string requestName(const std::string& raw) {
  // A request starting "GET " is named up to " HTTP/", so "GET /x HTTP/1.1" gives "GET /x"; any
  // other request is named by the last path segment of its SOAPAction header.
  if (raw.rfind("GET ", 0) == 0) return raw.substr(0, raw.find(" HTTP/"));
  std::string action = LoopbackPeer::headerOf(raw, "SOAPAction");
  size_t slash = action.rfind('/');
  return slash == std::string::npos ? action : action.substr(slash + 1);
}

std::string parameterOf(const std::string& raw, std::string_view key) {
  std::string body = LoopbackPeer::bodyOf(raw);
  std::string open = std::string("<").append(key).append(">");
  std::string close = std::string("</").append(key).append(">");
  size_t from = body.find(open);
  if (from == std::string::npos) return "";
  from += open.size();
  size_t to = body.find(close, from);
  return to == std::string::npos ? "" : body.substr(from, to - from);
}

std::string parametersOf(const std::string& raw) {
  std::string body = LoopbackPeer::bodyOf(raw);
  size_t end = body.find("<Key>");
  if (end == std::string::npos) return "";
  // The parameters start just after the last quote-and-bracket before <Key>, which ends the action
  // element's opening tag.
  size_t start = body.rfind("\">", end);
  if (start == std::string::npos) return "";
  return body.substr(start + 2, end - start - 2);
}

}  // namespace tracker::test
