/*
 * Drives the curl-based HttpTransport against a LoopbackPeer that sends back scripted raw replies,
 * on a RunLoop whose ManualClock advances only through runFor. Each test opens a connection whose
 * Recorder delegate writes callbacks into a shared Outcome. The test then runs the loop and checks
 * the order of events, the body, the last response and the virtual time at which the connection
 * ended. Because time-outs and held replies are measured on that clock, the expected end times are
 * exact numbers of virtual seconds. One test at the end uses the system clock instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/http.h"
#include "platform/foundation/run_loop.h"
#include "support/loopback_peer.h"

namespace platform {
namespace {

using tracker::test::LoopbackPeer;

// Headers are kept in the order given, which the POST test relies on.
HttpRequest to(std::string url, std::string method = "GET", HttpHeaders headers = {}) {
  HttpRequest request;
  request.url = std::move(url);
  request.method = std::move(method);
  request.headers = std::move(headers);
  return request;
}

// What a connection reported, with the virtual time of its end; kept by the test, written by
// the delegate (which the connection may release).
struct Outcome {
  // Consecutive pieces of data are recorded as one "data" entry, so the way the body is split into
  // chunks does not change the list.
  std::vector<std::string> events;
  HttpResponse response;
  std::string body;
  std::string error;
  // Stays -1 until the connection finishes or fails; the system-clock test waits for it to turn
  // non-negative.
  double endedAt = -1;
  // Runs from inside httpDidReceiveResponse, so a test can act while the transport is still in its
  // callback.
  std::function<void()> onResponse;
};

// The Outcome is shared rather than owned by the delegate, so the results stay readable after the
// connection drops the delegate.
struct Recorder : HttpConnectionDelegate {
  Recorder(RunLoop& loop, std::shared_ptr<Outcome> out) : loop(loop), out(std::move(out)) {}
  RunLoop& loop;
  std::shared_ptr<Outcome> out;

  void httpDidReceiveResponse(const HttpResponse& r) override {
    out->response = r;
    out->events.push_back("response " + std::to_string(r.status));
    if (out->onResponse) out->onResponse();
  }
  void httpDidReceiveData(std::string_view piece) override {
    if (out->events.empty() || out->events.back() != "data") out->events.push_back("data");
    out->body += piece;
  }
  void httpDidFinish() override {
    out->events.push_back("finish");
    out->endedAt = loop.now();
  }
  void httpDidFail(const std::string& e) override {
    out->events.push_back("fail");
    out->error = e;
    out->endedAt = loop.now();
  }
};

// Members are built in declaration order, so the clock exists before the loop and the loop before
// the transport made on it.
struct HttpOnManualClock : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  RunLoop loop{clock};
  LoopbackPeer peer;  // made before the transport, so the transport's sockets close first
  std::shared_ptr<HttpTransport> transport = makeCurlTransport(loop);

  // A fresh outcome and a delegate that writes into it.
  std::pair<std::shared_ptr<Outcome>, std::shared_ptr<Recorder>> recorder() {
    auto out = std::make_shared<Outcome>();
    return {out, std::make_shared<Recorder>(loop, out)};
  }
};

TEST_F(HttpOnManualClock, PostSendsHeadersInOrderAndTheBodyThenReportsTheReply) {
  peer.answer(
      "HTTP/1.1 200 OK\r\nX-Reply: yes\r\nContent-Length: 5\r\nConnection: close\r\n\r\n"
      "hello");
  HttpRequest request;
  request.url = peer.url("/svc/Service.asmx");
  request.method = "POST";
  // 3000 ASCII bytes plus one three-byte UTF-8 character give a 3003-byte body.
  request.body = std::string(3000, 'b') + "\xE4\xB8\xAD";
  request.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                     {"SOAPAction", "http://tracking.example/GetTracking"},
                     {"Content-Length", std::to_string(request.body.size())}};
  auto [out, delegate] = recorder();
  std::weak_ptr<Recorder> watch = delegate;
  ASSERT_TRUE(transport->open(request, std::move(delegate)));  // the connection keeps it alive
  // A time of 0 lets ready work run without moving the clock, so a transfer served at once ends at
  // virtual time 0.
  loop.runFor(0);

  EXPECT_EQ(out->events, (std::vector<std::string>{"response 200", "data", "finish"}));
  EXPECT_EQ(out->body, "hello");
  EXPECT_EQ(out->response.header("x-reply"), "yes");
  EXPECT_DOUBLE_EQ(out->endedAt, 0);
  EXPECT_TRUE(watch.expired()) << "released once the connection has ended";
  EXPECT_FALSE(loop.hasPendingTimers()) << "no time-out left behind";

  auto sent = peer.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, sent[0].find("\r\n")), "POST /svc/Service.asmx HTTP/1.1");
  std::string head = sent[0].substr(0, sent[0].find("\r\n\r\n"));
  size_t type = head.find("\r\nContent-Type: text/xml; charset=utf-8\r\n");
  size_t action = head.find("\r\nSOAPAction: http://tracking.example/GetTracking\r\n");
  size_t length = head.find("\r\nContent-Length: 3003");
  ASSERT_NE(type, std::string::npos);
  ASSERT_NE(action, std::string::npos);
  ASSERT_NE(length, std::string::npos);
  // The header fields must reach the peer in the order the request lists them.
  EXPECT_TRUE(type < action && action < length);
  // The large POST must go out without an Expect header.
  EXPECT_EQ(head.find("Expect:"), std::string::npos);
  EXPECT_EQ(LoopbackPeer::bodyOf(sent[0]), request.body);
}

// A 500 reply is delivered as response, data and finish, not as a failure.
TEST_F(HttpOnManualClock, AnErrorStatusIsAnOrdinaryReply) {
  peer.answer(LoopbackPeer::response(500, "<html>fault</html>", "text/html"));
  auto [r, delegate] = recorder();
  ASSERT_TRUE(transport->open(to(peer.url("/getapp.aspx")), delegate));
  loop.runFor(0);
  EXPECT_EQ(r->events, (std::vector<std::string>{"response 500", "data", "finish"}));
  EXPECT_EQ(r->body, "<html>fault</html>");
  // Only 24 characters are compared, which stops before the minor HTTP version.
  EXPECT_EQ(peer.requests().at(0).substr(0, 24), "GET /getapp.aspx HTTP/1.");
}

TEST_F(HttpOnManualClock, TransportFailuresEndWithOneFailure) {
  // With a 4096-byte cap, a 100000-byte body fails part way. A reply whose Content-Length is 100
  // but which carries only 5 bytes also fails, as does a peer that closes without replying.
  transport->setBodyCap(4096);
  struct Case {
    const char* name;
    std::string raw;
  };
  const Case cases[] = {
      {"closed without a reply", ""},
      {"body over the cap", LoopbackPeer::response(200, std::string(100000, 'x'))},
      {"body short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"},
  };
  for (const auto& c : cases) {
    peer.answer(c.raw);
    auto [r, delegate] = recorder();
    ASSERT_TRUE(transport->open(to(peer.url()), delegate)) << c.name;
    loop.runFor(0);
    ASSERT_FALSE(r->events.empty()) << c.name;
    EXPECT_EQ(r->events.back(), "fail") << c.name;
    EXPECT_EQ(std::count(r->events.begin(), r->events.end(), "fail"), 1) << c.name;
    // Even a failed transfer never passes more than the cap to the delegate.
    EXPECT_LE(r->body.size(), 4096u) << c.name;
    EXPECT_FALSE(r->error.empty()) << c.name;
  }
}

TEST_F(HttpOnManualClock, TheContractsBodyCapBoundsEveryReplyByDefault) {
  struct Case {
    const char* name;
    size_t size;
    bool finishes;
  };
  const Case cases[] = {
      {"a body at the cap", kDefaultHttpBodyCap, true},
      {"a body one byte over the cap", kDefaultHttpBodyCap + 1, false},
  };
  for (const auto& c : cases) {
    peer.answer(LoopbackPeer::response(200, std::string(c.size, 'x')));
    auto [r, delegate] = recorder();
    ASSERT_TRUE(transport->open(to(peer.url()), delegate)) << c.name;
    loop.runFor(0);
    ASSERT_FALSE(r->events.empty()) << c.name;
    if (c.finishes) {
      EXPECT_EQ(r->events.back(), "finish") << c.name << ": " << r->error;
      EXPECT_EQ(r->body.size(), c.size) << c.name;
    } else {
      EXPECT_EQ(r->events.back(), "fail") << c.name;
      EXPECT_LE(r->body.size(), kDefaultHttpBodyCap) << c.name;
    }
  }
}

TEST_F(HttpOnManualClock, RefusedConnectionFails) {
  int closedPort;
  {
    LoopbackPeer gone;
    // The peer is destroyed at the end of this block, so nothing listens on that port. Opening a
    // connection still succeeds, and the refusal arrives later as a single failure.
    closedPort = gone.port();
  }
  auto [r, delegate] = recorder();
  ASSERT_TRUE(
      transport->open(to("http://127.0.0.1:" + std::to_string(closedPort) + "/service"), delegate));
  loop.runFor(0);
  EXPECT_EQ(r->events, (std::vector<std::string>{"fail"}));
}

TEST_F(HttpOnManualClock, SilentPeerTimesOutOnTheLoopClock) {
  peer.answerNever();
  peer.answerNever();
  auto [byDefault, first] = recorder();
  auto [bySetting, second] = recorder();
  HttpRequest quick = to(peer.url());
  // The second request has a 5 s time-out; the first uses the transport's default, which the
  // checks below pin at 60 s.
  quick.timeout = 5;
  ASSERT_TRUE(transport->open(to(peer.url()), first));
  ASSERT_TRUE(transport->open(quick, second));
  // At 59.5 s the 5 s request has failed at exactly 5 and the other is still open; one more second
  // takes it past 60.
  loop.runFor(59.5);
  EXPECT_EQ(bySetting->events, (std::vector<std::string>{"fail"}));
  EXPECT_DOUBLE_EQ(bySetting->endedAt, 5);
  EXPECT_TRUE(byDefault->events.empty());
  loop.runFor(1);
  EXPECT_EQ(byDefault->events, (std::vector<std::string>{"fail"}));
  EXPECT_DOUBLE_EQ(byDefault->endedAt, 60);
}

TEST_F(HttpOnManualClock, HeldReplyArrivesAtTheVirtualTimeItIsReleasedWhileOthersRun) {
  peer.answerWhenReleased(LoopbackPeer::response(200, "late"));
  auto [late, lateDelegate] = recorder();
  ASSERT_TRUE(transport->open(to(peer.url("/late")), lateDelegate));
  loop.runFor(1);
  // The /late request must have reached the peer before the second answer is queued.
  ASSERT_TRUE(peer.waitForRequests(1));
  peer.answer(LoopbackPeer::response(200, "prompt"));
  auto [prompt, promptDelegate] = recorder();
  ASSERT_TRUE(transport->open(to(peer.url("/prompt")), promptDelegate));
  // The clock stands at 1 here, so the held reply is released at 26. The first runFor stops at 11,
  // with /prompt done at 1; the second runs on to 31, past the release.
  loop.after(25, [&] { peer.release(); });
  loop.runFor(10);
  EXPECT_EQ(prompt->body, "prompt");
  EXPECT_DOUBLE_EQ(prompt->endedAt, 1);
  EXPECT_TRUE(late->events.empty());
  loop.runFor(20);
  EXPECT_EQ(late->body, "late");
  EXPECT_DOUBLE_EQ(late->endedAt, 26);
}

TEST_F(HttpOnManualClock, CancelInsideACallbackStopsEverythingAndReleasesTheDelegate) {
  peer.answer(LoopbackPeer::response(200, "body"));
  auto [out, delegate] = recorder();
  std::weak_ptr<Recorder> watch = delegate;
  auto connection = transport->open(to(peer.url()), std::move(delegate));
  ASSERT_TRUE(connection);
  // Cancelling from inside the response callback must stop the data and finish callbacks and
  // release the delegate.
  out->onResponse = [&] { connection->cancel(); };
  loop.runFor(0);
  EXPECT_EQ(out->events, (std::vector<std::string>{"response 200"}));
  EXPECT_TRUE(watch.expired());
  // This second cancel comes after the connection is already over, and the test only needs it to
  // return.
  connection->cancel();
}

// These requests get no connection (open returns false), no callback, and no bytes sent to the
// peer. That includes a header value containing CR LF.
TEST_F(HttpOnManualClock, RequestsThatCannotBeMadeGiveNoConnection) {
  struct Case {
    const char* name;
    HttpRequest request;
  };
  const Case cases[] = {
      {"empty url", to("")},
      {"no scheme", to("127.0.0.1/service")},
      {"other scheme", to("file:///etc/passwd")},
      {"ftp", to("ftp://127.0.0.1/x")},
      {"blank in url", to("http://host name/x")},
      {"unknown method", to("http://127.0.0.1/", "DELETE")},
      {"line break in a header",
       to("http://127.0.0.1/", "POST", {{"SOAPAction", "a\r\nX-Injected: 1"}})},
  };
  for (const auto& c : cases) {
    auto [r, delegate] = recorder();
    EXPECT_FALSE(transport->open(c.request, delegate)) << c.name;
    loop.runFor(0);
    EXPECT_TRUE(r->events.empty()) << c.name;
  }
  EXPECT_TRUE(peer.requests().empty());
}

TEST_F(HttpOnManualClock, TheTimeOutIsADeadlineForTheWholeTransferHoweverThePeerTrickles) {
  // Headers and a first byte at once, then one byte each second of the loop's clock.
  std::vector<std::string> pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nx"};
  for (int i = 1; i < 100; ++i) pieces.push_back("x");
  peer.answerInPieces(pieces);
  // A repeating one-second timer releases one byte at a time.
  auto drip = loop.schedule(1, true, [&](Timer&) { peer.release(); });
  HttpRequest request = to(peer.url());
  request.timeout = 10;
  auto [r, delegate] = recorder();
  ASSERT_TRUE(transport->open(request, delegate));
  loop.runFor(9.5);
  // By 9.5 s the body holds the first byte plus one for each release at 1 s through 9 s, which is
  // 10 bytes. The 10 s deadline then fails the transfer even though bytes keep arriving.
  EXPECT_EQ(r->events, (std::vector<std::string>{"response 200", "data"}));
  EXPECT_EQ(r->body, std::string(10, 'x')) << "a byte at once and one each second";
  loop.runFor(1);
  EXPECT_EQ(r->events, (std::vector<std::string>{"response 200", "data", "fail"}));
  EXPECT_DOUBLE_EQ(r->endedAt, 10);
  EXPECT_EQ(r->error, "timed out after 10 s");
  // Stops the repeating timer, which would otherwise still be scheduled on the loop.
  drip->invalidate();
}

// A request can lower the cap but not raise it: a request cap twice the default still fails a body
// one byte over the default.
TEST_F(HttpOnManualClock, ReplyBodiesUpToTheCapAreServedAndOneByteMoreFails) {
  struct Case {
    const char* name;
    size_t requestCap;  // 0: the transport's
    size_t bodySize;
    bool served;
  };
  const Case cases[] = {
      {"the default cap", 0, kDefaultHttpBodyCap, true},
      {"a byte over the default cap", 0, kDefaultHttpBodyCap + 1, false},
      {"the request's own cap", 4096, 4096, true},
      {"a byte over the request's own cap", 4096, 4097, false},
      {"a request cap over the transport's", kDefaultHttpBodyCap * 2, kDefaultHttpBodyCap + 1,
       false},
  };
  for (const auto& c : cases) {
    peer.answer(LoopbackPeer::response(200, std::string(c.bodySize, 'x')));
    HttpRequest request = to(peer.url());
    request.bodyCap = c.requestCap;
    auto [r, delegate] = recorder();
    ASSERT_TRUE(transport->open(request, delegate)) << c.name;
    loop.runFor(0);
    ASSERT_FALSE(r->events.empty()) << c.name;
    EXPECT_EQ(r->events.back(), c.served ? "finish" : "fail") << c.name << ": " << r->error;
    if (c.served) {
      EXPECT_EQ(r->body.size(), c.bodySize) << c.name;
    }
    EXPECT_DOUBLE_EQ(r->endedAt, 0) << c.name;
  }
}

TEST_F(HttpOnManualClock, RedirectsAreFollowedOnlyWhenAskedUpToTheLimitAndOnlyToHttp) {
  struct Case {
    const char* name;
    int maxRedirects;
    int hops;               // redirects the peer answers before the page
    std::string finalHop;   // where the last redirect points ("": the peer's page)
    std::string lastEvent;  // "finish" or "fail"
    int lastStatus;         // of the response reported last
    std::string body;       // of a transfer that finished
  };
  const Case cases[] = {
      {"not asked to follow", 0, 1, "", "finish", 302, "moved"},
      {"one redirect", 5, 1, "", "finish", 200, "page"},
      {"five redirects", 5, 5, "", "finish", 200, "page"},
      {"six redirects", 5, 6, "", "fail", 302, ""},
      {"to another scheme", 5, 1, "ftp://127.0.0.1/page", "fail", 302, ""},
  };
  for (const auto& c : cases) {
    // The peer keeps every request across cases, so only the ones added by this case are counted.
    size_t before = peer.requests().size();
    for (int i = 1; i <= c.hops; ++i)
      peer.answer(LoopbackPeer::redirect(
          i == c.hops && !c.finalHop.empty() ? c.finalHop : peer.url("/hop" + std::to_string(i))));
    // The page is queued only when the redirects would reach it.
    if (c.finalHop.empty() && c.hops <= c.maxRedirects)
      peer.answer(LoopbackPeer::response(200, "page"));
    HttpRequest request = to(peer.url("/start"));
    request.maxRedirects = c.maxRedirects;
    auto [r, delegate] = recorder();
    ASSERT_TRUE(transport->open(request, delegate)) << c.name;
    loop.runFor(0);
    ASSERT_FALSE(r->events.empty()) << c.name;
    EXPECT_EQ(r->events.back(), c.lastEvent) << c.name << ": " << r->error;
    EXPECT_EQ(r->response.status, c.lastStatus) << c.name;
    if (c.lastEvent == "finish") {
      EXPECT_EQ(r->body, c.body) << c.name;
    }
    // With the page as the target, the start and each followed redirect make one request each. Six
    // hops with a limit of five give 5 + 1 = 6 requests, and the unfollowed case gives 0 + 1 = 1.
    // A redirect to ftp stops after the first request.
    size_t asked =
        c.finalHop.empty() ? static_cast<size_t>(std::min(c.hops, c.maxRedirects)) + 1 : 1;
    EXPECT_EQ(peer.requests().size() - before, asked) << c.name;
  }
}

TEST(HttpOnSystemClock, ServesTransfersWhileTheLoopRunsInRealTime) {
  LoopbackPeer peer;
  RunLoop loop;
  auto transport = makeCurlTransport(loop);
  peer.answer(LoopbackPeer::response(200, "real"));
  auto r = std::make_shared<Outcome>();
  ASSERT_TRUE(transport->open(to(peer.url()), std::make_shared<Recorder>(loop, r)));
  // Here time is real, and the loop runs until the transfer ends or the 10 s limit passes.
  EXPECT_TRUE(loop.runUntil([&] { return r->endedAt >= 0; }, 10));
  EXPECT_EQ(r->events, (std::vector<std::string>{"response 200", "data", "finish"}));
  EXPECT_EQ(r->body, "real");
}

}  // namespace
}  // namespace platform
