/*
 * Drives parseXml with a delegate that turns each callback into a string, so whole event sequences
 * are compared at once. Well-formed input must keep prefixed names and namespace declarations as
 * written and resolve references in the text. Malformed input must return false and keep the
 * events delivered before the error. Documents that point at files on disk, or that nest entities,
 * must leave the recorded text without the file's contents and small.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/xml.h"

namespace platform {
namespace {

// Writes every event as one line: "<name a=v>", "text:...", "</name>".
struct EventRecorder : XmlParserDelegate {
  // Holds element starts and ends only; character data goes to text, so however the parser splits
  // it, these lines do not change.
  std::vector<std::string> events;
  std::string text;
  // Counts xmlCharacters calls, so a test can see that text arrived in several pieces.
  size_t pieces = 0;
  void xmlElementStarted(std::string_view name,
                         const std::vector<XmlAttribute>& attributes) override {
    std::string line = "<";
    line += name;
    for (const auto& [key, value] : attributes) {
      line += ' ';
      line += key;
      line += '=';
      line += value;
    }
    line += '>';
    events.push_back(std::move(line));
  }
  void xmlCharacters(std::string_view piece) override {
    text += piece;
    ++pieces;
  }
  void xmlElementEnded(std::string_view name) override {
    events.push_back("</" + std::string(name) + ">");
  }
};

// The xmlns declarations are expected among the attributes, the XML declaration gives no event,
// and both decimal and hex character references arrive as UTF-8 bytes.
TEST(XmlParser, ReportsNamesAsWrittenAttributesAndResolvedText) {
  EventRecorder r;
  ASSERT_TRUE(parseXml(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
      "<R xmlns=\"http://tracking.example/\">{\"a\":\"x &amp; y &lt;z&gt; &#20013;&#x6587;\"}</R>"
      "</soap:Body></soap:Envelope>",
      r));
  EXPECT_EQ(r.events, (std::vector<std::string>{
                          "<soap:Envelope xmlns:soap=http://schemas.xmlsoap.org/soap/envelope/>",
                          "<soap:Body>", "<R xmlns=http://tracking.example/>", "</R>",
                          "</soap:Body>", "</soap:Envelope>"}));
  EXPECT_EQ(r.text, "{\"a\":\"x & y <z> \xE4\xB8\xAD\xE6\x96\x87\"}");
  EXPECT_GT(r.pieces, 2u) << "entity references split the text into pieces";
}

// In "mismatched" the failing </a> yields no end event at all. In "html page" the unclosed <br>
// makes </body> the error, so four starts and no ends are expected.
TEST(XmlParser, MalformedDocumentEndsQuietlyAfterTheEventsBeforeTheError) {
  struct Case {
    const char* name;
    const char* document;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"unclosed", "<a><b>text</b>", {"<a>", "<b>", "</b>"}},
      {"mismatched", "<a><b></a>", {"<a>", "<b>"}},
      {"html page", "<html><body><p>Error<br></body></html>", {"<html>", "<body>", "<p>", "<br>"}},
      {"empty", "", {}},
      {"not xml", "{\"state\":0}", {}},
      {"undefined entity", "<a>&nope;</a>", {"<a>"}},
  };
  for (const auto& c : cases) {
    EventRecorder r;
    EXPECT_FALSE(parseXml(c.document, r)) << c.name;
    EXPECT_EQ(r.events, c.events) << c.name;
  }
}

TEST(XmlParser, ExternalEntitiesAreNeverRead) {
  // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array; it returns
  // null on failure.
  char folder[] = "/tmp/xml-entities-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const std::filesystem::path dir = folder;
  auto secret = dir / "secret.txt";
  // The temporary stream closes at the end of the statement, so the file is complete before any
  // document names it.
  std::ofstream(secret) << "TOP-SECRET-MARKER";
  auto dtd = dir / "entities.dtd";
  std::ofstream(dtd) << "<!ENTITY e SYSTEM \"file://" << secret.string() << "\">";

  const std::string documents[] = {
      // A general external entity declared in the internal subset.
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]><r>&e;</r>",
      // A parameter entity that would pull in a DTD declaring it.
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dtd.string() + "\"> %p;]><r>&e;</r>",
      // An external DTD subset declaring it.
      "<!DOCTYPE r SYSTEM \"file://" + dtd.string() + "\"><r>before&e;after</r>",
  };
  for (const auto& document : documents) {
    EventRecorder r;
    (void)parseXml(document, r);
    EXPECT_EQ(r.text.find("TOP-SECRET"), std::string::npos) << document;
  }
  std::filesystem::remove_all(dir);
}

TEST(XmlParser, EntityExpansionIsRefusedWithBoundedOutput) {
  std::string document = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  // Each of the nine levels names the one before it ten times, so expanding lol9 would give 10^9
  // copies of "lol", about 3 GB, against the 1024-byte bound checked below.
  for (int i = 1; i <= 9; ++i) {
    document += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j)
      document += i == 1 ? "&lol;" : "&lol" + std::to_string(i - 1) + ";";
    document += "\">";
  }
  document += "]><lolz>&lol9;</lolz>";
  EventRecorder r;
  EXPECT_FALSE(parseXml(document, r));
  EXPECT_LT(r.text.size(), 1024u);
  EXPECT_TRUE(r.events.empty());
}

}  // namespace
}  // namespace platform
