#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "demo/server/catalogue.h"

namespace demo {

inline constexpr std::string_view kSoapEnvelopeNamespace =
    "http://schemas.xmlsoap.org/soap/envelope/";

// The parts of a SOAP 1.1 request body that the platform reads.
struct RequestEnvelope {
  std::string action;              // local name of the only element in the body
  std::string actionNamespace;     // its namespace URI
  Params params;                   // its child elements in order, the closing "Key" taken off
  std::optional<std::string> key;  // the last child when it is named "Key"
};
// Prints the action and the parameter names; never the values.
std::ostream& operator<<(std::ostream& out, const RequestEnvelope& e);

// Reads a request body: a soap:Envelope holding one soap:Body holding one action element whose
// children are text-only parameter elements in the action's namespace. Document type
// declarations are refused, so no entity is ever expanded or fetched. Returns "" on success,
// else what is wrong (naming elements, never values).
std::string readRequestEnvelope(std::string_view body, RequestEnvelope& out);

// `text` as XML character data: "&", "<" and ">" (and a carriage return) as references.
std::string xmlEscape(std::string_view text);

// The reply: <ActionResponse xmlns=NS><ActionResult>TEXT</ActionResult></ActionResponse> in a
// SOAP 1.1 envelope.
std::string replyEnvelope(std::string_view serviceNamespace, std::string_view action,
                          std::string_view text);
// A SOAP 1.1 fault; `client` chooses the fault code soap:Client (the request is wrong) or
// soap:Server.
std::string faultEnvelope(std::string_view reason, bool client = true);

}  // namespace demo
