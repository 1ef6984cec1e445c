// The platform's own readings of request values, and positions along a route.

#include <gtest/gtest.h>

#include "demo/server/route.h"
#include "demo/server/values.h"

namespace demo {
namespace {

// Accepted forms are whole hours, H:MM and decimal hours, signed, from -12 to +14. Minutes need
// two digits below 60, and blanks, words and doubled signs are refused. For example, "-3:30" gives
// -(3*3600 + 1800) = -12600 seconds.
TEST(DemoValues, ZoneOffsets) {
  struct Case {
    const char* text;
    std::optional<int> seconds;
  };
  const Case cases[] = {
      {"8", 8 * 3600},           {"-3:30", -(3 * 3600 + 1800)},
      {"+5.5", 5 * 3600 + 1800}, {"0", 0},
      {"9:00", 9 * 3600},        {"14", 14 * 3600},
      {"-12", -12 * 3600},       {"15", std::nullopt},
      {"-13", std::nullopt},     {"", std::nullopt},
      {"8:7", std::nullopt},     {"8:60", std::nullopt},
      {"UTC", std::nullopt},     {" 8", std::nullopt},
      {"--8", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseZoneOffset(c.text), c.seconds) << c.text;
}

TEST(DemoValues, TimesReadAndWrittenAtAZone) {
  const double noonUtc = 1797249600;  // 2026-12-14 12:00:00 UTC
  // At +8 hours, 12:00 UTC reads 20:00 local time, with seconds by default.
  EXPECT_EQ(formatTime(noonUtc, 8 * 3600), "2026/12/14 20:00:00");
  // With false, the seconds are dropped and the 0.9 s fraction does not round up. At -12 hours the
  // same instant reads as local midnight.
  EXPECT_EQ(formatTime(noonUtc + 0.9, -12 * 3600, false), "2026/12/14 00:00");
  // parseTime is the inverse: 20:00 at +8 hours is 12:00 UTC, and seconds are optional.
  EXPECT_EQ(parseTime("2026/12/14 20:00", 8 * 3600), noonUtc);
  EXPECT_EQ(parseTime("2026/12/14 20:00:30", 8 * 3600), noonUtc + 30);
  // startOfDay goes back to local midnight. At +8 the local time is 20:00, so midnight is 20 h
  // earlier; at -5 it is 07:00, so 7 h earlier.
  EXPECT_EQ(startOfDay(noonUtc, 8 * 3600), noonUtc - 20 * 3600);
  EXPECT_EQ(startOfDay(noonUtc, -5 * 3600), noonUtc - 7 * 3600);
  // The rejected forms are, in order: 29 February in a non-leap year, hour 24, dashes, a missing
  // time, a trailing colon, a one-digit month and a non-digit minute.
  for (const char* bad : {"2026/02/29 10:00", "2026/12/14 24:00", "2026-12-14 10:00", "2026/12/14",
                          "2026/12/14 10:00:", "2026/1/14 10:00", "2026/12/14 10:0x"})
    EXPECT_FALSE(parseTime(bad, 0)) << bad;
  EXPECT_TRUE(parseTime("2028/02/29 10:00", 0));
}

TEST(DemoValues, StrictNumbers) {
  EXPECT_EQ(parseInteger("101"), 101);
  EXPECT_EQ(parseInteger("-1"), -1);
  // parseInteger rejects blanks, a leading '+', decimals, hex and values too large for the result
  // type.
  for (const char* bad : {"", "-", "1 ", " 1", "+1", "1.0", "0x10", "99999999999999999999"})
    EXPECT_FALSE(parseInteger(bad)) << bad;
  EXPECT_EQ(parseDecimal("22.5"), 22.5);
  // A trailing dot is accepted; exponents, inf, nan, commas and suffixes are not.
  EXPECT_EQ(parseDecimal("-114."), -114.0);
  for (const char* bad : {"", ".", "1e3", "inf", "nan", "1,5", "22.5N"})
    EXPECT_FALSE(parseDecimal(bad)) << bad;
}

// A loop of about 1.1 km by 1.0 km, driven at 36 km/h (10 m/s), with a 10-minute stop at the start.
Route square() {
  // The corners are visited in order. The second list holds the stop at each corner, and only the
  // first corner has one (10 minutes). The last number is the speed in km/h.
  return Route("square", {{22.50, 114.00}, {22.51, 114.00}, {22.51, 114.01}, {22.50, 114.01}},
               {10, 0, 0, 0}, 36);
}

TEST(DemoRoute, ParksThenDrivesTheLoopAndStartsOver) {
  Route r = square();
  // 0.01 degree of latitude is about 1112 m; 0.01 degree of longitude at this latitude is about
  // 1027 m.
  double side = distanceMeters({22.50, 114.00}, {22.51, 114.00});
  double across = distanceMeters({22.51, 114.00}, {22.51, 114.01});
  EXPECT_NEAR(side, 1112, 1);
  EXPECT_NEAR(across, 1027, 1);  // shorter by the cosine of the latitude
  EXPECT_NEAR(r.cycleMeters(), 2 * side + 2 * across, 1);
  // A cycle is 600 s parked plus the loop driven at 10 m/s.
  EXPECT_NEAR(r.cycleSeconds(), 600 + r.cycleMeters() / 10, 1e-6);

  // t = 300 falls inside the parking window from 0 to 600 s.
  Motion parked = r.at(300, 0);
  EXPECT_TRUE(parked.parked);
  EXPECT_EQ(parked.parkStart, 0);
  EXPECT_EQ(parked.parkEnd, 600);
  EXPECT_EQ(parked.speedKmh, 0);

  // side/20 seconds at 10 m/s covers side/2 metres, so the position is half-way between latitudes
  // 22.50 and 22.51.
  Motion going = r.at(600 + side / 20, 0);  // half-way up the first side, heading north
  EXPECT_FALSE(going.parked);
  EXPECT_NEAR(going.position.lat, 22.505, 1e-6);
  EXPECT_NEAR(going.course, 0, 0.5);
  EXPECT_EQ(going.speedKmh, 36);

  // One full cycle later the vehicle is parked again and the cycle counter reads 1.
  Motion again = r.at(r.cycleSeconds() + 300, 0);
  EXPECT_TRUE(again.parked);
  EXPECT_EQ(again.cycle, 1);
  // A phase shifts the device along the same loop; times before the epoch work too.
  EXPECT_NEAR(r.at(0, 600 + side / 20).position.lat, 22.505, 1e-6);
  // A negative time still folds into a cycle and lands in the parking window.
  EXPECT_TRUE(r.at(-r.cycleSeconds() + 1, 0).parked);
}

TEST(DemoRoute, DistanceDrivenAndTrips) {
  Route r = square();
  // No metres accrue while parked.
  EXPECT_EQ(r.metersBetween(0, 600, 0), 0) << "parked";
  EXPECT_NEAR(r.metersBetween(0, r.cycleSeconds(), 0), r.cycleMeters(), 1e-6);
  EXPECT_NEAR(r.metersBetween(0, 3 * r.cycleSeconds(), 0), 3 * r.cycleMeters(), 1e-3);

  double round = r.cycleSeconds();
  // Each trip runs from the end of the stop at 600 s to the end of its cycle, giving three trips
  // over three cycles.
  auto trips = r.trips(0, 3 * round, 10 * round, 0, 100);
  ASSERT_EQ(trips.size(), 3u);
  EXPECT_NEAR(trips[0].start, 600, 1e-6);
  EXPECT_NEAR(trips[0].end, round, 1e-6);
  EXPECT_NEAR(trips[2].start, 2 * round + 600, 1e-6);
  // A trip still under way is not listed; the limit holds.
  EXPECT_EQ(r.trips(0, 3 * round, 2.5 * round, 0, 100).size(), 2u);
  // The last argument caps the number of trips returned.
  EXPECT_EQ(r.trips(0, 3 * round, 10 * round, 0, 1).size(), 1u);
}

}  // namespace
}  // namespace demo
