// The texts the platform fills in follow the request's "Language": Chinese when it starts with
// "zh", English otherwise.

#include <map>

#include "demo/support.h"

namespace demo::testing {
namespace {

// The fleet's alarm kinds, English to Chinese.
const std::map<std::string, std::string> kAlarmKinds = {
    {"SOS alarm", "SOS报警"},           {"Low battery alarm", "低电报警"},
    {"Geofence exit alarm", "出电子围栏报警"}, {"Geofence entry alarm", "进电子围栏报警"},
    {"Power cut alarm", "断电报警"},    {"Vibration alarm", "震动报警"},
    {"Overspeed alarm", "超速报警"},    {"Offline alarm", "离线报警"}};

using DemoLanguage = DemoTest;

// Six Language tags cover an English base, an English region tag, a language other than English or
// Chinese, two Chinese tags with script or region subtags, and bare "zh". All Chinese tags must
// give the same texts.
TEST_F(DemoLanguage, AlarmKindsAddressesAndCommandNamesFollowTheRequestsLanguage) {
  // One row per Language value with the texts expected back; chinese decides whether alarm kinds
  // are mapped through kAlarmKinds.
  struct Case {
    const char* language;
    bool chinese;
    const char* address;      // at a named place
    const char* nearAddress;  // 545 m from it
    const char* commandName;  // of "DY"
  };
  const Case cases[] = {
      {"en", false, "Civic Center, Futian District, Shenzhen",
       "Civic Center, Futian District, Shenzhen (about 545 m)", "Cut fuel and power"},
      {"en-GB", false, "Civic Center, Futian District, Shenzhen",
       "Civic Center, Futian District, Shenzhen (about 545 m)", "Cut fuel and power"},
      {"fr", false, "Civic Center, Futian District, Shenzhen",
       "Civic Center, Futian District, Shenzhen (about 545 m)", "Cut fuel and power"},
      {"zh-Hans", true, "深圳市福田区市民中心", "深圳市福田区市民中心（约545米）", "断油断电"},
      {"zh-Hant-TW", true, "深圳市福田区市民中心", "深圳市福田区市民中心（约545米）", "断油断电"},
      {"zh", true, "深圳市福田区市民中心", "深圳市福田区市民中心（约545米）", "断油断电"},
  };
  // Sends a DY command to device 102 first, so it is the entry that GetCommandList's one-item page
  // returns below; the answer must be a positive number.
  ASSERT_GT(std::stoll(call("SendCommandByAPP", {{"SN", ""},
                                                 {"Paramter", ""},
                                                 {"DeviceID", "102"},
                                                 {"SN", "0"},
                                                 {"CommandType", "DY"}})
                           .result),
            0);
  // Returns the first 60 alarms of account 1001, with their texts in the given language.
  auto alarms = [&](const char* language) {
    return json("GetWarnList", {{"ID", "1001"},
                                {"PageNo", "1"},
                                {"PageCount", "60"},
                                {"TypeID", "0"},
                                {"TimeZones", "8"},
                                {"Language", language}})["arr"];
  };
  // Returns the warnTxt of device 101's status in the given language.
  auto warnText = [&](const char* language) {
    return json("GetDeviceStatus", {{"DeviceID", "101"},
                                    {"TimeZones", "8"},
                                    {"FilterWarn", "0011"},
                                    {"Language", language}})["warnTxt"]
        .get<std::string>();
  };
  // The English answers are the baseline: every case must return the same 60 alarms in the same
  // order, with each kind either unchanged or mapped to its Chinese text.
  const auto english = alarms("en");
  ASSERT_EQ(english.size(), 60u);
  const std::string englishWarnText = warnText("en");
  // The status text must be a known kind; otherwise the at() in inLanguage would throw inside the
  // loop.
  ASSERT_TRUE(kAlarmKinds.count(englishWarnText)) << englishWarnText;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // kAlarmKinds.at() throws std::out_of_range for a kind missing from the map, so an unknown
    // English text fails the test instead of slipping through.
    auto inLanguage = [&](const std::string& kind) {
      return c.chinese ? kAlarmKinds.at(kind) : kind;
    };
    const auto shown = alarms(c.language);
    ASSERT_EQ(shown.size(), english.size());
    for (size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(shown[i]["warn"], inLanguage(english[i]["warn"])) << i;
    EXPECT_EQ(warnText(c.language), inLanguage(englishWarnText));

    // Both positions share one longitude. At 22.543100 the answer is the named place itself;
    // 22.548000 is about 0.0049° further north, roughly 545 m, and gets the distance suffix.
    auto address = [&](const char* lat) {
      return call("GetAddressByLatlng", {{"Lat", lat},
                                         {"Lng", "114.057900"},
                                         {"MapType", "Baidu"},
                                         {"Language", c.language}})
          .result;
    };
    EXPECT_EQ(address("22.543100"), c.address);
    EXPECT_EQ(address("22.548000"), c.nearAddress);

    auto commands = json("GetCommandList", {{"SN", ""},
                                            {"DeviceID", "102"},
                                            {"PageNo", "1"},
                                            {"PageCount", "1"},
                                            {"TimeZones", "8"},
                                            {"Language", c.language}});
    // With a PageCount of 1, only the DY command sent above is read, and its name must be in the
    // case's language.
    EXPECT_EQ(commands["commandArr"][0]["commandName"], std::string(c.commandName));
  }
}

}  // namespace
}  // namespace demo::testing
