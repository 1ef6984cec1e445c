#include "store/config.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tracker {
namespace {

using platform::Json;
using platform::JsonView;

TEST(Config, OneSharedInstance) {
  EXPECT_EQ(&Config::sharedInstance(), &Config::sharedInstance());
}

TEST(Config, StartsEmptyAndAbsentThenHoldsWhatWritersHandIt) {
  Config config;
  EXPECT_TRUE(config.deviceList().empty());
  EXPECT_FALSE(config.listHistory().has_value());

  {
    Json reply = Json::parse(
        R"({"state":0,"arr":[{"id":12,"name":"Truck 7","status":"1-Moving"},{"id":"13","name":"Van"}]})");
    JsonView arr = reply["arr"];
    config.setDeviceList(std::vector<Json>(arr.begin(), arr.end()));
  }  // the entries outlive the reply they came from
  ASSERT_EQ(config.deviceList().size(), 2u);
  EXPECT_EQ(config.deviceList()[0]["name"].text(), "Truck 7");
  EXPECT_EQ(config.deviceList()[1]["id"].integer(), 13);

  // A new load replaces the contents; an empty load empties it.
  config.setDeviceList(Json::parse(R"([{"id":5,"name":"Car"}])").elements());
  ASSERT_EQ(config.deviceList().size(), 1u);
  EXPECT_EQ(config.deviceList()[0]["id"].integer(), 5);

  config.setListHistory(Json::parse(R"([{"lat":"22.5","lng":"114.0"},{"lat":"22.6"}])").elements());
  ASSERT_TRUE(config.listHistory().has_value());
  EXPECT_EQ(config.listHistory()->size(), 2u);

  std::ostringstream out;
  out << config;
  EXPECT_EQ(out.str(), "Config{deviceList: 1 entries [5 Car], listHistory: 2 points}");
  config.setDeviceList({});
  EXPECT_TRUE(config.deviceList().empty());
}

}  // namespace
}  // namespace tracker
