/*
 * Runs requests end to end against a loopback peer: the main run loop runs on a manual clock, and
 * requests go out through the fixture's libcurl transport. Each test scripts the peer's answer: at
 * once, held until release, an empty close, or a kept-alive reply. It then starts a request with
 * sendRequest, or with makeRequest and getWebServiceResult, advances virtual time with runFor, and
 * compares the screen calls recorded with their virtual times. The tests cover the POST headers
 * and body, how the result is taken from the envelope, the 20-second time-out against late
 * completions and failures, and how long the request and its screen live. They also cover the
 * reply size cap, replies with entity declarations and what is logged.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/log.h"
#include "service/catalogue.h"
#include "service_fixture.h"

namespace tracker {
namespace {

using test::envelopeReply;
using test::LoopbackPeer;
using test::RecordingScreen;
using test::soapEnvelope;
using Calls = std::vector<std::string>;

// Each test gets its own recording screen, shared with the requests as their delegate.
struct WebServiceTest : test::ServiceOnLoopback {
  std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();

  // A "GetTracking" request for device 17, started at once, tag 5.
  void sendTracking() {
    ASSERT_TRUE(sendRequest(Action::GetTracking, {"17", "0", "8:00", "Baidu", "en"}, screen, 5));
  }
};

// runFor(0) runs the work that is ready without moving the clock, so the completion is logged at
// time 0. The later runFor(30) passes the time-out mark and shows that no second call follows.
TEST_F(WebServiceTest, PostsTheEnvelopeWithItsHeadersAndCompletes) {
  peer.answer(envelopeReply(
      "<GetTrackingResponse xmlns=\"http://tracking.example/\"><GetTrackingResult>"
      "{\"state\":\"0\",\"lat\":\"22.5\"}</GetTrackingResult></GetTrackingResponse>"));
  sendTracking();
  loop().runFor(0);
  EXPECT_EQ(screen->calls, (Calls{"0 completed 5 {\"state\":\"0\",\"lat\":\"22.5\"}"}));
  loop().runFor(30);
  EXPECT_EQ(screen->calls.size(), 1u) << "the time-out was stopped";

  auto sent = peer.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, sent[0].find("\r\n")), "POST /Service.asmx HTTP/1.1");
  // The cut keeps the last header's "\r\n", so each header search can require a line break on both
  // sides.
  std::string head = sent[0].substr(0, sent[0].find("\r\n\r\n") + 2);
  size_t type = head.find("\r\nContent-Type: text/xml; charset=utf-8\r\n");
  size_t action = head.find("\r\nSOAPAction: http://tracking.example/GetTracking\r\n");
  size_t length = head.find("\r\nContent-Length: ");
  ASSERT_NE(type, std::string::npos);
  ASSERT_NE(action, std::string::npos);
  ASSERT_NE(length, std::string::npos);
  // The headers must come in this order: Content-Type, then SOAPAction (the namespace followed by
  // the action name), then Content-Length.
  EXPECT_TRUE(type < action && action < length);
  for (const char* once : {"\r\nContent-Type:", "\r\nSOAPAction:", "\r\nContent-Length:"})
    EXPECT_EQ(head.find(once), head.rfind(once)) << once << " is sent once";
  std::string body = LoopbackPeer::bodyOf(sent[0]);
  EXPECT_EQ(LoopbackPeer::headerOf(sent[0], "Content-Length"), std::to_string(body.size()));
  EXPECT_NE(body.find("<GetTracking xmlns=\"http://tracking.example/\"><DeviceID>17</DeviceID>"
                      "<Model>0</Model><TimeZones>8:00</TimeZones><MapType>Baidu</MapType>"
                      "<Language>en</Language><Key>ABCD1234EFGH5</Key></GetTracking>"),
            std::string::npos);
}

// Content-Length must count bytes, not characters. The loop counts characters by skipping UTF-8
// continuation bytes (10xxxxxx), and the smaller count proves the body holds multibyte text.
TEST_F(WebServiceTest, ContentLengthCountsUtf8Bytes) {
  peer.answer(envelopeReply("<UpdateDeviceResult>{\"state\":2005}</UpdateDeviceResult>"));
  const std::string name = "\xE7\xB2\xA4\x42\x31\x32\xE5\x8F\xB7\xE8\xBD\xA6";  // 粤B12号车
  ASSERT_TRUE(
      sendRequest(Action::UpdateDevice, {"17", name, "B12", "13800000000", "", ""}, screen));
  loop().runFor(0);
  auto sent = peer.requests();
  ASSERT_EQ(sent.size(), 1u);
  std::string body = LoopbackPeer::bodyOf(sent[0]);
  EXPECT_NE(body.find("<DeviceName>" + name + "</DeviceName>"), std::string::npos);
  size_t characters = 0;
  for (unsigned char c : body) characters += (c & 0xC0) != 0x80;
  EXPECT_EQ(LoopbackPeer::headerOf(sent[0], "Content-Length"), std::to_string(body.size()));
  EXPECT_LT(characters, body.size());
  // sendRequest without a tag gives tag 0.
  EXPECT_EQ(screen->calls, (Calls{"0 completed 0 {\"state\":2005}"}));
}

// The result element is found even inside another element. Entity and numeric character references
// are decoded, the newline is kept, and the CDATA section is appended as raw text.
TEST_F(WebServiceTest, ResultTextIsUnescapedAndJoinedFromItsPieces) {
  peer.answer(envelopeReply(
      "<Outer><GetTrackingResult>{\"name\":\"A &amp; B &lt;1&gt;\",\n"
      "\"city\":\"&#28145;&#x5733;\"}<![CDATA[<tail>]]></GetTrackingResult></Outer>"));
  sendTracking();
  loop().runFor(0);
  EXPECT_EQ(screen->calls,
            (Calls{"0 completed 5 {\"name\":\"A & B <1>\",\n\"city\":\"\xE6\xB7\xB1\xE5\x9C\xB3\"}"
                   "<tail>"}));
}

// A status of 500 is not an error by itself: the body holds the result, so the screen gets a
// completion.
TEST_F(WebServiceTest, AnHttpErrorPageHoldingTheResultIsStillACompletion) {
  peer.answer(
      LoopbackPeer::response(500, soapEnvelope("<GetTrackingResult>{}</GetTrackingResult>")));
  sendTracking();
  loop().runFor(0);
  EXPECT_EQ(screen->calls, (Calls{"0 completed 5 {}"}));
}

TEST_F(WebServiceTest, ConnectionFailureIsReportedOnceAndStopsTheTimeOut) {
  // The peer is destroyed at the end of the block, so its port refuses connections.
  int closedPort;
  {
    LoopbackPeer gone;
    closedPort = gone.port();
  }
  settings->setText("serverUrl",
                    "http://127.0.0.1:" + std::to_string(closedPort) + "/Service.asmx");
  sendTracking();
  loop().runFor(60);
  EXPECT_EQ(screen->calls, (Calls{"0 error 5 The Connection is Error"}));
}

// A request is never sent twice: a peer that reads it and closes sees one POST, on a fresh
// connection as on one a kept-alive reply left open, and the screen hears the failure.
TEST_F(WebServiceTest, APeerThatClosesAfterReadingSeesOnePostAndTheScreenItsFailure) {
  // The length 17 is the length of "Connection: close". Replacing it lets the connection stay open
  // for the next request.
  std::string keptAlive = test::soapReply("GetTracking", "{}");
  keptAlive.replace(keptAlive.find("Connection: close"), 17, "Connection: keep-alive");
  struct Case {
    const char* name;
    bool reused;  // an earlier request's connection is left open for this one
  };
  const Case cases[] = {{"fresh connection", false}, {"reused connection", true}};
  for (const auto& c : cases) {
    screen->calls.clear();
    if (c.reused) {
      peer.answerKeepingOpen(keptAlive);
      sendTracking();
      loop().runFor(0);
      ASSERT_EQ(screen->calls.size(), 1u) << c.name;
      ASSERT_NE(screen->calls[0].find(" completed 5 {}"), std::string::npos) << screen->calls[0];
    }
    screen->calls.clear();
    // Counting from here excludes the request that set up the kept-alive connection.
    size_t before = peer.requests().size();
    std::string start = RecordingScreen::at();
    peer.answer("");
    sendTracking();
    loop().runFor(WebService::kTimeOut + 1);
    // The failure arrives at the start time, and the time-out never adds a second call.
    EXPECT_EQ(screen->calls, (Calls{start + " error 5 The Connection is Error"})) << c.name;
    EXPECT_EQ(peer.requests().size() - before, 1u) << c.name;
  }
}

// An empty URL, a text that is not a URL, or a scheme other than http is reported from inside
// sendTracking, before any loop run. Nothing reaches the peer.
TEST_F(WebServiceTest, NoEndpointIsReportedBeforeTheStartReturns) {
  const char* urls[] = {"", "not a url", "ftp://127.0.0.1/x"};
  for (const char* url : urls) {
    settings->setText("serverUrl", url);
    screen->calls.clear();
    std::string now = RecordingScreen::at();
    sendTracking();
    EXPECT_EQ(screen->calls, (Calls{now + " error 5 The Connection is NULL"})) << url;
    loop().runFor(30);
    EXPECT_EQ(screen->calls.size(), 1u) << url;
  }
  EXPECT_TRUE(peer.requests().empty());
}

TEST_F(WebServiceTest, ReplyWithoutTheResultGivesTimeOutAtTwentySecondsAndNothingElse) {
  // The reply released at 2 seconds has no GetTrackingResult, so it is dropped silently. The only
  // call is the time-out at 20, which runFor(19.9) confirms has not come earlier.
  peer.answerWhenReleased(envelopeReply("<OtherResult>{\"state\":0}</OtherResult>"));
  sendTracking();
  loop().after(2, [&] { peer.release(); });
  loop().runFor(19.9);
  EXPECT_TRUE(screen->calls.empty());
  loop().runFor(60);
  EXPECT_EQ(screen->calls, (Calls{"20 error 5 Time Out."}));
}

// After a time-out, a reply that arrives later is still delivered as a completion, so the screen
// hears both.
TEST_F(WebServiceTest, TimeOutThenTheLateCompletion) {
  peer.answerWhenReleased(envelopeReply("<GetTrackingResult>{\"state\":0}</GetTrackingResult>"));
  sendTracking();
  loop().after(25, [&] { peer.release(); });
  loop().runFor(40);
  EXPECT_EQ(screen->calls, (Calls{"20 error 5 Time Out.", "25 completed 5 {\"state\":0}"}));
}

TEST_F(WebServiceTest, TimeOutThenTheLateTransportFailure) {
  peer.answerWhenReleased("");  // closes without a reply
  sendTracking();
  loop().after(22, [&] { peer.release(); });
  loop().runFor(40);
  EXPECT_EQ(screen->calls, (Calls{"20 error 5 Time Out.", "22 error 5 The Connection is Error"}));
}

// With the error operation not implemented, the first request's time-out and the second request's
// closed connection are both unheard. Only the first request's late completion at 25 is recorded.
TEST_F(WebServiceTest, DelegateWithoutTheErrorOperationGetsNoErrorCall) {
  screen->errorImplemented = false;
  peer.answerWhenReleased(envelopeReply("<GetTrackingResult>late</GetTrackingResult>"));
  peer.answer("");
  sendTracking();
  sendTracking();
  loop().after(25, [&] { peer.release(); });
  loop().runFor(40);
  EXPECT_EQ(screen->calls, (Calls{"25 completed 5 late"}));
}

// Neither the local handle nor the test's screen pointer keeps anything alive. The open connection
// holds the request, and the request holds its screen, until the reply at 25; then the request is
// freed.
TEST_F(WebServiceTest, TheRequestAndItsScreenLiveUntilTheConnectionEnds) {
  peer.answerWhenReleased(envelopeReply("<GetTrackingResult>done</GetTrackingResult>"));
  std::weak_ptr<WebService> request;
  std::weak_ptr<RecordingScreen> closedScreen = screen;
  auto calls = &screen->calls;
  {
    auto made = makeRequest(Action::GetTracking, {"17", "0", "8:00", "Baidu", "en"}, screen);
    ASSERT_TRUE(made);
    request = made;
    made->getWebServiceResult("GetTrackingResult");
  }
  // The calls vector lives inside the screen, so this copy keeps it readable until the end.
  auto keepCalls = screen;  // only to read the calls afterwards
  screen.reset();
  loop().after(25, [&] { peer.release(); });
  loop().runFor(24);
  EXPECT_FALSE(request.expired()) << "held by its connection after the time-out";
  EXPECT_EQ(*calls, (Calls{"20 error 0 Time Out."}));
  loop().runFor(2);
  EXPECT_EQ(*calls, (Calls{"20 error 0 Time Out.", "25 completed 0 done"}));
  EXPECT_TRUE(request.expired());
  keepCalls.reset();
  EXPECT_TRUE(closedScreen.expired());
}

// The screen is moved in and has no other owner. The request keeps it until the callback, then
// frees it.
TEST_F(WebServiceTest, ReleasedScreenIsKeptAliveAndCalledBack) {
  peer.answer(envelopeReply("<GetTrackingResult>ok</GetTrackingResult>"));
  auto calls = std::make_shared<Calls>();
  struct ClosingScreen : WebServiceProtocol {
    std::shared_ptr<Calls> calls;
    void WebServiceGetCompleted(WebService& r) override { calls->push_back(*r.soapResults()); }
  };
  auto closing = std::make_shared<ClosingScreen>();
  closing->calls = calls;
  std::weak_ptr<ClosingScreen> watch = closing;
  sendRequest(Action::GetTracking, {"17", "0", "8:00", "Baidu", "en"}, std::move(closing));
  EXPECT_FALSE(watch.expired());
  loop().runFor(0);
  EXPECT_EQ(*calls, (Calls{"ok"}));
  EXPECT_TRUE(watch.expired());
}

// Two replies are tried. One declares an external entity naming a local file; the other has nine
// levels of entities, each repeating the level below ten times, so the last level stands for 10^9
// "lol" copies. Neither may complete: each ends only by the time-out, and the request is freed
// afterwards.
TEST_F(WebServiceTest, HostileRepliesEndOnlyByTheTimeOut) {
  char folder[] = "/tmp/service-hostile-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  auto secret = std::filesystem::path(folder) / "secret";
  std::ofstream(secret) << "TOP-SECRET-MARKER";

  std::string laughs = "<!DOCTYPE soap:Envelope [<!ENTITY lol \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += i == 1 ? "&lol;" : "&lol" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  laughs += "]>";
  // substr(38) drops the 38-character declaration `<?xml version="1.0" encoding="utf-8"?>`, so the
  // DOCTYPE comes before the Envelope.
  const std::string replies[] = {
      "<?xml version=\"1.0\"?><!DOCTYPE soap:Envelope [<!ENTITY e SYSTEM \"file://" +
          secret.string() + "\">]>" +
          soapEnvelope("<GetTrackingResult>&e;</GetTrackingResult>").substr(38),
      laughs + soapEnvelope("<GetTrackingResult>&lol9;</GetTrackingResult>").substr(38),
  };
  for (const auto& reply : replies) {
    screen->calls.clear();
    peer.answer(LoopbackPeer::response(200, reply));
    double start = loop().now();
    std::weak_ptr<WebService> request;
    {
      auto made = makeRequest(Action::GetTracking, {"17", "0", "8:00", "Baidu", "en"}, screen, 5);
      request = made;
      made->getWebServiceResult("GetTrackingResult");
    }
    loop().runFor(WebService::kTimeOut + 5);
    EXPECT_EQ(screen->calls,
              (Calls{platform::format("%g error 5 Time Out.", start + WebService::kTimeOut)}));
    EXPECT_TRUE(request.expired());
  }
  std::filesystem::remove_all(folder);
}

// A 1 MiB result against a 64 KiB cap is reported at once as a connection error, with no time-out
// after it.
TEST_F(WebServiceTest, ReplyBodyOverTheCapIsAConnectionError) {
  (*transport)->setBodyCap(64 * 1024);
  peer.answer(
      envelopeReply("<GetTrackingResult>" + std::string(1 << 20, 'x') + "</GetTrackingResult>"));
  sendTracking();
  loop().runFor(30);
  EXPECT_EQ(screen->calls, (Calls{"0 error 5 The Connection is Error"}));
}

// The log may name the action, but not the login values or the request key.
TEST_F(WebServiceTest, LogNamesTheActionButNeverAValueOrTheKey) {
  platform::LogCapture log;
  peer.answer(envelopeReply("<LoginByIphoneResult>{\"state\":1}</LoginByIphoneResult>"));
  ASSERT_TRUE(sendRequest(Action::LoginByIphone,
                          {"someone", "Secret-Pa55", "0", "token-0001", "NORLEX", "8:00"}, screen));
  loop().runFor(0);
  EXPECT_TRUE(log.contains("LoginByIphone"));
  for (const char* hidden : {"someone", "Secret-Pa55", "token-0001", "ABCD1234EFGH5"})
    EXPECT_FALSE(log.contains(hidden)) << hidden;
}

// The first request is held, and waitForRequests ensures the peer has it before the second answer
// is queued, so each answer goes to its own request. The second completes at 1; the release at 3
// completes the first.
TEST_F(WebServiceTest, RequestsRunSideBySide) {
  peer.answerWhenReleased(envelopeReply("<GetTrackingResult>first</GetTrackingResult>"));
  sendTracking();
  loop().runFor(1);
  ASSERT_TRUE(peer.waitForRequests(1));
  peer.answer(envelopeReply("<GetDeviceStatusResult>second</GetDeviceStatusResult>"));
  ASSERT_TRUE(sendRequest(Action::GetDeviceStatus, {"17", "8:00", "0000", "en"}, screen, 7));
  loop().after(2, [&] { peer.release(); });
  loop().runFor(5);
  EXPECT_EQ(screen->calls, (Calls{"1 completed 7 second", "3 completed 5 first"}));
}

}  // namespace
}  // namespace tracker
