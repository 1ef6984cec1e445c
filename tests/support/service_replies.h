#pragma once

// What a scripted service or discovery peer answers, and what a test reads back from the raw
// requests the client sent it.

#include <string>
#include <string_view>

namespace tracker::test {

// "&", "<" and ">" as entity references.
std::string escapeXml(std::string_view text);

// A SOAP 1.1 envelope whose body holds `inner` as written.
std::string soapEnvelope(std::string_view inner);
// Status 200 with soapEnvelope(inner).
std::string envelopeReply(std::string_view inner);
// Status 200: a SOAP reply whose "<action>Result" holds `result` as text.
std::string soapReply(std::string_view action, std::string_view result);
// Status 200: a discovery answer with `body` as it is.
std::string discoveryReply(std::string_view body);

// The action a raw request of the client names in "SOAPAction" ("LoginByIphone"), or
// "GET /path" for a GET.
std::string requestName(const std::string& rawRequest);
// The text of one parameter element of a raw SOAP request ("" when absent).
std::string parameterOf(const std::string& rawRequest, std::string_view key);
// The parameters of a raw SOAP request as written ("<key>value</key>..."), between the action
// element's start and the "Key" element.
std::string parametersOf(const std::string& rawRequest);

}  // namespace tracker::test
