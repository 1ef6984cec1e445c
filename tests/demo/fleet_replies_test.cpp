// What the seeded fleet shows through the service: the device list, statuses, positions that
// move with the clock, account and device records.

#include <set>

#include "demo/support.h"

namespace demo::testing {
namespace {

// Lists all devices of account 1001 on one page of up to 10000. Because Params is ordered, a test
// can swap the ID at index 0.
const Params kList = {{"ID", "1001"},  {"PageNo", "1"},   {"PageCount", "10000"},
                      {"TypeID", "0"}, {"IsAll", "true"}, {"Language", "en"}};

// Tracking in zone 8 with Baidu map type; index 2 is TimeZones, which a test replaces.
Params tracking(const std::string& id) {
  return {{"DeviceID", id},
          {"Model", "0"},
          {"TimeZones", "8"},
          {"MapType", "Baidu"},
          {"Language", "en"}};
}

using DemoFleet = DemoTest;

// The list must hold 18 to 22 devices, include each named model plus at least one other, use
// status codes 0 to 4, and have sendCommand strings of three, four and five dash-separated fields.
TEST_F(DemoFleet, DeviceListCoversEveryModelStatusAndCapabilityForm) {
  auto j = json("GetDeviceList", kList);
  ASSERT_EQ(j["state"], 0);
  const auto& arr = j["arr"];
  EXPECT_GE(arr.size(), 18u);
  EXPECT_LE(arr.size(), 22u);
  std::set<int> models, codes, flagFields;
  bool detail = false;
  for (const auto& e : arr) {
    ASSERT_TRUE(e["id"].is_number_integer()) << e;
    ASSERT_TRUE(e["name"].is_string()) << e;
    ASSERT_TRUE(e["model"].is_number_integer()) << e;
    models.insert(e["model"].get<int>());
    std::string status = e["status"];
    // stoi reads only the leading number, so "1-40" counts as code 1, and its dash marks a detail
    // text.
    codes.insert(std::stoi(status));
    detail = detail || status.find('-') != std::string::npos;
    std::string flags = e["sendCommand"];
    // Fields are dashes plus one: "1-1-1-1-0" has four dashes, so five fields.
    flagFields.insert(static_cast<int>(std::count(flags.begin(), flags.end(), '-')) + 1);
  }
  for (int m : {104, 123, 126, 127, 150, 151, 71, 72})
    EXPECT_TRUE(models.count(m)) << "model " << m;
  EXPECT_TRUE(std::any_of(models.begin(), models.end(), [](int m) {
    return !std::set<int>{104, 123, 126, 127, 150, 151, 71, 72}.count(m);
  })) << "an unknown model";
  EXPECT_EQ(codes, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(detail) << "a status with a detail text";
  EXPECT_EQ(flagFields, (std::set<int>{3, 4, 5}));
  // Every device type is in the fleet.
  std::set<int> types;
  // The device types come from the fleet object itself, not from the reply.
  for (const auto& d : platform_->fleet()->devices()) types.insert(d.deviceType);
  EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(DemoFleet, DeviceListOfAnotherAccountIsNothingFound) {
  Params other = kList;
  other[0].second = "1002";
  // Index 0 of kList is the account ID; another account gets 2002, not an empty list.
  EXPECT_EQ(call("GetDeviceList", other).result, R"({"state":2002})");
}

TEST_F(DemoFleet, TrackingSendsEveryValueAsText) {
  auto j = json("GetTracking", tracking("101"));
  ASSERT_EQ(j["state"], 0) << j;
  for (const char* key : {"lat", "lng", "status", "isGPS", "positionTime", "speed", "course"})
    EXPECT_TRUE(j[key].is_string()) << key << " in " << j;
  // The last report before now, at the fleet's time zone (+8): 16:00:00 on the day.
  EXPECT_EQ(j["positionTime"], "2026/12/14 16:00:00");
  // Both coordinates must lie within 0.3 degrees of a fixed centre.
  EXPECT_NEAR(std::stod(j["lat"].get<std::string>()), 22.5, 0.3);
  EXPECT_NEAR(std::stod(j["lng"].get<std::string>()), 114.0, 0.3);
  // The time zone sent is the one the times are written in.
  Params utc = tracking("101");
  // With TimeZones set to 0, the same report is written eight hours earlier.
  utc[2].second = "0";
  EXPECT_EQ(json("GetTracking", utc)["positionTime"], "2026/12/14 08:00:00");
}

// Polls device 101 once per simulated minute for 80 minutes. The position must change more than 40
// times, never between two readings both with status 2, and status 2 must report speed "0".
TEST_F(DemoFleet, DevicesDriveTheirRoutesAndParkAtStops) {
  // Over one round of the shuttle's route (76 minutes), minute by minute.
  std::set<std::string> statuses;
  int moves = 0, parkedMoves = 0;
  std::string lastPosition, lastStatus;
  for (int minute = 0; minute < 80; ++minute) {
    auto j = json("GetTracking", tracking("101"));
    std::string position = j["lat"].get<std::string>() + "," + j["lng"].get<std::string>();
    std::string status = j["status"];
    statuses.insert(status);
    // The first reading has no previous position, so it never counts as a move.
    if (!lastPosition.empty() && position != lastPosition) {
      ++moves;
      if (status == "2" && lastStatus == "2") ++parkedMoves;
    }
    if (status == "2") {
      EXPECT_EQ(j["speed"], "0");
    }
    lastPosition = position;
    lastStatus = status;
    advance(60);
  }
  EXPECT_EQ(statuses, (std::set<std::string>{"1", "2"}));
  EXPECT_GT(moves, 40);
  EXPECT_EQ(parkedMoves, 0) << "a parked device stays where it is";
}

TEST_F(DemoFleet, StatusWithSpeedDetailWhileMoving) {
  std::set<std::string> seen;
  // advance(60) runs as the loop's increment, so the first reading is taken at the starting time.
  for (int minute = 0; minute < 40; ++minute, advance(60))
    seen.insert(json("GetTracking", tracking("102"))["status"].get<std::string>());
  EXPECT_TRUE(seen.count("1-40")) << "moving at 40 km/h";
  EXPECT_TRUE(seen.count("2"));
}

// Every monitor value must be a string, and isStop "0" goes with stm "0". Together with the size
// check, only device 114 may be missing, so offline devices such as 112 are listed too.
TEST_F(DemoFleet, MonitorListsEveryDeviceWithAPosition) {
  auto j =
      json("GetMonitorByUserID",
           {{"UserID", "1001"}, {"TimeZones", "8"}, {"MapType", "Google"}, {"Language", "en"}});
  ASSERT_EQ(j["state"], 0);
  std::set<std::string> ids;
  for (const auto& e : j["devices"]) {
    for (const char* key : {"id", "name", "lat", "lng", "status", "isGPS", "positionTime", "speed",
                            "course", "isStop", "stm"})
      EXPECT_TRUE(e[key].is_string()) << key << " in " << e;
    ids.insert(e["id"]);
    if (e["isStop"] == "0") {
      EXPECT_EQ(e["stm"], "0");
    }
  }
  EXPECT_FALSE(ids.count("114")) << "a device never enabled has no position";
  EXPECT_TRUE(ids.count("112")) << "an offline device shows where it was last";
  EXPECT_EQ(ids.size(), platform_->fleet()->devices().size() - 1);
  // The offline device's last report is five hours before the platform started... at +8.
  for (const auto& e : j["devices"]) {
    if (e["id"] == "108") {
      EXPECT_EQ(e["positionTime"], "2026/12/14 11:00:00");
    }
  }
}

TEST_F(DemoFleet, TrackingOfADeviceNeverEnabledOrUnknownIsNothingFound) {
  EXPECT_EQ(call("GetTracking", tracking("114")).result, R"({"state":2002})");
  EXPECT_EQ(call("GetTracking", tracking("999")).result, R"({"state":2002})");
}

// Device 101 reports a non-empty alarm text whose time starts with the day, device 104 has empty
// alarm text and time, and device 113 reports status 4.
TEST_F(DemoFleet, DeviceStatusNamesTheLatestAlarmForSomeDevices) {
  auto status = [&](const std::string& id) {
    return json("GetDeviceStatus",
                {{"DeviceID", id}, {"TimeZones", "8"}, {"FilterWarn", "0011"}, {"Language", "en"}});
  };
  auto with = status("101");
  EXPECT_EQ(with["state"], 0);
  EXPECT_EQ(with["sendCommand"], "1-1-1-1-0");
  EXPECT_FALSE(with["warnTxt"].get<std::string>().empty());
  // Only the first 11 characters are compared: the day and the space after it.
  EXPECT_EQ(with["warnTime"].get<std::string>().substr(0, 11), "2026/12/14 ");
  auto without = status("104");
  EXPECT_EQ(without["warnTxt"], "");
  EXPECT_EQ(without["warnTime"], "");
  EXPECT_EQ(status("113")["status"], "4");
}

// The account record is compared whole, so an extra or missing key fails; user id -1 gets 2002.
TEST_F(DemoFleet, UserInfoHasSixValues) {
  auto j = json("GetUserInfo", {{"UserID", "1001"}, {"TimeZones", "8"}});
  EXPECT_EQ(j, nlohmann::json::parse(R"({"state":0,"name":"Demo Logistics","loginName":"demo",
      "contact":"Li Ming","phone":"0755-88880000","email":"fleet@tracking.example",
      "address":"Futian District, Shenzhen"})"));
  EXPECT_EQ(call("GetUserInfo", {{"UserID", "-1"}, {"TimeZones", "8"}}).result,
            R"({"state":2002})");
}

// The device detail is compared whole. The stored settings mix the device's own sos1 with a fleet
// default for sos2.
TEST_F(DemoFleet, DeviceDetailAndStoredSettings) {
  auto d = json("GetDeviceDetail", {{"DeviceID", "103"}, {"TimeZones", "8"}});
  EXPECT_EQ(d, nlohmann::json::parse(R"({"state":0,"id":"103","name":"OBD Van 03",
      "sn":"868120145678903","hireExpireTime":"2028/03/31","carNum":"粤B30003",
      "type":"OBD72 diagnostic tracker","phone":"13712340103","userName":"Liu Yang",
      "cellPhone":"13600000103","model":"72"})"));
  auto s = json("GetDeviceSetInfo", {{"DeviceID", "102"}});
  EXPECT_EQ(s["state"], 0);
  EXPECT_EQ(s["sos1"], "13800000102") << "the device's own value";
  EXPECT_EQ(s["sos2"], "13800000002") << "the fleet's default";
  EXPECT_EQ(s["lz"], "0,8");
  for (const char* key : {"sos3", "centerPhone", "overspeed", "lowbat", "vib", "led", "uploadTime"})
    EXPECT_TRUE(s[key].is_string()) << key;
  EXPECT_EQ(call("GetDeviceSetInfo", {{"DeviceID", "999"}}).result, R"({"state":2002})");
}

TEST_F(DemoFleet, AddressIsTheNearestNamedPlace) {
  auto address = [&](const char* lat, const char* lng) {
    return call("GetAddressByLatlng",
                {{"Lat", lat}, {"Lng", lng}, {"MapType", "Baidu"}, {"Language", "en"}})
        .result;
  };
  // An exact match gives the place name alone, a nearby point adds its distance in metres, and an
  // unparsable latitude gives empty text.
  EXPECT_EQ(address("22.543100", "114.057900"), "Civic Center, Futian District, Shenzhen");
  EXPECT_EQ(address("22.548000", "114.057900"),
            "Civic Center, Futian District, Shenzhen (about 545 m)");
  EXPECT_EQ(address("abc", "114"), "");
}

}  // namespace
}  // namespace demo::testing
