// What a user sees when a sign-in cannot go on: empty fields, a host without an endpoint, a
// refused name or password, a sign-in request that fails, a device list that fails.

#include <gtest/gtest.h>

#include "signin/signin_support.h"
#include "store/config.h"

namespace tracker::signin_test {
namespace {

using test::Harness;
using test::LoopbackPeer;

struct Twin {
  int tab;
  std::string emptyNameKey;
  std::string wrongKey;
  std::string name;  // a name the demo platform knows, for this twin
};
const Twin kTwins[] = {
    {0, "plate_cannot_be_null", "plate_or_password_error", "868120145678901"},
    {1, "username_cannot_be_null", "username_or_password_error", "demo"},
};

TEST(SignInFailures, EmptyFieldsToastTheirKeyInFieldOrderAndSendNothing) {
  for (const auto& twin : kTwins) {
    LoopbackPeer peer;
    Harness h({.language = "keys"});
    const std::string tab = "tab " + std::to_string(twin.tab) + "\n";
    struct Step {
      std::string typed;
      std::string toast;
    } steps[] = {
        {"", "server_cannot_be_null"},
        {"type uiTextField_Server " + hostOf(peer) + "\n", twin.emptyNameKey},
        {"type uiTextFileld_UserName " + twin.name + "\n", "password_cannot_be_null"},
    };
    ASSERT_TRUE(h.run(tab).ok);
    for (const auto& step : steps) {
      auto r = h.run(step.typed + "tap uiButton_Login\nwait 0\n");
      ASSERT_TRUE(r.ok) << r;
      std::string dump = h.dump();
      EXPECT_NE(dump.find("toast: \"" + step.toast + "\""), std::string::npos) << dump;
      EXPECT_EQ(dump.find("busy:"), std::string::npos) << dump;
    }
    // A toast stands 3 s.
    ASSERT_TRUE(h.run("wait 2.9").ok);
    EXPECT_TRUE(h.dumpContains("toast:"));
    ASSERT_TRUE(h.run("wait 0.1").ok);
    EXPECT_FALSE(h.dumpContains("toast:"));
    EXPECT_TRUE(peer.requests().empty()) << twin.tab;
  }
}

TEST(SignInFailures, AWrongNameOrPasswordToastsTheTwinsKeyAndStays) {
  DemoPeer demo;
  ASSERT_TRUE(demo.started()) << demo.error();
  for (const auto& twin : kTwins) {
    Harness h({.language = "keys"});
    auto r = h.run(signInScript(twin.tab, demo.host(), twin.name, "wrong"));
    ASSERT_TRUE(r.ok) << r;
    std::string dump = h.dump();
    EXPECT_NE(dump.find("toast: \"" + twin.wrongKey + "\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("busy:"), std::string::npos) << dump;
    EXPECT_FALSE(mainTabBarShown(h));
    // The endpoint was found; nothing of a sign-in was written.
    EXPECT_EQ(h.defaults("serverUrl"), demo.endpoint());
    EXPECT_EQ(h.defaults("userId"), "(absent)");
    EXPECT_EQ(h.defaults("username"), "(absent)");
    EXPECT_EQ(h.defaults("password"), "(absent)");

    // A quick retry that succeeds: the main tab bar covers the sign-in, and its notice with it.
    r = h.run("type uiTextField_Password 123456\ntap uiButton_Login\nwait 0\n");
    ASSERT_TRUE(r.ok) << r;
    ASSERT_TRUE(mainTabBarShown(h)) << h.dump();
    EXPECT_FALSE(h.dumpContains("toast:")) << h.dump();
  }
}

TEST(SignInFailures, ADiscoveryWithoutAnEndpointToastsAndStoresNothing) {
  // A port nothing listens on any more.
  std::string closedHost;
  {
    LoopbackPeer gone;
    closedHost = hostOf(gone);
  }
  struct Case {
    std::string what;
    std::string answer;  // "" closes the connection without a reply
    bool listening;
  } cases[] = {
      {"connection refused", "", false},
      {"closed without a reply", "", true},
      {"four characters", discoveryReply("http"), true},
  };
  for (const auto& c : cases) {
    LoopbackPeer peer;
    if (c.listening) peer.answer(c.answer);
    Harness h({.language = "keys"});
    auto r = h.run(signInScript(1, c.listening ? hostOf(peer) : closedHost, "demo", "pw"));
    ASSERT_TRUE(r.ok) << r;
    std::string dump = h.dump();
    EXPECT_NE(dump.find("toast: \"waring_internet_error\""), std::string::npos) << c.what << dump;
    EXPECT_EQ(dump.find("busy:"), std::string::npos) << c.what << dump;
    EXPECT_EQ(h.defaults("server"), "(absent)") << c.what;
    EXPECT_EQ(h.defaults("serverUrl"), "(absent)") << c.what;
    EXPECT_FALSE(mainTabBarShown(h)) << c.what;
  }
}

TEST(SignInFailures, ASignInRequestThatTimesOutHidesTheBusyIndicatorWithoutAMessage) {
  LoopbackPeer peer;
  peer.answer(discoveryReply(peer.url("/service.asmx")));
  peer.answerNever();
  Harness h({.language = "keys"});
  // Requests of earlier tests that still wait for their time-out share the main run loop; let
  // them end first, so that only this test's request can hide the busy indicator.
  ASSERT_TRUE(h.run("wait 60").ok);
  auto r = h.run(signInScript(1, hostOf(peer), "demo", "pw"));
  ASSERT_TRUE(r.ok) << r;
  EXPECT_TRUE(h.dumpContains("busy: \"loging\"")) << h.dump();
  ASSERT_TRUE(h.run("wait 19.9").ok);
  EXPECT_TRUE(h.dumpContains("busy: \"loging\""));
  ASSERT_TRUE(h.run("wait 0.1").ok);
  std::string dump = h.dump();
  EXPECT_EQ(dump.find("busy:"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("toast:"), std::string::npos) << dump;
  EXPECT_FALSE(mainTabBarShown(h));
  EXPECT_EQ(h.defaults("userId"), "(absent)");
}

TEST(SignInFailures, AFailedDeviceListToastsAndStaysWithTheSignInKeysWritten) {
  struct Case {
    std::string reply;
    std::string toast;  // "" none: the reply is ignored
  } cases[] = {
      {R"({"state":2002})", "nodevice"},
      {R"({"state":1})", "getdataerror"},
      {R"({"state":"7"})", "getdataerror"},
      {"not json", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    LoopbackPeer peer;
    peer.answer(discoveryReply(peer.url("/service.asmx")));
    peer.answer(soapReply("LoginByIphone",
                          R"({"state":0,"userInfo":{"userID":77,"timeZone":"8","test":0}})"));
    peer.answer(soapReply("GetDeviceList", c.reply));
    Harness h({.language = "keys"});
    auto r = h.run(signInScript(1, hostOf(peer), "fleet", "pw"));
    ASSERT_TRUE(r.ok) << r;
    std::string dump = h.dump();
    if (c.toast.empty()) {
      EXPECT_EQ(dump.find("toast:"), std::string::npos) << c.reply << dump;
    } else {
      EXPECT_NE(dump.find("toast: \"" + c.toast + "\""), std::string::npos) << c.reply << dump;
    }
    EXPECT_EQ(dump.find("busy:"), std::string::npos) << c.reply << dump;
    EXPECT_FALSE(mainTabBarShown(h)) << c.reply;
    EXPECT_EQ(h.defaults("userId"), "77") << c.reply;
    EXPECT_EQ(h.defaults("loginType"), "0") << c.reply;
    EXPECT_EQ(h.defaults("username"), "fleet") << c.reply;
    EXPECT_EQ(h.defaults("selectedDevice"), "(absent)") << c.reply;
    EXPECT_TRUE(Config::sharedInstance().deviceList().empty()) << c.reply;
  }
}

// A reply object whose "state" is absent or neither a number nor a text gives no verdict: it is a
// refused sign-in, never a sign-in as account 0.
TEST(SignInFailures, ASignInReplyWithoutAReadableStateIsRefused) {
  for (const auto& twin : kTwins) {
    for (std::string reply : {R"({})", R"({"state":null})", R"({"state":true})",
                              R"({"userInfo":{"userID":77},"deviceInfo":{"deviceID":5}})"}) {
      SCOPED_TRACE(std::to_string(twin.tab) + " " + reply);
      LoopbackPeer peer;
      peer.answer(discoveryReply(peer.url("/service.asmx")));
      peer.answer(soapReply("LoginByIphone", reply));
      Harness h({.language = "keys"});
      auto r = h.run(signInScript(twin.tab, hostOf(peer), twin.name, "pw"));
      ASSERT_TRUE(r.ok) << r;
      std::string dump = h.dump();
      EXPECT_NE(dump.find("toast: \"" + twin.wrongKey + "\""), std::string::npos) << dump;
      EXPECT_EQ(dump.find("busy:"), std::string::npos) << dump;
      EXPECT_FALSE(mainTabBarShown(h));
      EXPECT_EQ(h.defaults("userId"), "(absent)");
      EXPECT_EQ(h.defaults("username"), "(absent)");
      EXPECT_EQ(peer.requests().size(), 2u);  // no device list is asked for
    }
  }
}

TEST(SignInFailures, RepliesThatAreNotJsonObjectsAreIgnored) {
  for (std::string reply : {"", "[]", "<html>", "17"}) {
    LoopbackPeer peer;
    peer.answer(discoveryReply(peer.url("/service.asmx")));
    peer.answer(soapReply("LoginByIphone", reply));
    Harness h({.language = "keys"});
    auto r = h.run(signInScript(0, hostOf(peer), "868120145678901", "pw"));
    ASSERT_TRUE(r.ok) << r;
    std::string dump = h.dump();
    EXPECT_EQ(dump.find("toast:"), std::string::npos) << reply << dump;
    EXPECT_EQ(dump.find("busy:"), std::string::npos) << reply << dump;
    EXPECT_FALSE(mainTabBarShown(h)) << reply;
    EXPECT_EQ(h.defaults("loginType"), "1") << reply;  // as the first start set it
    EXPECT_EQ(h.defaults("userId"), "(absent)") << reply;
  }
}

}  // namespace
}  // namespace tracker::signin_test
