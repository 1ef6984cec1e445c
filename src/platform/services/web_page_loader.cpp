/*
 * Turns an HTTP response into plain page text for a web view. The loader opens a request whose
 * delegate, PageFetch, gathers the body. When the view still waits for that load serial, PageFetch
 * checks the status and media type, then parses. readHtmlPage parses with libxml2's HTML parser,
 * takes the title, then walks the tree collecting text into blocks that are joined by newlines for
 * the view.
 */
#include "platform/services/web_page_loader.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/foundation/http.h"
#include "platform/foundation/log.h"

namespace platform {

namespace {

// The match ignores case, so "P" and "p" both match; nodes without a name never match.
bool named(const xmlNode* node, const char* name) {
  return node->name && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool isOneOf(const xmlNode* node, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return named(node, n); });
}

// Elements whose content is never shown as text.
bool hidden(const xmlNode* node) {
  return isOneOf(node, {"script", "style", "noscript", "template", "head", "iframe", "object"});
}

// Elements that begin and end a block of text.
bool block(const xmlNode* node) {
  return isOneOf(node, {"p",     "div",      "li",      "ul",         "ol",      "h1",    "h2",
                        "h3",    "h4",       "h5",      "h6",         "tr",      "table", "br",
                        "hr",    "section",  "article", "header",     "footer",  "nav",   "main",
                        "aside", "address",  "pre",     "blockquote", "dl",      "dt",    "dd",
                        "form",  "fieldset", "figure",  "figcaption", "caption", "body",  "html"});
}

// Collects text, collapsing every run of blanks to one space.
class TextCollector {
 public:
  void add(const char* text) {
    for (const char* p = text; *p; ++p) {
      if (std::isspace(static_cast<unsigned char>(*p))) {
        // Blanks before any text are dropped, and a run of blanks becomes one space only when more
        // text follows: "  a \n b  " gives "a b".
        pendingSpace_ = !current_.empty();
      } else {
        if (pendingSpace_) current_ += ' ';
        pendingSpace_ = false;
        current_ += *p;
      }
    }
  }
  void breakBlock() {
    // Empty blocks are not kept, so consecutive block boundaries give no empty lines.
    if (!current_.empty()) blocks_.push_back(std::move(current_));
    current_.clear();
    pendingSpace_ = false;
  }
  std::vector<std::string> take() {
    breakBlock();
    return std::move(blocks_);
  }

 private:
  std::string current_;
  bool pendingSpace_ = false;
  std::vector<std::string> blocks_;
};

// Walks the tree without recursion, so a deeply nested page cannot exhaust the stack.
void collectText(xmlNode* root, TextCollector& out) {
  xmlNode* node = root;
  while (node) {
    bool descend = false;
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      if (node->content) out.add(reinterpret_cast<const char*>(node->content));
    } else if (node->type == XML_ELEMENT_NODE && !hidden(node)) {
      if (block(node)) out.breakBlock();
      // Cells of a row stay apart.
      if (isOneOf(node, {"td", "th"})) out.add(" ");
      // Hidden elements and non-element nodes are not descended, so script text and comments never
      // reach the output.
      descend = node->children != nullptr;
    }
    if (descend) {
      node = node->children;
      continue;
    }
    // Up until there is a next sibling, closing blocks on the way.
    while (node && node != root && !node->next) {
      node = node->parent;
      if (node && node->type == XML_ELEMENT_NODE && block(node)) out.breakBlock();
    }
    // Ascending has reached the root (whose siblings are never visited) or left the tree, so the
    // walk is done.
    if (!node || node == root) break;
    node = node->next;
  }
}

xmlNode* findElement(xmlNode* root, const char* name) {
  // Searches depth-first over n and its following siblings, checking each element before its
  // children. Hidden elements are searched too, so a title inside head is found.
  for (xmlNode* n = root; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (named(n, name)) return n;
    if (xmlNode* inner = findElement(n->children, name)) return inner;
  }
  return nullptr;
}

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The media type of a Content-Type value, lower case, and its charset parameter.
std::pair<std::string, std::string> mediaType(const std::string& value) {
  // Example: "Text/HTML; Charset=\"UTF-8\"" gives type "text/html" and charset "UTF-8".
  std::string type = lowered(value.substr(0, value.find(';')));
  type.erase(
      std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }),
      type.end());
  std::string charset;
  // The charset is found in the lowered copy and cut from the original at the same offset
  // (lowering keeps the length), so it keeps its case.
  std::string rest = lowered(value);
  if (auto at = rest.find("charset="); at != std::string::npos) {
    charset = value.substr(at + 8);
    charset = charset.substr(0, charset.find(';'));
    charset.erase(std::remove_if(charset.begin(), charset.end(),
                                 [](unsigned char c) { return std::isspace(c) || c == '"'; }),
                  charset.end());
  }
  return {type, charset};
}

class PageFetch : public HttpConnectionDelegate {
 public:
  PageFetch(std::weak_ptr<Object> view, unsigned long long serial)
      : view_(std::move(view)), serial_(serial) {}

  void httpDidReceiveResponse(const HttpResponse& response) override {
    response_ = response;
    // Each response starts the body afresh, so only the bytes after the last response are parsed.
    body_.clear();
  }
  void httpDidReceiveData(std::string_view piece) override { body_.append(piece); }
  void httpDidFinish() override {
    WebView* view = current();
    if (!view) return;
    // Any status outside 200 to 299, 304 included, fails the load.
    if (response_.status < 200 || response_.status > 299) {
      fail(*view, "HTTP status " + std::to_string(response_.status));
      return;
    }
    auto [type, charset] = mediaType(response_.header("Content-Type").value_or(""));
    if (type != "text/html" && type != "application/xhtml+xml") {
      fail(*view, "not an HTML page (" + (type.empty() ? std::string("no type") : type) + ")");
      return;
    }
    auto page = readHtmlPage(body_, charset);
    // Swapping with an empty string releases the body's memory before the view is updated.
    std::string().swap(body_);
    if (!page) {
      fail(*view, "the page holds no document");
      return;
    }
    log("web view: loaded " + std::to_string(page->blocks.size()) + " blocks");
    view->finishLoad(page->text(), page->title);
  }
  void httpDidFail(const std::string& error) override {
    if (WebView* view = current()) fail(*view, error);
  }

 private:
  // The view, when it still waits for this load.
  WebView* current() const {
    auto view = std::dynamic_pointer_cast<WebView>(view_.lock());
    // A view that started another load has a new serial, so this fetch's results are ignored.
    if (!view || view->loadSerial() != serial_) return nullptr;
    return view.get();
  }
  void fail(WebView& view, const std::string& why) {
    log("web view: load failed: " + why);
    // A reference from view.shared() is held while failLoad runs.
    auto keep = view.shared();
    view.failLoad(why);
  }

  std::weak_ptr<Object> view_;
  unsigned long long serial_;
  HttpResponse response_;
  std::string body_;
};

}  // namespace

std::string WebPageText::text() const {
  std::string out;
  for (const auto& b : blocks) {
    if (!out.empty()) out += '\n';
    out += b;
  }
  return out;
}

std::optional<WebPageText> readHtmlPage(std::string_view bytes, const std::string& charset) {
  // The size must fit the int the parser takes; empty input yields no page.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> parser(htmlNewParserCtxt(),
                                                                      htmlFreeParserCtxt);
  if (!parser) return std::nullopt;
  // HTML_PARSE_NONET stops network fetches during parsing, and errors and warnings are not
  // printed.
  htmlDocPtr doc = htmlCtxtReadMemory(parser.get(), bytes.data(), static_cast<int>(bytes.size()),
                                      nullptr, charset.empty() ? nullptr : charset.c_str(),
                                      HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  if (!doc) return std::nullopt;
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> owned(doc, xmlFreeDoc);
  // The parser stops at a nesting deeper than it goes; what it built is then part of the page.
  if (parser->errNo == XML_ERR_INTERNAL_ERROR) return std::nullopt;
  xmlNode* root = xmlDocGetRootElement(doc);
  if (!root) return std::nullopt;
  WebPageText page;
  // The title is the collapsed text of the title element's direct children that carry content.
  // There are no block breaks, so there is at most one part.
  if (xmlNode* title = findElement(root, "title")) {
    TextCollector t;
    for (xmlNode* n = title->children; n; n = n->next)
      if (n->content) t.add(reinterpret_cast<const char*>(n->content));
    auto parts = t.take();
    if (!parts.empty()) page.title = parts.front();
  }
  TextCollector text;
  collectText(root, text);
  page.blocks = text.take();
  return page;
}

WebView::Loader httpWebPageLoader() {
  return [](WebView& view, const std::string& url) {
    HttpRequest request;
    request.url = url;
    request.timeout = kWebPageTimeout;
    request.maxRedirects = kHttpRedirectLimit;
    // The fetch holds the view weakly, together with the serial of this load, so a destroyed or
    // reloaded view does not receive its results.
    auto fetch = std::make_shared<PageFetch>(view.weak_from_this(), view.loadSerial());
    // When the transport refuses the request, the view is failed at once.
    if (!HttpTransport::shared().open(request, fetch)) {
      log("web view: load failed: the address cannot be opened");
      view.failLoad("the address cannot be opened");
    }
  };
}

}  // namespace platform
