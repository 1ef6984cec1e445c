/*
 * Reads SOAP 1.1 request bodies with Expat and writes reply and fault envelopes.
 * readRequestEnvelope sets up a namespace-aware parser whose callbacks share one ParseState:
 * onStart checks each element by its depth, onText collects parameter text, and onEnd stores each
 * finished parameter. The first failure is kept and stops the parse. Once parsing ends, a trailing
 * Key parameter is moved into its own field. The writers wrap escaped result or fault text in
 * fixed envelope text.
 */
#include "demo/server/soap.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <ostream>

namespace demo {

std::ostream& operator<<(std::ostream& out, const RequestEnvelope& e) {
  out << "RequestEnvelope{" << e.action << " in " << e.actionNamespace << " (";
  for (size_t i = 0; i < e.params.size(); ++i) out << (i ? ", " : "") << e.params[i].first;
  return out << ")" << (e.key ? " with Key" : " without Key") << "}";
}

namespace {

constexpr char kSeparator = '\x01';  // cannot occur in a namespace URI or a name
constexpr size_t kMaxParams = 64;

struct Split {
  std::string ns;
  std::string local;
};
// Expat hands a namespaced name as URI, separator, local name; a name with no separator is in no
// namespace and gets an empty ns.
Split splitName(const char* name) {
  std::string_view n(name);
  size_t at = n.find(kSeparator);
  if (at == std::string_view::npos) return {"", std::string(n)};
  return {std::string(n.substr(0, at)), std::string(n.substr(at + 1))};
}

// Only the four XML whitespace characters count as blank, so indentation between elements passes
// and any other text is refused.
bool isBlank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// Keeps error messages bounded: a 100-character element name is cut to its first 80 characters
// plus "...".
std::string shortName(const std::string& name) {
  return name.size() > 80 ? name.substr(0, 80) + "..." : name;
}

// Shared by the callbacks for one parse. depth counts open elements: 1 is the Envelope, 2 the
// Body, 3 the action, 4 a parameter. paramName and paramValue build the parameter that is open
// now.
struct ParseState {
  XML_Parser parser = nullptr;
  RequestEnvelope* out = nullptr;
  std::string error;
  int depth = 0;
  bool sawBody = false;
  bool sawAction = false;
  std::string paramName;
  std::string paramValue;

  // Only the first failure is kept, so the message names the earliest problem found; XML_FALSE
  // means the parse cannot be resumed.
  void fail(std::string what) {
    if (error.empty()) error = std::move(what);
    XML_StopParser(parser, XML_FALSE);
  }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
  auto* s = static_cast<ParseState*>(data);
  // Once a failure is recorded, every later event is ignored.
  if (!s->error.empty()) return;
  Split n = splitName(name);
  ++s->depth;
  // Each depth has one rule; anything deeper than a parameter means a parameter holds an element,
  // which is refused.
  switch (s->depth) {
    case 1:
      if (n.ns != kSoapEnvelopeNamespace || n.local != "Envelope")
        s->fail("the root element is not a SOAP 1.1 Envelope");
      break;
    case 2:
      if (n.ns != kSoapEnvelopeNamespace || n.local != "Body")
        s->fail("the envelope holds \"" + shortName(n.local) + "\", expected only a SOAP Body");
      else if (s->sawBody)
        s->fail("the envelope holds more than one Body");
      s->sawBody = true;
      break;
    case 3:
      // The first element in the Body is the action; a second one at this depth is refused.
      if (s->sawAction) s->fail("the body holds more than one element");
      s->sawAction = true;
      s->out->action = n.local;
      s->out->actionNamespace = n.ns;
      break;
    case 4:
      // Parameters must be in exactly the action's namespace, which also holds when both are
      // empty; the 64-parameter cap bounds memory per request.
      if (n.ns != s->out->actionNamespace)
        s->fail("parameter \"" + shortName(n.local) + "\" is not in the action's namespace");
      else if (s->out->params.size() >= kMaxParams)
        s->fail("more than 64 parameters");
      s->paramName = n.local;
      s->paramValue.clear();
      break;
    default:
      s->fail("parameter \"" + shortName(s->paramName) + "\" holds an element");
  }
}

void XMLCALL onEnd(void* data, const XML_Char* /*name*/) {
  auto* s = static_cast<ParseState*>(data);
  if (!s->error.empty()) return;
  // Moving is enough here: onStart sets paramName and clears paramValue before the next parameter
  // uses them.
  if (s->depth == 4) s->out->params.emplace_back(std::move(s->paramName), std::move(s->paramValue));
  --s->depth;
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
  auto* s = static_cast<ParseState*>(data);
  if (!s->error.empty()) return;
  std::string_view piece(text, static_cast<size_t>(length));
  // Expat may split one text across several calls, so parameter text is appended, not assigned.
  if (s->depth == 4)
    s->paramValue.append(piece);
  else if (!isBlank(piece))
    s->fail("text outside the parameter elements");
}

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  static_cast<ParseState*>(data)->fail("a document type declaration is not accepted");
}

}  // namespace

std::string readRequestEnvelope(std::string_view body, RequestEnvelope& out) {
  // out is reset first, so a failed read never leaves parts of an earlier request in it.
  out = RequestEnvelope{};
  if (body.empty()) return "the body is empty";
  // XML_Parse takes the length as an int, so a longer body cannot be passed in one call.
  if (body.size() > static_cast<size_t>(INT_MAX)) return "the body is too large";
  std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(
      XML_ParserCreateNS(nullptr, kSeparator), XML_ParserFree);
  if (!parser) return "out of memory";
  ParseState state;
  state.parser = parser.get();
  state.out = &out;
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), onStart, onEnd);
  XML_SetCharacterDataHandler(parser.get(), onText);
  XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);
  // Together with the doctype handler, this keeps Expat from reading any external parameter
  // entity.
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  // The whole body is parsed in one final call; a callback that stops the parser also makes this
  // call return an error.
  XML_Status status = XML_Parse(parser.get(), body.data(), static_cast<int>(body.size()), XML_TRUE);
  // A callback's message is returned first because it names the element; after a stop, Expat's own
  // error only says that parsing was stopped.
  if (!state.error.empty()) return state.error;
  if (status != XML_STATUS_OK)
    return "the body is not well-formed XML (line " +
           std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
           XML_ErrorString(XML_GetErrorCode(parser.get())) + ")";
  if (!state.sawBody) return "the envelope has no Body";
  if (!state.sawAction) return "the body holds no action element";
  // Only the last parameter can be the key: for (UserName, Password, Key) the params become
  // (UserName, Password) and key holds the third value. A Key anywhere else stays an ordinary
  // parameter.
  if (!out.params.empty() && out.params.back().first == "Key") {
    out.key = std::move(out.params.back().second);
    out.params.pop_back();
  }
  return "";
}

std::string xmlEscape(std::string_view text) {
  std::string out;
  // An eighth extra is reserved for references: 80 bytes of text get room for 90.
  out.reserve(text.size() + text.size() / 8);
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
      // When the reply is read back, XML line-end handling would turn a raw carriage return into a
      // line feed; the character reference keeps it.
      case '\r':
        out += "&#13;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {
// The reply puts this text inside a double-quoted attribute, so a quote must become &quot; along
// with the characters xmlEscape handles.
std::string attributeEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '"')
      out += "&quot;";
    else
      out += xmlEscape(std::string_view(&c, 1));
  }
  return out;
}

constexpr std::string_view kEnvelopeStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>";
constexpr std::string_view kEnvelopeEnd = "</soap:Body></soap:Envelope>";
}  // namespace

std::string replyEnvelope(std::string_view serviceNamespace, std::string_view action,
                          std::string_view text) {
  std::string a(action);
  std::string out;
  // Room for the text, a sixteenth more for references, and about 400 bytes of envelope and tags.
  out.reserve(text.size() + text.size() / 16 + 400);
  out += kEnvelopeStart;
  // For an action named A, the text sits in <AResponse xmlns="..."><AResult>.
  out += "<" + a + "Response xmlns=\"" + attributeEscape(serviceNamespace) + "\">";
  out += "<" + a + "Result>";
  out += xmlEscape(text);
  out += "</" + a + "Result></" + a + "Response>";
  out += kEnvelopeEnd;
  return out;
}

std::string faultEnvelope(std::string_view reason, bool client) {
  std::string out(kEnvelopeStart);
  out += "<soap:Fault><faultcode>";
  out += client ? "soap:Client" : "soap:Server";
  out += "</faultcode><faultstring>";
  out += xmlEscape(reason);
  out += "</faultstring></soap:Fault>";
  out += kEnvelopeEnd;
  return out;
}

}  // namespace demo
