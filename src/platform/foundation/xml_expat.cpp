#include "platform/foundation/xml.h"

// The library's build configuration first: it tells whether the DTD features (and with them the
// amplification limits) are compiled in.
#if __has_include(<expat_config.h>)
#include <expat_config.h>
#endif

#include <expat.h>

#include <algorithm>
#include <climits>

namespace platform {

namespace {

struct ParseState {
  XML_Parser parser;
  XmlParserDelegate* delegate;
  std::vector<XmlAttribute> attributes;
};

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attrs) {
  auto* state = static_cast<ParseState*>(user);
  state->attributes.clear();
  for (const XML_Char** a = attrs; a && a[0]; a += 2) state->attributes.emplace_back(a[0], a[1]);
  state->delegate->xmlElementStarted(name, state->attributes);
}

void XMLCALL onEnd(void* user, const XML_Char* name) {
  static_cast<ParseState*>(user)->delegate->xmlElementEnded(name);
}

void XMLCALL onCharacters(void* user, const XML_Char* text, int length) {
  if (length > 0)
    static_cast<ParseState*>(user)->delegate->xmlCharacters(
        std::string_view(text, static_cast<size_t>(length)));
}

// Replies never need entity declarations; any one of them (internal, external, parameter) is
// treated as hostile and ends the parse before it can be used.
void XMLCALL onEntityDeclaration(void* user, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
  XML_StopParser(static_cast<ParseState*>(user)->parser, XML_FALSE);
}

}  // namespace

bool parseXml(std::string_view document, XmlParserDelegate& delegate) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) return false;
  ParseState state{parser, &delegate, {}};
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, onStart, onEnd);
  XML_SetCharacterDataHandler(parser, onCharacters);
  XML_SetEntityDeclHandler(parser, onEntityDeclaration);
  // No external entity handler is installed, so external entities are skipped, never loaded.
#ifdef XML_DTD
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, 100.0f);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, 8u << 20);
#endif
  bool ok = true;
  const size_t chunk = INT_MAX / 2;
  size_t offset = 0;
  do {
    size_t n = std::min(chunk, document.size() - offset);
    bool last = offset + n == document.size();
    if (XML_Parse(parser, document.data() + offset, static_cast<int>(n),
                  last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
      ok = false;
      break;
    }
    offset += n;
  } while (offset < document.size());
  XML_ParserFree(parser);
  return ok;
}

}  // namespace platform
