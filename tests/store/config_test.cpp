#include "store/config.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tracker {
namespace {

using platform::Json;

TEST(Config, OneSharedInstance) {
  EXPECT_EQ(&Config::sharedInstance(), &Config::sharedInstance());
}

TEST(Config, StartsEmptyAndAbsentThenHoldsWhatWritersHandIt) {
  Config config;
  EXPECT_TRUE(config.deviceList().empty());
  EXPECT_FALSE(config.listHistory());

  {
    Json reply = Json::parse(
        R"({"state":0,"arr":[{"id":12,"name":"Truck 7","status":"1-Moving"},{"id":"13","name":"Van"}]})");
    config.setDeviceList(readRecords<DeviceListEntry>(reply["arr"]));
  }  // the entries outlive the reply they came from
  ASSERT_EQ(config.deviceList().size(), 2u);
  EXPECT_EQ(config.deviceList()[0].name(), "Truck 7");
  EXPECT_EQ(config.deviceList()[1].id, 13);

  // A new load replaces the contents; an empty load empties it. A screen that kept the list
  // before keeps what it saw.
  auto kept = config.sharedDeviceList();
  Json next = Json::parse(R"([{"id":5,"name":"Car"}])");
  config.setDeviceList(readRecords<DeviceListEntry>(next));
  ASSERT_EQ(config.deviceList().size(), 1u);
  EXPECT_EQ(config.deviceList()[0].id, 5);
  EXPECT_EQ(kept->size(), 2u);

  Json points = Json::parse(R"([{"lat":"22.5","lng":"114.0"},{"lat":"22.6"}])");
  config.setListHistory(
      std::make_shared<const std::vector<HistoryPoint>>(readRecords<HistoryPoint>(points)));
  ASSERT_TRUE(config.listHistory());
  EXPECT_EQ(config.listHistory()->size(), 2u);

  std::ostringstream out;
  out << config;
  EXPECT_EQ(out.str(), "Config{deviceList: 1 entries [5 Car], listHistory: 2 points}");
  config.setDeviceList({});
  EXPECT_TRUE(config.deviceList().empty());
}

// What each record keeps of its reply element: numbers as they read, texts as texts or numbers,
// and nothing for a field that is absent, null or of another kind.
TEST(Config, RecordsKeepWhatTheScreensRead) {
  Json reply = Json::parse(
      R"([{"id":"12","name":"Truck 7","status":3,"sendCommand":null,"model":71},)"
      R"({"lat":"22.123456","lng":114.5,"c":"95.7","stm":61,"g":"2","stop":"1","pt":"t","s":42},)"
      R"({"name":["x"],"status":{}}])");
  const DeviceListEntry device = DeviceListEntry::read(reply[0]);
  EXPECT_EQ(device.id, 12);
  EXPECT_EQ(device.name(), "Truck 7");
  EXPECT_EQ(device.status(), "3");
  EXPECT_EQ(device.sendCommand(), std::nullopt);
  ASSERT_TRUE(device.model());
  EXPECT_EQ(device.model()->text, "71");
  EXPECT_TRUE(device.model()->isNumber);
  const DeviceListEntry odd = DeviceListEntry::read(reply[2]);
  EXPECT_EQ(odd, DeviceListEntry{});

  const HistoryPoint point = HistoryPoint::read(reply[1]);
  EXPECT_EQ(point.lat, 22.123456f);
  EXPECT_EQ(point.lng, 114.5f);
  EXPECT_EQ(point.course, 95);
  EXPECT_EQ(point.parkedMinutes, 61);
  EXPECT_EQ(point.fix, 2);
  EXPECT_TRUE(point.stopped);
  EXPECT_EQ(point.time(), "t");
  EXPECT_EQ(point.speed(), "42");
  EXPECT_EQ(HistoryPoint::read(reply[0]), HistoryPoint{});
}

}  // namespace
}  // namespace tracker
