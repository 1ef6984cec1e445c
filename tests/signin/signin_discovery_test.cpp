// Sign-in by user name end to end: server discovery, "LoginByIphone", the sign-in keys, the device
// list and the selection rule, the stored endpoint's fast path with its quiet refresh.

#include <gtest/gtest.h>

#include "platform/foundation/credentials.h"
#include "platform/foundation/settings.h"
#include "signin/signin_support.h"
#include "store/config.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker::signin_test {
namespace {

using test::Harness;
using test::LoopbackPeer;

// The first three fields of warnStr set AlarmAlert, AlertSound and AlertVibration in that order:
// here 0, 1 and 1. The whole string is stored as alarmset2.
constexpr const char* kAccountReply =
    R"({"state":0,"userInfo":{"userID":77,"timeZone":"-5","warnStr":"0-1-1-0-0-0-0-0-0-0-1","test":3}})";
constexpr const char* kTwoDevices =
    R"({"state":0,"arr":[{"id":5,"name":"Van","status":"1","sendCommand":"0-0-1-1","model":12},)"
    R"({"id":9,"name":"Bike","status":"3","sendCommand":"1-1-0-0","model":3}]})";

// The ids are returned in the stored list's order, which the tests compare with the reply order.
std::vector<long long> listedIds() {
  std::vector<long long> ids;
  for (const auto& entry : Config::sharedInstance().deviceList()) ids.push_back(entry.id);
  return ids;
}

TEST(SignInByUserName, AgainstTheDemoPlatformStoresTheKeysAndOpensTheMainTabBar) {
  DemoPeer demo;
  ASSERT_TRUE(demo.started()) << demo.error();
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.started().ok()) << h.started().message();

  // The password is kept in the credential store, while the settings hold only the "(secret)"
  // placeholder that defaults shows.
  auto r = h.run(signInScript(1, demo.host(), "demo", "123456"));
  ASSERT_TRUE(r.ok) << r;
  EXPECT_TRUE(mainTabBarShown(h)) << h.dump();
  EXPECT_FALSE(h.dumpContains("toast:")) << h.dump();

  // The discovered endpoint for the host as typed.
  EXPECT_EQ(h.defaults("server"), demo.host());
  EXPECT_EQ(h.defaults("serverUrl"), demo.endpoint());
  // The account's keys; its alarm switches are "1-1-0-1-1-1-1-1-1-1-0".
  const demo::AccountSeed& account = demo.platform().fleet()->account();
  EXPECT_EQ(h.defaults("userId"), std::to_string(account.userId));
  EXPECT_EQ(h.defaults("timeZone"), account.timeZone);
  EXPECT_EQ(h.defaults("loginType"), "0");
  EXPECT_EQ(h.defaults("viewType"), std::to_string(account.test));
  EXPECT_EQ(h.defaults("AlarmAlert"), "1");
  EXPECT_EQ(h.defaults("AlertSound"), "1");
  EXPECT_EQ(h.defaults("AlertVibration"), "0");
  EXPECT_EQ(h.defaults("alarmset"), "1011");
  EXPECT_EQ(h.defaults("alarmset2"), account.warnStr);
  EXPECT_EQ(h.defaults("remember"), "0");
  EXPECT_EQ(h.defaults("username"), "demo");
  EXPECT_EQ(h.defaults("password"), "(secret)");
  EXPECT_EQ(platform::CredentialStore::shared().read("password"), "123456");

  // The whole fleet in reply order, and nothing was selected before: the first device.
  const auto& fleet = demo.platform().fleet()->devices();
  ASSERT_EQ(Config::sharedInstance().deviceList().size(), fleet.size());
  EXPECT_EQ(listedIds().front(), fleet.front().id);
  EXPECT_EQ(h.defaults("selectedDevice"), std::to_string(fleet.front().id));
  EXPECT_EQ(h.defaults("selectedDeviceName"), fleet.front().name);
  EXPECT_EQ(h.defaults("sendCommand"), fleet.front().sendCommand);
}

TEST(SignInByUserName, KeepsTheStoredSelectionWhenListedElseTakesTheFirstDevice) {
  DemoPeer demo;
  ASSERT_TRUE(demo.started()) << demo.error();
  const auto& fleet = demo.platform().fleet()->devices();
  ASSERT_GE(fleet.size(), 5u);
  struct Case {
    long long stored;  // 0: nothing stored
    long long selected;
  } cases[] = {
      {0, fleet.front().id},
      {fleet[4].id, fleet[4].id},
      {99999, fleet.front().id},
  };
  for (const auto& c : cases) {
    Harness h({.language = "keys"});
    // The stored selection is written after the Harness is built and before the sign-in runs. A
    // fleet id is kept; 99999 is not listed, so the first device is taken.
    if (c.stored != 0) prefs::writeInteger(keys::kSelectedDevice, c.stored);
    auto r = h.run(signInScript(1, demo.host(), "demo", "123456"));
    ASSERT_TRUE(r.ok) << r;
    ASSERT_TRUE(mainTabBarShown(h)) << c.stored;
    const demo::DeviceSeed* device = demo.platform().fleet()->device(c.selected);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(h.defaults("selectedDevice"), std::to_string(c.selected)) << c.stored;
    EXPECT_EQ(h.defaults("selectedDeviceName"), device->name) << c.stored;
    EXPECT_EQ(h.defaults("sendCommand"), device->sendCommand) << c.stored;
  }
}

TEST(SignInByUserName, SendsDiscoveryLoginByIphoneAndTheDeviceListAsTheServiceExpects) {
  LoopbackPeer peer;
  peer.answer(discoveryReply(peer.url("/service.asmx")));
  peer.answer(soapReply("LoginByIphone", kAccountReply));
  peer.answer(soapReply("GetDeviceList", kTwoDevices));
  Harness h({.language = "keys"});
  // The user name contains <, & and >, so the LoginByIphone body must carry them XML-escaped
  // inside Name.
  auto r = h.run(signInScript(1, hostOf(peer), "fleet<&>", "pw"));
  ASSERT_TRUE(r.ok) << r;
  ASSERT_TRUE(mainTabBarShown(h)) << h.dump();

  auto sent = peer.requests();
  ASSERT_GE(sent.size(), 3u);
  // Discovery is a plain HTTP GET whose Host header is the host exactly as typed.
  EXPECT_EQ(requestName(sent[0]), "GET /getapp.aspx");
  EXPECT_EQ(LoopbackPeer::headerOf(sent[0], "Host"), hostOf(peer));
  EXPECT_EQ(requestName(sent[1]), "LoginByIphone");
  EXPECT_EQ(sent[1].substr(0, sent[1].find("\r\n")), "POST /service.asmx HTTP/1.1");
  std::string token = h.defaults("pToken");
  // The 71-character pToken stored at sign-in is the AppID sent in the login body, and the stored
  // SysGMT is sent as GMT.
  ASSERT_EQ(token.size(), 71u);
  EXPECT_NE(
      LoopbackPeer::bodyOf(sent[1]).find(
          "<Name>fleet&lt;&amp;&gt;</Name><Pass>pw</Pass><LoginType>0</LoginType><AppID>" + token +
          "</AppID><Project>NORLEX</Project><GMT>" + h.defaults("SysGMT") + "</GMT><Key>"),
      std::string::npos)
      << sent[1];
  EXPECT_EQ(requestName(sent[2]), "GetDeviceList");
  // The device list is requested with the userID from the login reply, 77, as its ID.
  EXPECT_NE(LoopbackPeer::bodyOf(sent[2]).find(
                "<ID>77</ID><PageNo>1</PageNo><PageCount>10000</PageCount><TypeID>0</TypeID>"
                "<IsAll>true</IsAll><Language>keys</Language><Key>"),
            std::string::npos)
      << sent[2];

  EXPECT_EQ(h.defaults("userId"), "77");
  EXPECT_EQ(h.defaults("timeZone"), "-5");
  EXPECT_EQ(h.defaults("viewType"), "3");
  EXPECT_EQ(h.defaults("AlarmAlert"), "0");
  EXPECT_EQ(h.defaults("AlertSound"), "1");
  EXPECT_EQ(h.defaults("AlertVibration"), "1");
  EXPECT_EQ(h.defaults("alarmset"), "0111");
  EXPECT_EQ(h.defaults("alarmset2"), "0-1-1-0-0-0-0-0-0-0-1");
  EXPECT_EQ(listedIds(), (std::vector<long long>{5, 9}));
  EXPECT_EQ(h.defaults("selectedDevice"), "5");
  EXPECT_EQ(h.defaults("selectedDeviceName"), "Van");
  EXPECT_EQ(h.defaults("sendCommand"), "0-0-1-1");
}

TEST(SignInByUserName, MissingAlarmSwitchesTakeTheDefaultAndAnEmptyListKeepsTheSelection) {
  // warnStr is tried absent, empty and null. All three fall back to the default switches shown
  // below, whose first three fields 0, 0, 0 clear the three alert keys.
  for (const char* warn : {"", R"(,"warnStr":"")", R"(,"warnStr":null)"}) {
    LoopbackPeer peer;
    peer.answer(discoveryReply(peer.url("/service.asmx")));
    peer.answer(
        soapReply("LoginByIphone",
                  std::string(R"({"state":0,"userInfo":{"userID":77,"timeZone":"8","test":0)") +
                      warn + "}}"));
    peer.answer(soapReply("GetDeviceList", R"({"state":0,"arr":[]})"));
    Harness h({.language = "keys"});
    // A stored selection is written before sign-in. The empty list reply must leave it untouched.
    prefs::writeInteger(keys::kSelectedDevice, 42);
    prefs::writeText(keys::kSelectedDeviceName, "Old");
    prefs::writeText(keys::kSendCommand, "0-0-0-0");
    auto r = h.run(signInScript(1, hostOf(peer), "fleet", "pw"));
    ASSERT_TRUE(r.ok) << r;

    EXPECT_EQ(h.defaults("alarmset2"), "0-0-0-1-1-1-1-1-1-1-1") << warn;
    EXPECT_EQ(h.defaults("alarmset"), "0011") << warn;
    EXPECT_EQ(h.defaults("AlarmAlert"), "0") << warn;
    EXPECT_EQ(h.defaults("AlertSound"), "0") << warn;
    EXPECT_EQ(h.defaults("AlertVibration"), "0") << warn;
    // Nothing listed: the old selection stays and the main tab bar opens all the same.
    EXPECT_TRUE(Config::sharedInstance().deviceList().empty());
    EXPECT_EQ(h.defaults("selectedDevice"), "42") << warn;
    EXPECT_EQ(h.defaults("selectedDeviceName"), "Old") << warn;
    EXPECT_EQ(h.defaults("sendCommand"), "0-0-0-0") << warn;
    EXPECT_TRUE(mainTabBarShown(h)) << h.dump();
  }
}

// The host typed last time, and the demo platform behind the endpoint it gave.
struct SecondSignIn : ::testing::Test {
  DemoPeer demo;
  LoopbackPeer host;
  Harness h{{.language = "keys"}};

  // Signs in once through `host`, then starts the client again as a second launch.
  void SetUp() override {
    ASSERT_TRUE(demo.started()) << demo.error();
    // The host's discovery reply points at the demo endpoint, so the first sign-in stores the host
    // as "server" and the demo address as "serverUrl".
    host.answer(discoveryReply(demo.endpoint()));
    auto r = h.run(signInScript(1, hostOf(host), "demo", "123456"));
    ASSERT_TRUE(r.ok) << r;
    ASSERT_TRUE(mainTabBarShown(h));
    ASSERT_EQ(h.defaults("server"), hostOf(host));
    // restart starts the client again with the stored keys in place, which is what the tests treat
    // as a second launch.
    ASSERT_TRUE(h.restart({.language = "keys"}).ok());
  }
};

TEST_F(SecondSignIn, OnTheSameHostSignsInAtOnceAndThenRefreshesTheEndpointQuietly) {
  const std::string refreshed = demo.endpoint() + "?refreshed";
  // The refresh reply is held, so the sign-in below has to finish on the stored endpoint alone.
  host.answerWhenReleased(discoveryReply(refreshed));
  // The host field already holds the stored host.
  EXPECT_TRUE(h.dumpContains("uiTextField_Server  text \"" + hostOf(host) + "\"")) << h.dump();
  auto r = h.run(
      "tab 1\ntype uiTextFileld_UserName demo\ntype uiTextField_Password 123456\n"
      "tap uiButton_Login\nwait 0\n");
  ASSERT_TRUE(r.ok) << r;
  // Signed in with the stored endpoint while the discovery still waits for its answer.
  ASSERT_TRUE(host.waitForRequests(2));
  EXPECT_EQ(requestName(host.requests()[1]), "GET /getapp.aspx");
  EXPECT_TRUE(mainTabBarShown(h)) << h.dump();
  EXPECT_EQ(h.defaults("serverUrl"), demo.endpoint());

  host.release();
  ASSERT_TRUE(h.run("wait 0").ok);
  EXPECT_EQ(h.defaults("serverUrl"), refreshed);
  EXPECT_EQ(h.defaults("server"), hostOf(host));
  EXPECT_FALSE(h.dumpContains("toast:")) << h.dump();
}

TEST_F(SecondSignIn, ARefreshKeepsItsEndpointWithTheHostItAskedWhateverTheFieldHoldsLater) {
  const std::string refreshed = demo.endpoint() + "?refreshed";
  host.answerWhenReleased(discoveryReply(refreshed));
  auto r = h.run(
      "tab 1\ntype uiTextFileld_UserName demo\ntype uiTextField_Password wrong\n"
      "tap uiButton_Login\nwait 0\n");
  ASSERT_TRUE(r.ok) << r;
  ASSERT_TRUE(h.dumpContains("toast: \"username_or_password_error\"")) << h.dump();
  // The user turns to another host while the refresh is still on its way.
  ASSERT_TRUE(h.run("type uiTextField_Server other.example:8080").ok);
  host.release();
  ASSERT_TRUE(h.run("wait 0").ok);
  EXPECT_EQ(h.defaults("server"), hostOf(host));
  EXPECT_EQ(h.defaults("serverUrl"), refreshed);
}

TEST_F(SecondSignIn, AQuietRefreshThatFailsChangesNothingAndShowsNothing) {
  for (std::string answer :
       {std::string(), discoveryReply("abcd"), discoveryReply("not an address"),
        LoopbackPeer::response(404, demo.endpoint(), "text/html")}) {
    // A restart for each answer means every attempt starts from the endpoint that SetUp stored.
    ASSERT_TRUE(h.restart({.language = "keys"}).ok());
    host.answer(answer);
    auto r = h.run(
        "tab 1\ntype uiTextFileld_UserName demo\ntype uiTextField_Password 123456\n"
        "tap uiButton_Login\nwait 0\n");
    ASSERT_TRUE(r.ok) << r;
    EXPECT_TRUE(mainTabBarShown(h)) << h.dump();
    EXPECT_FALSE(h.dumpContains("toast:")) << h.dump();
    EXPECT_EQ(h.defaults("serverUrl"), demo.endpoint());
    EXPECT_EQ(h.defaults("server"), hostOf(host));
  }
}

TEST_F(SecondSignIn, HttpTypedBeforeTheSameHostDiscoversInTheForeground) {
  host.answerWhenReleased(discoveryReply(demo.endpoint()));
  auto r = h.run("tab 1\ntype uiTextField_Server http://" + hostOf(host) +
                 "\ntype uiTextFileld_UserName demo\ntype uiTextField_Password 123456\n"
                 "tap uiButton_Login\nwait 0\n");
  ASSERT_TRUE(r.ok) << r;
  // Waiting for the discovery, with the field cleaned.
  std::string dump = h.dump();
  EXPECT_NE(dump.find("busy: \"loging\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("uiTextField_Server  text \"" + hostOf(host) + "\""), std::string::npos)
      << dump;
  EXPECT_FALSE(mainTabBarShown(h));

  host.release();
  ASSERT_TRUE(h.run("wait 0").ok);
  EXPECT_TRUE(mainTabBarShown(h)) << h.dump();
  EXPECT_EQ(h.defaults("server"), hostOf(host));
}

// Only a 2xx reply whose whole body is one http or https address counts as an endpoint. Anything
// else shows the network error notice and stores neither key.
TEST(Discovery, TheEndpointIsAnHttpOrHttpsAddressInASuccessfulReply) {
  // Nothing listens on port 1: an endpoint there is stored, and the sign-in then fails quietly.
  const std::string address = "http://127.0.0.1:1/service.asmx";
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool endpoint;
  } cases[] = {
      {"an http address", 200, address, true},
      {"an https address", 200, "https://127.0.0.1:1/service.asmx", true},
      {"another 2xx status", 203, address, true},
      {"4 characters", 200, "abcd", false},
      {"5 characters, no address", 200, "abcde", false},
      {"4 characters of Chinese", 200, "\xe5\x90\x8d\xe5\xad\x97\xe5\x90\x8d\xe5\xad\x97", false},
      {"5 characters of Chinese", 200,
       "\xe5\x90\x8d\xe5\xad\x97\xe5\x90\x8d\xe5\xad\x97\xe5\x90\x8d", false},
      {"not UTF-8", 200, "\xff\xfe\xfd\xfc\xfb\xfa", false},
      {"empty", 200, "", false},
      {"another scheme", 200, "ftp://127.0.0.1:1/service.asmx", false},
      {"an address and more lines", 200, address + "\n<html></html>", false},
      {"a web server's 404 page", 404,
       "<html><head><title>404 Not Found</title></head><body>Not Found</body></html>", false},
      {"an address with an error status", 500, address, false},
  };
  for (const auto& c : cases) {
    LoopbackPeer peer;
    peer.answer(LoopbackPeer::response(c.status, c.body, "text/html; charset=utf-8"));
    Harness h({.language = "keys"});
    auto r = h.run(signInScript(1, hostOf(peer), "fleet", "pw"));
    ASSERT_TRUE(r.ok) << c.name << ": " << r;
    std::string dump = h.dump();
    // The busy indicator must be gone in every case, whether discovery succeeded or failed.
    EXPECT_EQ(dump.find("busy:"), std::string::npos) << c.name << "\n" << dump;
    if (c.endpoint) {
      EXPECT_EQ(h.defaults("serverUrl"), c.body) << c.name;
      EXPECT_EQ(h.defaults("server"), hostOf(peer)) << c.name;
      EXPECT_EQ(dump.find("toast:"), std::string::npos) << c.name << "\n" << dump;
    } else {
      EXPECT_NE(dump.find("toast: \"waring_internet_error\""), std::string::npos) << c.name << "\n"
                                                                                  << dump;
      EXPECT_EQ(h.defaults("serverUrl"), "(absent)") << c.name;
      EXPECT_EQ(h.defaults("server"), "(absent)") << c.name;
    }
    // The tab bar never opens: either discovery failed, or the stored endpoint on port 1 cannot be
    // reached.
    EXPECT_FALSE(mainTabBarShown(h)) << c.name;
  }
}

}  // namespace
}  // namespace tracker::signin_test
