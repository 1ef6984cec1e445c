// The web view's loader over the platform's HTTP connection, against a loopback page server in
// virtual time, and the page reader.

#include "platform/services/web_page_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/http.h"
#include "platform/foundation/run_loop.h"
#include "support/loopback_peer.h"
#include "support/scoped_foundation.h"
#include "support/scoped_ui.h"

namespace platform {
namespace {

using tracker::test::LoopbackPeer;

// Records the delegate's callbacks in order. endedAt keeps the virtual time of the finish or
// failure, and is -1 until one arrives.
struct Watch : WebViewDelegate {
  std::vector<std::string> heard;
  double endedAt = -1;
  void webViewDidStartLoad(WebView&) override { heard.push_back("start"); }
  void webViewDidFinishLoad(WebView&) override {
    heard.push_back("finish");
    endedAt = RunLoop::main().now();
  }
  void webViewDidFailLoad(WebView&, const std::string& error) override {
    heard.push_back("fail: " + error);
    endedAt = RunLoop::main().now();
  }
};

class WebPageLoader : public ::testing::Test {
 protected:
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // Installs the manual clock as the main run loop's clock for the fixture's lifetime, so
  // time-outs run in virtual time.
  tracker::test::ScopedMainClock mainClock{clock};
  LoopbackPeer peer;  // before the transport, so the transport's sockets close first
  // The transport uses the curl connection on the main run loop and is installed only for the
  // fixture's scope.
  ScopedHttpTransport transport{makeCurlTransport(RunLoop::main())};
  // Routes WebView loads through the HTTP loader while the fixture lives.
  tracker::test::ScopedWebViewLoader loader{httpWebPageLoader()};
  Watch watch;
  std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect{0, 0, 320, 400});

  void SetUp() override { web->setDelegate(&watch); }
  // Drops timers and work left over by the test, so none fires after the fixture is gone.
  void TearDown() override { RunLoop::main().cancelAll(); }

  // Loads `path` of the peer and runs the loop until the view has heard the end (or `seconds`).
  void load(const std::string& path = "/place/search?query=a", double seconds = 60) {
    web->loadUrl(peer.url(path));
    // Stops as soon as the view is no longer loading, or once the virtual seconds have passed.
    RunLoop::main().runUntil([&] { return !web->isLoading(); }, seconds);
  }
};

TEST_F(WebPageLoader, AnHtmlPageFinishesWithItsTitleAndText) {
  // The page has a padded title, style and script contents, an entity, list items and a line
  // break.
  peer.answer(LoopbackPeer::response(
      200,
      "<!DOCTYPE html><html><head><meta charset='utf-8'><title> 停车场 </title>"
      "<style>p{color:red}</style><script>var x = '<p>not text</p>';</script></head>"
      "<body><h1>Parking  near\n you</h1><ol><li><b>东门</b> 225 米</li><li>North &amp; Co"
      "</li></ol><p>one<br>two</p><script>document.write('not text');</script></body></html>",
      "text/html; charset=utf-8"));
  load();
  EXPECT_EQ(watch.heard, (std::vector<std::string>{"start", "finish"}));
  EXPECT_EQ(web->pageTitle(), "停车场");
  // Whitespace runs fold to one space, each list item, paragraph and br begins a line, script and
  // style text is dropped, &amp; becomes &, and the title is trimmed.
  EXPECT_EQ(web->pageText(), "Parking near you\n东门 225 米\nNorth & Co\none\ntwo");
  auto sent = peer.requests();
  ASSERT_EQ(sent.size(), 1u);
  // Compares only the request line, up to the first CRLF.
  EXPECT_EQ(sent[0].substr(0, sent[0].find("\r\n")), "GET /place/search?query=a HTTP/1.1");
}

TEST_F(WebPageLoader, PagesThatCannotBeShownEndInTheFailurePath) {
  // 64 KiB cap; the first case's 200 KiB body is over it.
  transport->setBodyCap(64 * 1024);
  struct Case {
    const char* name;
    std::string raw;
  };
  const Case cases[] = {
      {"a page over the body cap",
       LoopbackPeer::response(200, "<html><body><p>" + std::string(200 * 1024, 'x'), "text/html")},
      {"not HTML", LoopbackPeer::response(200, "{\"state\":0}", "application/json")},
      {"no type", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nConnection: close\r\n\r\n<p>hi</p>"},
      {"an error status",
       LoopbackPeer::response(404, "<html><title>gone</title></html>", "text/html")},
      {"closed without a reply", ""},
  };
  for (const auto& c : cases) {
    watch.heard.clear();
    peer.answer(c.raw);
    load();
    ASSERT_EQ(watch.heard.size(), 2u) << c.name;
    // rfind with position 0 tests only for the "fail: " prefix.
    EXPECT_EQ(watch.heard[1].rfind("fail: ", 0), 0u) << c.name << ": " << watch.heard[1];
    // A failed load leaves no text or title from the page.
    EXPECT_EQ(web->pageText(), "") << c.name;
    EXPECT_EQ(web->pageTitle(), "") << c.name;
  }
}

TEST_F(WebPageLoader, RedirectsAreFollowedUpToFiveAndOnlyToHttpAddresses) {
  struct Case {
    const char* name;
    int hops;              // redirects before the page
    std::string finalHop;  // where the last redirect points ("": another path of the peer)
    bool shown;            // the page is shown; else the load fails
    size_t asked;          // requests the peer sees
  };
  // Five redirects and the page make 6 requests. In the six-redirect case the sixth redirect is
  // not followed and no page is queued, so 6 requests. The ftp target is not followed, so the
  // first request is the only one.
  const Case cases[] = {
      {"to another path", 1, "", true, 2},
      {"five redirects", 5, "", true, 6},
      {"six redirects", 6, "", false, 6},
      {"to another scheme", 1, "ftp://127.0.0.1/page", false, 1},
  };
  for (const auto& c : cases) {
    watch.heard.clear();
    size_t before = peer.requests().size();
    // Queues one redirect per hop to /moved1, /moved2 and so on; the last points to finalHop when
    // that is set.
    for (int i = 1; i <= c.hops; ++i)
      peer.answer(LoopbackPeer::redirect(i == c.hops && !c.finalHop.empty()
                                             ? c.finalHop
                                             : peer.url("/moved" + std::to_string(i))));
    if (c.shown) peer.answer(LoopbackPeer::response(200, "<title>moved</title>", "text/html"));
    load();
    ASSERT_EQ(watch.heard.size(), 2u) << c.name;
    if (c.shown) {
      EXPECT_EQ(watch.heard[1], "finish") << c.name;
      EXPECT_EQ(web->pageTitle(), "moved") << c.name;
    } else {
      EXPECT_EQ(watch.heard[1].rfind("fail: ", 0), 0u) << c.name << ": " << watch.heard[1];
    }
    // The peer counts requests across cases, so only the difference from before belongs to this
    // case.
    EXPECT_EQ(peer.requests().size() - before, c.asked) << c.name;
  }
}

TEST_F(WebPageLoader, APageThatNeverAnswersFailsAtTheServiceTimeOut) {
  peer.answerNever();
  // Waits up to 120 virtual seconds, beyond the time-out.
  load("/slow", 120);
  ASSERT_EQ(watch.heard.size(), 2u);
  EXPECT_EQ(watch.heard[1].rfind("fail: ", 0), 0u) << watch.heard[1];
  // The clock moves only as the run loop advances it, so the failure lands at the time-out
  // constant itself.
  EXPECT_DOUBLE_EQ(watch.endedAt, kWebPageTimeout);
}

TEST_F(WebPageLoader, AnAnswerToAnEarlierLoadIsNotReported) {
  // The first answer is held until release; the second is queued to go at once.
  peer.answerWhenReleased(LoopbackPeer::response(200, "<title>old</title>", "text/html"));
  peer.answer(LoopbackPeer::response(200, "<title>new</title>", "text/html"));
  web->loadUrl(peer.url("/first"));
  // Lets the first request go out without advancing time.
  RunLoop::main().runFor(0);
  // Waits until the peer has the first request, so the second load replaces a load still in
  // flight.
  ASSERT_TRUE(peer.waitForRequests(1));
  load("/second");
  EXPECT_EQ(web->pageTitle(), "new");
  peer.release();
  RunLoop::main().runFor(1);
  EXPECT_EQ(web->pageTitle(), "new");
  // Two starts and one finish: the released old answer leads to no callback.
  EXPECT_EQ(watch.heard, (std::vector<std::string>{"start", "start", "finish"}));
}

TEST(WebPageText, TheReaderTakesWhatTheParserBuilds) {
  struct Case {
    const char* name;
    std::string html;
    std::string title;
    std::string text;
  };
  const Case cases[] = {
      {"a fragment without head or body", "plain <i>words</i>", "", "plain words"},
      {"unclosed elements", "<title>T</title><p>a<p>b", "T", "a\nb"},
      {"entities and blanks", "<p>&lt;tag&gt;&nbsp;x \t\n y</p>", "", "<tag>\xC2\xA0x y"},
      {"a table row a line", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "",
       "a b\nc"},
      {"a declared charset", "<meta charset='gbk'><p>\xCD\xA3\xB3\xB5</p>", "", "停车"},
  };
  for (const auto& c : cases) {
    auto page = readHtmlPage(c.html);
    ASSERT_TRUE(page) << c.name;
    EXPECT_EQ(page->title, c.title) << c.name;
    EXPECT_EQ(page->text(), c.text) << c.name;
  }
  // Empty input gives no page.
  EXPECT_FALSE(readHtmlPage(""));
  // A page nested deeper than the parser goes is not read in part and taken for the whole.
  std::string deep = "<p>before</p>";
  // 300 nested divs go past the parser's depth, so no page is returned; 100 stays within it.
  for (int i = 0; i < 300; ++i) deep += "<div>";
  deep += "deep<p>after</p>";
  EXPECT_FALSE(readHtmlPage(deep));
  std::string nested;
  for (int i = 0; i < 100; ++i) nested += "<div>";
  EXPECT_TRUE(readHtmlPage(nested + "fine"));
}

}  // namespace
}  // namespace platform
