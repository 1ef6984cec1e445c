/*
 * Checks LoginByIphone for account sign-ins (LoginType "0") and device sign-ins (LoginType "1"):
 * the user or device info each reply carries, the inputs that give state 1, and alarm switch
 * strings saved with SetWarn coming back at the next sign-in. The tests also check that the
 * password never reaches the log.
 */
#include "demo/support.h"

namespace demo::testing {
namespace {

// Sign-in parameters with the AppID, project and GMT fixed; name, password and type vary.
Params login(const std::string& name, const std::string& pass, const std::string& type) {
  return {{"Name", name}, {"Pass", pass},        {"LoginType", type},
          {"AppID", ""},  {"Project", "NORLEX"}, {"GMT", "8:00"}};
}

using DemoSignIn = DemoTest;

TEST_F(DemoSignIn, AccountSignInCarriesUserInfo) {
  auto j = json("LoginByIphone", login("demo", "123456", "0"));
  // The whole reply is compared, so a missing or extra field fails the test.
  EXPECT_EQ(j, nlohmann::json::parse(R"({"state":0,"userInfo":{"userID":1001,"timeZone":"8",
      "warnStr":"1-1-0-1-1-1-1-1-1-1-0","test":0}})"));
}

TEST_F(DemoSignIn, DeviceSignInByPlateOrImeiCarriesDeviceInfo) {
  auto byPlate = json("LoginByIphone", login("粤B12345", "123456", "1"));
  EXPECT_EQ(byPlate, nlohmann::json::parse(R"({"state":0,"deviceInfo":{"deviceID":101,
      "deviceName":"Shuttle 01","timeZone":"8","model":71,"sendCommand":"1-1-1-1-0",
      "warnStr":"1-1-1-1-1-1-1-1-1-1-1","test":0}})"));
  // A device's IMEI signs in to the same device 101 as its plate.
  auto byImei = json("LoginByIphone", login("868120145678901", "123456", "1"));
  EXPECT_EQ(byImei["deviceInfo"]["deviceID"], 101);
  // A device whose alarm switches were never set sends an empty text.
  auto person = json("LoginByIphone", login("358899051234567", "666666", "1"));
  EXPECT_EQ(person["deviceInfo"]["warnStr"], "");
  EXPECT_EQ(person["deviceInfo"]["model"], 104);
}

TEST_F(DemoSignIn, WrongNameOrPasswordIsStateOne) {
  struct Case {
    const char* name;
    const char* pass;
    const char* type;
  };
  // Each case must fail: a wrong or empty password, a name differing only in case, an account name
  // used as a device, a plate with another device's password, a plate used as an account, a device
  // without its own sign-in, and empty fields.
  const Case cases[] = {
      {"demo", "wrong", "0"},
      {"Demo", "123456", "0"},
      {"demo", "", "0"},
      {"demo", "123456", "1"},
      {"粤B12345", "666666", "1"},
      {"粤B12345", "123456", "0"},
      {"868120145678902", "123456", "1"},  // a device without a sign-in of its own
      {"", "", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.pass + " / " + c.type);
    EXPECT_EQ(call("LoginByIphone", login(c.name, c.pass, c.type)).result, R"({"state":1})");
  }
  // No log line may contain the password, not even for a failed sign-in.
  for (const auto& line : logLines()) EXPECT_EQ(line.find("123456"), std::string::npos) << line;
}

TEST_F(DemoSignIn, AlarmSwitchesSavedWithSetWarnComeBackAtTheNextSignIn) {
  // SetWarn answers "0" when it saves and "1" for an unknown account or device.
  EXPECT_EQ(call("SetWarn", {{"ID", "1001"}, {"TypeID", "0"}, {"WarnStr", "0-1-0-1-0-1-0-1-0-1-0"}})
                .result,
            "0");
  EXPECT_EQ(call("SetWarn", {{"ID", "105"}, {"TypeID", "1"}, {"WarnStr", "1-1-1-1-1-1-1-1-1-1-1"}})
                .result,
            "0");
  EXPECT_EQ(json("LoginByIphone", login("demo", "123456", "0"))["userInfo"]["warnStr"],
            "0-1-0-1-0-1-0-1-0-1-0");
  EXPECT_EQ(json("LoginByIphone", login("358899051234567", "666666", "1"))["deviceInfo"]["warnStr"],
            "1-1-1-1-1-1-1-1-1-1-1");
  // Unknown account or device: not saved.
  EXPECT_EQ(call("SetWarn", {{"ID", "1002"}, {"TypeID", "0"}, {"WarnStr", "0-0-0-0-0-0-0-0-0-0-0"}})
                .result,
            "1");
  EXPECT_EQ(call("SetWarn", {{"ID", "999"}, {"TypeID", "1"}, {"WarnStr", "0-0-0-0-0-0-0-0-0-0-0"}})
                .result,
            "1");
}

TEST_F(DemoSignIn, ExitIsAnswered) {
  EXPECT_EQ(call("Exit", {{"ID", "1001"}, {"TypeID", "0"}}).result, "1");
}

}  // namespace
}  // namespace demo::testing
