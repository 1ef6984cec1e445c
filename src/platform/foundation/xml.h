#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// One attribute of an element, as written in the document.
using XmlAttribute = std::pair<std::string_view, std::string_view>;

// Receives the events of one parse, on the thread that runs it. The views are valid only for the
// duration of the call.
class XmlParserDelegate {
 public:
  virtual ~XmlParserDelegate() = default;
  // `name` is the element name as written ("soap:Body"): no namespace processing.
  virtual void xmlElementStarted(std::string_view name,
                                 const std::vector<XmlAttribute>& attributes) {}
  // Character data, in as many pieces as the parser likes; entity and character references are
  // already resolved.
  virtual void xmlCharacters(std::string_view piece) {}
  virtual void xmlElementEnded(std::string_view name) {}
};

// Parses a whole document synchronously and reports its events to `delegate`. External entities
// are never resolved and no file or URL is ever read; a document that declares an entity stops
// there. Returns false when the document is not well-formed or was stopped: the parse ends
// quietly at that point and the events before it have been reported.
bool parseXml(std::string_view document, XmlParserDelegate& delegate);

}  // namespace platform
