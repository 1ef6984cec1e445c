// History of a day, trips and the OBD readings.

#include <set>

#include "demo/support.h"

namespace demo::testing {
namespace {

// Builds GetDevicesHistory parameters for one device and time window, with the zone fixed at +8
// and Baidu coordinates. lbs "1" keeps points located by cell towers and "0" drops them; count
// caps how many points come back.
Params history(const std::string& id, const std::string& start, const std::string& end,
               const std::string& lbs = "1", const std::string& count = "10000") {
  return {{"DeviceID", id},     {"StartTime", start}, {"EndTime", end},      {"TimeZones", "8"},
          {"MapType", "Baidu"}, {"ShowLBS", lbs},     {"SelectCount", count}};
}

using DemoHistory = DemoTest;

// A whole day at one report every 5 s would be 17,280 points, so the SelectCount of 10000 is what
// ends the list.
TEST_F(DemoHistory, AWholeDayStopsAtTheSelectCount) {
  // Yesterday, 00:00 to 23:59, at the fleet's time zone: the shuttle reports every 5 s.
  Reply r = call("GetDevicesHistory", history("101", "2026/12/13 00:00", "2026/12/13 23:59"));
  auto j = r.json();
  ASSERT_EQ(j["state"], 0);
  const auto& points = j["devices"];
  EXPECT_EQ(points.size(), 10000u);
  // The size check is on the raw reply body, not on the parsed JSON.
  EXPECT_GT(r.body.size(), 1000000u) << "about a megabyte, as a real day is";
  // The first point falls on the asked day; the ordering check below compares pt strings as text,
  // which only works because their fields have a fixed width.
  EXPECT_EQ(points[0]["pt"].get<std::string>().substr(0, 10), "2026/12/13");
  // Samples every 997th point (indices 0, 997, …, 9970), so eleven points spread over the whole
  // list have their fields checked without walking all 10,000.
  for (size_t i = 0; i < points.size(); i += 997) {
    for (const char* key : {"lat", "lng", "pt", "s", "c", "stop", "stm", "g"})
      ASSERT_TRUE(points[i][key].is_string()) << key << " in " << points[i];
  }
  // Time runs forward.
  for (size_t i = 1; i < points.size(); ++i)
    ASSERT_LT(points[i - 1]["pt"].get<std::string>(), points[i]["pt"].get<std::string>()) << i;
  // With the same window and a count of 25, the result must be the first 25 points of the full
  // list, so the cap cuts the list short rather than thinning it; element 24 is the last one kept.
  auto few =
      json("GetDevicesHistory", history("101", "2026/12/13 00:00", "2026/12/13 23:59", "1", "25"));
  EXPECT_EQ(few["devices"].size(), 25u);
  EXPECT_EQ(few["devices"][24], points[24]);
}

// Over four morning hours, each stop collapses into one point with stop "1", speed "0" and stm
// "10". Moving points carry stm "0" and speed "60". last holds the previous point's flag, so two
// stop points in a row are caught.
TEST_F(DemoHistory, AStopIsOnePointWithItsLengthInMinutes) {
  auto j = json("GetDevicesHistory", history("101", "2026/12/14 08:00", "2026/12/14 12:00"));
  ASSERT_EQ(j["state"], 0);
  int stops = 0;
  std::string last;
  for (const auto& p : j["devices"]) {
    if (p["stop"] == "1") {
      ++stops;
      EXPECT_EQ(p["stm"], "10") << p;
      EXPECT_EQ(p["s"], "0");
      EXPECT_NE(last, "1") << "two stop points in a row";
    } else {
      EXPECT_EQ(p["stm"], "0");
      EXPECT_EQ(p["s"], "60");
    }
    last = p["stop"];
  }
  // The shuttle stops at both ends of its route: 76 minutes a round.
  EXPECT_GE(stops, 6);
  // A round of 76 minutes with a stop at each end: 240 minutes is about 3.16 rounds, so 6 or 7
  // stops depending on where the window cuts a round.
  EXPECT_LE(stops, 7);
}

// Device 105 reports g values "0", "1" and "2". With ShowLBS "0" only the "0" points disappear, so
// the list must shrink.
TEST_F(DemoHistory, WithoutLbsThePointsFoundByCellTowersAreLeftOut) {
  auto all = json("GetDevicesHistory", history("105", "2026/12/14 09:00", "2026/12/14 12:00", "1"));
  auto gps = json("GetDevicesHistory", history("105", "2026/12/14 09:00", "2026/12/14 12:00", "0"));
  std::set<std::string> kinds, kindsWithout;
  for (const auto& p : all["devices"]) kinds.insert(p["g"]);
  for (const auto& p : gps["devices"]) kindsWithout.insert(p["g"]);
  EXPECT_EQ(kinds, (std::set<std::string>{"0", "1", "2"}));
  EXPECT_EQ(kindsWithout, (std::set<std::string>{"1", "2"}));
  EXPECT_LT(gps["devices"].size(), all["devices"].size());
}

// Three kinds of empty answer share state 2002 and nothing else: a window later than the
// platform's clock, device 112 over a whole day, and unknown device 999. A SelectCount of "0" is a
// different error, state 1.
TEST_F(DemoHistory, NothingFoundForTheFutureAStaticDeviceOrAnUnknownOne) {
  // 16:00 at +8 is now: the evening has not happened yet.
  EXPECT_EQ(
      call("GetDevicesHistory", history("101", "2026/12/14 17:00", "2026/12/14 20:00")).result,
      R"({"state":2002})");
  EXPECT_EQ(
      call("GetDevicesHistory", history("112", "2026/12/13 00:00", "2026/12/13 23:59")).result,
      R"({"state":2002})");
  EXPECT_EQ(
      call("GetDevicesHistory", history("999", "2026/12/13 00:00", "2026/12/13 23:59")).result,
      R"({"state":2002})");
  EXPECT_EQ(
      call("GetDevicesHistory", history("101", "2026/12/13 00:00", "2026/12/13 23:59", "1", "0"))
          .result,
      R"({"state":1})");
  // Later that evening, the same question has an answer.
  advance(2 * 3600);
  // advance() has moved the platform clock two hours on, so part of the 17:00 to 20:00 window now
  // lies in the past and has points.
  EXPECT_EQ(
      json("GetDevicesHistory", history("101", "2026/12/14 17:00", "2026/12/14 20:00"))["state"],
      0);
}

// GetTrip lists the trips of the day that contains Time, up to the present. Two trips per
// 34-minute round over 16 hours give 960 / 34 × 2 ≈ 56, which sits inside the 45 to 60 bounds.
TEST_F(DemoHistory, TripsOfADayReplayAsHistory) {
  auto trips =
      json("GetTrip", {{"DeviceID", "103"}, {"Time", "2026/12/14 15:59"}, {"TimeZones", "8"}});
  ASSERT_EQ(trips["state"], 0);
  const auto& arr = trips["arr"];
  // Two trips a round (two stops), a round is about 34 minutes, 16 hours of the day have passed.
  EXPECT_GT(arr.size(), 45u);
  EXPECT_LT(arr.size(), 60u);
  for (const auto& t : arr) {
    // startTime has the same 16-character form that history() takes, so a trip's times can be
    // passed straight back as a window.
    EXPECT_EQ(t["startTime"].get<std::string>().size(), 16u) << t;
    EXPECT_LT(t["startTime"].get<std::string>(), t["endTime"].get<std::string>());
    // No trip may end after the platform's current time.
    EXPECT_LE(t["endTime"].get<std::string>(), "2026/12/14 16:00");
  }
  // Takes the middle trip, away from the first trip of the day and from the trip still in
  // progress.
  const auto& trip = arr[arr.size() / 2];
  auto replay = json("GetDevicesHistory", history("103", trip["startTime"], trip["endTime"]));
  ASSERT_EQ(replay["state"], 0);
  int moving = 0;
  // The comparison yields a bool, which adds 0 or 1.
  for (const auto& p : replay["devices"]) moving += p["stop"] == "0";
  EXPECT_GT(moving, 20);
  // Yesterday had all its trips.
  auto yesterday =
      json("GetTrip", {{"DeviceID", "103"}, {"Time", "2026/12/13 09:30"}, {"TimeZones", "8"}});
  // The previous day is over, so its trip list is complete and longer than today's partial one.
  EXPECT_GT(yesterday["arr"].size(), arr.size());
  EXPECT_EQ(call("GetTrip", {{"DeviceID", "112"}, {"Time", "2026/12/14 15:59"}, {"TimeZones", "8"}})
                .result,
            R"({"state":2002})");
}

// The OBD calls answer for OBD devices (103 and 104 here) and give 2002 for device 101. Every
// value comes back as a JSON string, so distances are parsed with stod.
TEST_F(DemoHistory, ObdSummaryAndReadingsForObdDevicesOnly) {
  auto today = json("GetCarTodayOBD", {{"DeviceID", "103"}});
  ASSERT_EQ(today["state"], 0);
  for (const char* key :
       {"allDistance", "todayDistance", "allOIL", "todayOil", "Oil100", "score", "pid"})
    EXPECT_TRUE(today[key].is_string()) << key;
  EXPECT_EQ(today["score"], "85");
  EXPECT_EQ(today["pid"], "P0301");
  double km = std::stod(today["todayDistance"].get<std::string>());
  EXPECT_GT(km, 50);
  advance(3600);
  auto later = json("GetCarTodayOBD", {{"DeviceID", "103"}});
  // After an hour of clock advance, today's distance must have grown.
  EXPECT_GT(std::stod(later["todayDistance"].get<std::string>()), km) << "the van drove on";

  auto readings = json("GetCarNewOBDDetail", {{"DeviceID", "104"}});
  ASSERT_EQ(readings["state"], 0);
  for (const char* key :
       {"dpdy",  "sw",     "zs",     "cs",    "zdcs",  "jscs",     "fdjqd",  "gzdjl", "ryyw",
        "dy",    "dshyl",  "pjyh",   "zhyl",  "dchyl", "zlc",      "dclc",   "xslc",  "rqdsj",
        "bglyh", "dcjssj", "dcdssj", "yjjgz", "wjjgz", "isNormal", "pidInfo"})
    EXPECT_TRUE(readings[key].is_string()) << key;
  EXPECT_EQ(call("GetCarTodayOBD", {{"DeviceID", "101"}}).result, R"({"state":2002})");
  EXPECT_EQ(call("GetCarNewOBDDetail", {{"DeviceID", "101"}}).result, R"({"state":2002})");
}

}  // namespace
}  // namespace demo::testing
