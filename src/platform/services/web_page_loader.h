#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace platform {

// Seconds by which a page has arrived or its load fails: the service client's time-out.
inline constexpr double kWebPageTimeout = 20.0;

// What a web view shows of a page: its title and its text, one block (paragraph, heading, list
// item, table row) a line, blanks collapsed. Scripts, styles and the head's other content are
// not text.
struct WebPageText {
  std::string title;
  std::vector<std::string> blocks;
  // The blocks joined by line breaks.
  std::string text() const;
};

// Reads `bytes` with libxml2's HTML parser (no network, no error output). `charset` is the one
// the reply's Content-Type names, empty to let the page's own declaration decide. Nothing when
// the bytes hold no document, or nest deeper than the parser reads (about 256 levels).
std::optional<WebPageText> readHtmlPage(std::string_view bytes, const std::string& charset = "");

// The web views' loader: a GET over the platform's HTTP connection (HttpTransport::shared())
// with kWebPageTimeout and the transport's body cap, following up to kHttpRedirectLimit redirects
// between http and https addresses. The view hears finishLoad() with the page's
// title and text when a 2xx reply of an HTML type has arrived and parses; failLoad() for a
// transport failure (no answer in time, a body over the cap), another status, another type or
// bytes that are no document. A view that is gone, or has started another load meanwhile, hears
// nothing of this one. Main thread only.
WebView::Loader httpWebPageLoader();

}  // namespace platform
