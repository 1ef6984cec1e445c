// Sign-in of one device by plate number or IMEI.

#include <gtest/gtest.h>

#include "platform/foundation/credentials.h"
#include "signin/signin_support.h"
#include "store/config.h"

namespace tracker::signin_test {
namespace {

using test::Harness;
using test::LoopbackPeer;

// Each case signs in on tab 0 against the demo peer and checks the stored keys against the demo
// fleet's seed for that device id, so most expected values come from the seed rather than being
// written out here.
TEST(SignInByPlate, StoresTheDevicesKeysAndOpensTheMainTabBarWithoutADeviceList) {
  DemoPeer demo;
  ASSERT_TRUE(demo.started()) << demo.error();
  struct Case {
    std::string name;
    std::string password;
    long long id;
    std::string warnStr;  // as the sign-in keys hold it
    // The expected "alarmset" value; the third case shows it stays "0011" even though its warnStr
    // differs from the first two.
    std::string alarmset;
    std::string alerts;  // AlarmAlert, AlertSound, AlertVibration
  } cases[] = {
      // By plate; all alarm switches on.
      {"\xe7\xb2\xa4"
       "B12345",
       "123456", 101, "1-1-1-1-1-1-1-1-1-1-1", "0011", "111"},
      // The same device by IMEI.
      {"868120145678901", "123456", 101, "1-1-1-1-1-1-1-1-1-1-1", "0011", "111"},
      // A device whose switches were never set: the default.
      {"358899051234567", "666666", 105, "0-0-0-1-1-1-1-1-1-1-1", "0011", "000"},
  };
  // Each case gets its own Harness and runs the whole sign-in script on tab 0, the plate twin.
  for (const auto& c : cases) {
    Harness h({.language = "keys"});
    auto r = h.run(signInScript(0, demo.host(), c.name, c.password));
    ASSERT_TRUE(r.ok) << r;
    EXPECT_TRUE(mainTabBarShown(h)) << c.name << h.dump();
    const demo::DeviceSeed* device = demo.platform().fleet()->device(c.id);
    ASSERT_NE(device, nullptr);
    // A plate sign-in stores "-1" as the user id rather than any account's id.
    EXPECT_EQ(h.defaults("userId"), "-1") << c.name;
    EXPECT_EQ(h.defaults("selectedDevice"), std::to_string(c.id)) << c.name;
    EXPECT_EQ(h.defaults("selectedDeviceName"), device->name) << c.name;
    // The device's own time zone wins; when the seed holds an empty one, the account's time zone
    // is expected instead.
    EXPECT_EQ(h.defaults("timeZone"), device->timeZone.empty()
                                          ? demo.platform().fleet()->account().timeZone
                                          : device->timeZone)
        << c.name;
    EXPECT_EQ(h.defaults("model"), std::to_string(device->model)) << c.name;
    EXPECT_EQ(h.defaults("sendCommand"), device->sendCommand) << c.name;
    // Plate sign-ins store loginType "1", while the tab 1 sign-ins elsewhere in these tests store
    // "0".
    EXPECT_EQ(h.defaults("loginType"), "1") << c.name;
    EXPECT_EQ(h.defaults("viewType"), "0") << c.name;
    EXPECT_EQ(h.defaults("alarmset2"), c.warnStr) << c.name;
    EXPECT_EQ(h.defaults("alarmset"), c.alarmset) << c.name;
    // The three alert switches are joined in this order and compared with the case's alerts
    // string, e.g. "111" when all are on and "000" for the device never set.
    EXPECT_EQ(h.defaults("AlarmAlert") + h.defaults("AlertSound") + h.defaults("AlertVibration"),
              c.alerts)
        << c.name;
    EXPECT_EQ(h.defaults("username"), c.name);
    // The password is read back from the credential store, not from the defaults.
    EXPECT_EQ(platform::CredentialStore::shared().read("password"), c.password);
    EXPECT_EQ(h.defaults("server"), demo.host());
    // No device list is loaded after a plate sign-in.
    EXPECT_TRUE(Config::sharedInstance().deviceList().empty()) << c.name;
  }
}

// Signs in by account first so the device list is filled, signs out, then signs in by plate and
// checks that the account's list did not carry over.
TEST(SignInByPlate, AfterAnAccountSignedOutListsNoneOfItsDevices) {
  DemoPeer demo;
  ASSERT_TRUE(demo.started()) << demo.error();
  const auto& fleet = demo.platform().fleet()->devices();
  Harness h({.language = "keys"});
  auto r = h.run(signInScript(1, demo.host(), "demo", "123456"));
  ASSERT_TRUE(r.ok) << r;
  ASSERT_TRUE(mainTabBarShown(h)) << h.dump();
  ASSERT_EQ(Config::sharedInstance().deviceList().size(), fleet.size());
  // "alert 0" confirms the sign-out alert with its first button.
  ASSERT_TRUE(h.run("tap uiButton_Logout\nalert 0\nwait 0").ok);
  ASSERT_FALSE(mainTabBarShown(h)) << h.dump();

  // The "tab 1" after the sign-in script opens the main tab bar's second tab, which the dump then
  // shows as ListViewController.
  r = h.run(signInScript(0, demo.host(), "868120145678901", "123456") + "tab 1\n");
  ASSERT_TRUE(r.ok) << r;
  ASSERT_TRUE(mainTabBarShown(h)) << h.dump();
  EXPECT_TRUE(Config::sharedInstance().deviceList().empty());
  // The Devices tab lists nothing until it is refreshed.
  EXPECT_TRUE(h.dumpContains("> ListViewController")) << h.dump();
  EXPECT_TRUE(h.dumpContains("TableView uiTableView  0 rows")) << h.dump();
}

// A loopback peer with scripted replies lets the exact requests be inspected: the discovery
// request first, then the sign-in request.
TEST(SignInByPlate, SendsLoginTypeOneAndNoDeviceListRequest) {
  LoopbackPeer peer;
  peer.answer(discoveryReply(peer.url("/service.asmx")));
  // Every numeric field of deviceInfo is sent as a JSON string here, including "test":2, which
  // becomes viewType.
  peer.answer(soapReply(
      "LoginByIphone",
      R"({"state":0,"deviceInfo":{"deviceID":"31","deviceName":"Truck","timeZone":"9",)"
      R"("model":"88","sendCommand":"1-0-1-0","warnStr":"1-0-0-0-1-0-0-0-0-0-0","test":2}})"));
  Harness h({.language = "keys"});
  auto r = h.run(signInScript(0, hostOf(peer), "AB-123", "pw"));
  ASSERT_TRUE(r.ok) << r;
  ASSERT_TRUE(mainTabBarShown(h)) << h.dump();
  auto sent = peer.requests();
  ASSERT_GE(sent.size(), 2u);
  // sent[0] is the discovery request; sent[1] is the sign-in.
  EXPECT_EQ(requestName(sent[1]), "LoginByIphone");
  EXPECT_EQ(parameterOf(sent[1], "Name"), "AB-123");
  EXPECT_EQ(parameterOf(sent[1], "LoginType"), "1");
  for (const auto& raw : sent) EXPECT_NE(requestName(raw), "GetDeviceList");
  // Numbers sent as texts are read by their value.
  EXPECT_EQ(h.defaults("selectedDevice"), "31");
  EXPECT_EQ(h.defaults("model"), "88");
  // viewType is taken from deviceInfo's "test" field, "2" here.
  EXPECT_EQ(h.defaults("viewType"), "2");
  // Both are expected from this reply's warnStr "1-0-0-0-1-0-0-0-0-0-0".
  EXPECT_EQ(h.defaults("alarmset"), "1011");
  EXPECT_EQ(h.defaults("AlarmAlert"), "1");
}

}  // namespace
}  // namespace tracker::signin_test
