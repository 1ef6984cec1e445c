// What server discovery takes from a host: a reply of a few KiB at most, within its time-out as a
// whole, through a few redirects to http and https addresses only.

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "signin/signin_support.h"

namespace tracker::signin_test {
namespace {

using test::Harness;
using test::LoopbackPeer;

constexpr const char* kFailed = "toast: \"waring_internet_error\"";

// A sign-in whose discovery failed: its toast, nothing stored, still on the sign-in screens.
void expectFailedDiscovery(Harness& h, const std::string& what) {
  std::string dump = h.dump();
  EXPECT_NE(dump.find(kFailed), std::string::npos) << what << "\n" << dump;
  EXPECT_EQ(dump.find("busy:"), std::string::npos) << what << "\n" << dump;
  EXPECT_FALSE(mainTabBarShown(h)) << what;
  EXPECT_EQ(h.defaults("server"), "(absent)") << what;
  EXPECT_EQ(h.defaults("serverUrl"), "(absent)") << what;
}

TEST(DiscoveryLimits, AReplyLongerThanTheCapIsAFailedDiscovery) {
  DemoPeer demo;
  ASSERT_TRUE(demo.started()) << demo.error();
  // The demo endpoint with a query that fills the body to the size wanted.
  auto endpointOfSize = [&](size_t size) {
    std::string url = demo.endpoint() + "?";
    return url + std::string(size - url.size(), 'a');
  };
  const size_t cap = LoginByViewController::kDiscoveryBodyCap;
  struct Case {
    const char* name;
    size_t size;
    bool signsIn;
  } cases[] = {
      {"at the cap", cap, true},
      {"a byte over the cap", cap + 1, false},
      {"a megabyte", size_t{1} << 20, false},
  };
  for (const auto& c : cases) {
    LoopbackPeer host;
    const std::string body = endpointOfSize(c.size);
    host.answer(discoveryReply(body));
    Harness h({.language = "keys"});
    auto r = h.run(signInScript(1, hostOf(host), "demo", "123456"));
    ASSERT_TRUE(r.ok) << c.name << ": " << r;
    if (c.signsIn) {
      EXPECT_TRUE(mainTabBarShown(h)) << c.name << "\n" << h.dump();
      EXPECT_EQ(h.defaults("serverUrl"), body) << c.name;
    } else {
      expectFailedDiscovery(h, c.name);
    }
  }
}

TEST(DiscoveryLimits, AReplyThatDripsFailsAtTheTimeOutOfTheWholeRequest) {
  LoopbackPeer host;
  // The status, headers and a first byte at once, then a byte each second.
  std::vector<std::string> pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\nh"};
  for (int i = 1; i < 200; ++i) pieces.push_back("t");
  host.answerInPieces(pieces);
  Harness h({.language = "keys"});
  // Taken down with the session's timers when the harness stops.
  platform::RunLoop::main().schedule(1, true, [&host](platform::Timer&) { host.release(); });
  auto r = h.run(signInScript(1, hostOf(host), "demo", "123456"));
  ASSERT_TRUE(r.ok) << r;
  ASSERT_TRUE(h.run("wait 59.9").ok);
  EXPECT_TRUE(h.dumpContains("busy: \"loging\"")) << h.dump();
  EXPECT_FALSE(h.dumpContains(kFailed));
  ASSERT_TRUE(h.run("wait 0.1").ok);
  expectFailedDiscovery(h, "dripping");
}

TEST(DiscoveryLimits, FollowsUpToFiveRedirectsToHttpAddresses) {
  DemoPeer demo;
  ASSERT_TRUE(demo.started()) << demo.error();
  auto redirect = [](const std::string& to) {
    return "HTTP/1.1 302 Found\r\nLocation: " + to +
           "\r\nContent-Type: text/html\r\nContent-Length: 19\r\nConnection: close\r\n\r\n"
           "<html>moved</html>\n";
  };
  struct Case {
    const char* name;
    int hops;
    const char* lastTarget;  // where the last redirect points; nullptr: the host again
    bool signsIn;
  } cases[] = {
      {"one redirect", 1, nullptr, true},
      {"five redirects", 5, nullptr, true},
      {"six redirects", 6, nullptr, false},
      {"to another scheme", 1, "ftp://127.0.0.1/getapp.aspx", false},
      {"to a file", 1, "file:///etc/hostname", false},
  };
  for (const auto& c : cases) {
    LoopbackPeer host;
    for (int i = 1; i <= c.hops; ++i)
      host.answer(redirect(i == c.hops && c.lastTarget ? std::string(c.lastTarget)
                                                       : host.url("/moved" + std::to_string(i))));
    if (c.signsIn) host.answer(discoveryReply(demo.endpoint()));
    Harness h({.language = "keys"});
    auto r = h.run(signInScript(1, hostOf(host), "demo", "123456"));
    ASSERT_TRUE(r.ok) << c.name << ": " << r;
    if (c.signsIn) {
      EXPECT_TRUE(mainTabBarShown(h)) << c.name << "\n" << h.dump();
      EXPECT_EQ(h.defaults("server"), hostOf(host)) << c.name;
      EXPECT_EQ(h.defaults("serverUrl"), demo.endpoint()) << c.name;
      EXPECT_EQ(host.requests().size(), static_cast<size_t>(c.hops) + 1) << c.name;
    } else {
      expectFailedDiscovery(h, c.name);
      EXPECT_LE(host.requests().size(), 6u) << c.name;
    }
  }
}

}  // namespace
}  // namespace tracker::signin_test
