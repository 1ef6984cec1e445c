/*
 * Checks the action catalogue that describes each web-service call, and the helpers that turn
 * saved settings into request values. The catalogue is indexed by Action, and each entry gives a
 * name, its parameter keys in wire order and how its reply is read. makeRequest pairs an action's
 * keys with the values given, by position, and the parameter:: functions supply common values from
 * settings and device facts. Scoped settings and device facts give each test a store of its own.
 */
#include "service/catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"

namespace tracker {
namespace {

TEST(Catalogue, TwentyFourActionsEachWithItsResultElement) {
  const auto& catalogue = actionCatalogue();
  // 25 entries but 24 distinct names, so two entries share one name.
  ASSERT_EQ(catalogue.size(), 25u);
  std::set<std::string_view> names;
  for (size_t i = 0; i < catalogue.size(); ++i) {
    // Each entry sits at the index of its own Action value, so an Action cast to an index finds
    // its entry.
    EXPECT_EQ(static_cast<size_t>(catalogue[i].action), i) << catalogue[i];
    EXPECT_EQ(catalogue[i].resultElement(), std::string(catalogue[i].name) + "Result");
    names.insert(catalogue[i].name);
  }
  EXPECT_EQ(names.size(), 24u);
}

TEST(Catalogue, WireOrdersTheCallersRelyOn) {
  using Keys = std::vector<std::string_view>;
  // Keys are compared in order and with repeats, so FormA's two SN keys must both be there.
  EXPECT_EQ(actionDescription(Action::LoginByIphone).keys,
            (Keys{"Name", "Pass", "LoginType", "AppID", "Project", "GMT"}));
  EXPECT_EQ(actionDescription(Action::SendCommandByAPPFormA).keys,
            (Keys{"SN", "Paramter", "DeviceID", "SN", "CommandType"}));
  EXPECT_EQ(actionDescription(Action::SendCommandByAPPFormB).keys,
            (Keys{"SN", "DeviceID", "CommandType", "Model", "Paramter"}));
  EXPECT_EQ(actionDescription(Action::UpdateDevice).keys,
            (Keys{"DeviceID", "DeviceName", "CarNum", "PhoneNumbe", "CarUserName", "CellPhone"}));
  EXPECT_EQ(actionDescription(Action::GetDeviceStatus).reply, ReplyKind::Json);
  EXPECT_EQ(actionDescription(Action::GetAddressByLatlng).reply, ReplyKind::Text);
  EXPECT_EQ(actionDescription(Action::SetWarn).reply, ReplyKind::BareInteger);
  EXPECT_EQ(actionDescription(Action::Exit).reply, ReplyKind::NotRead);
}

TEST(Catalogue, RequestsAreBuiltInWireOrderAndCheckTheirCount) {
  platform::ScopedSettings settings;
  settings->setText("serverUrl", "http://127.0.0.1:1/Service.asmx");
  // Five values for FormA's five keys, matched by position; the last argument becomes the
  // request's tag.
  auto request = makeRequest(Action::SendCommandByAPPFormA, {"", "", "17", "0", "CR"}, nullptr, 1);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->webServiceAction(), "SendCommandByAPP");
  EXPECT_EQ(request->webServiceUrl(), "http://127.0.0.1:1/Service.asmx");
  EXPECT_EQ(request->tag(), 1);
  // The parameter list keeps the repeated SN key, with each value at its catalogue position.
  std::vector<std::pair<std::string, std::string>> wire;
  for (const auto& p : request->webServiceParameter()) wire.emplace_back(p.key, p.value);
  EXPECT_EQ(
      wire,
      (std::vector<std::pair<std::string, std::string>>{
          {"SN", ""}, {"Paramter", ""}, {"DeviceID", "17"}, {"SN", "0"}, {"CommandType", "CR"}}));
  // A count that does not match the catalogue makes no request, in every build.
  platform::LogCapture log;
  // GetTracking takes five values; two or six give no request, and a log line names the count
  // expected and the count received.
  EXPECT_FALSE(makeRequest(Action::GetTracking, {"17", "0"}, nullptr));
  EXPECT_FALSE(makeRequest(Action::GetTracking, {"17", "0", "1", "2", "3", "4"}, nullptr));
  EXPECT_TRUE(log.contains("service: GetTracking takes 5 values, got 2"));
  EXPECT_TRUE(log.contains("service: GetTracking takes 5 values, got 6"));
}

TEST(CommonParameters, ReadTheSettingsAsTheCallersSendThem) {
  platform::ScopedSettings settings;
  platform::ScopedDeviceFacts facts;
  facts->preferredLanguages = {"zh-Hans-CN", "en"};
  // An unset alarmset and an empty one both give 0000; any other text is sent as it is.
  EXPECT_EQ(parameter::filterWarn(), "0000");
  settings->setText("alarmset", "");
  EXPECT_EQ(parameter::filterWarn(), "0000");
  settings->setText("alarmset", "1011");
  EXPECT_EQ(parameter::filterWarn(), "1011");

  settings->setInteger("selectedDevice", 17);
  settings->setInteger("userId", -1);
  settings->setInteger("loginType", 1);
  // With loginType 1 the id sent is the selected device; with loginType 0 it is the user id.
  EXPECT_EQ(parameter::accountOrDeviceId(), "17");
  // accountId sends userId as stored, -1 included.
  EXPECT_EQ(parameter::accountId(), "-1");
  EXPECT_EQ(parameter::loginType(), "1");
  settings->setInteger("loginType", 0);
  settings->setInteger("userId", 42);
  EXPECT_EQ(parameter::accountOrDeviceId(), "42");

  EXPECT_EQ(mapTypeValue(MapBackend::MapKit), "Baidu");
  EXPECT_EQ(mapTypeValue(MapBackend::SystemMap), "Google");
  EXPECT_EQ(parameter::mapType(), "Baidu");
  // Only a stored mapType of 1 gives MapBackend::SystemMap's value; unset and 2 both give
  // MapBackend::MapKit's.
  settings->setInteger("mapType", 1);
  EXPECT_EQ(parameter::mapType(), "Google");
  settings->setInteger("mapType", 2);
  EXPECT_EQ(parameter::mapType(), "Baidu");

  // timeZone is empty until it is set, then it is sent as stored.
  EXPECT_EQ(parameter::timeZone(), "");
  settings->setText("timeZone", "8:00");
  EXPECT_EQ(parameter::timeZone(), "8:00");
  // language is the first preferred language in full, with its region.
  EXPECT_EQ(parameter::language(), "zh-Hans-CN");
}

}  // namespace
}  // namespace tracker
