/*
 * Checks the date helpers (formatting, parsing, start of day, hour and minute steps, GMT offsets)
 * against fixed UTC instants in named time zones. Where no zone is passed, the helpers use the
 * zone set through ScopedDeviceFacts, so those tests set `facts->timeZone` before each call. The
 * cases cover offsets that are not whole hours, zones with and without daylight saving, and an
 * unknown zone, which acts as GMT.
 */
#include "platform/foundation/dates.h"

#include <gtest/gtest.h>

#include "platform/foundation/device.h"

namespace platform {
namespace {

constexpr double kWinter = 1797235200;  // 2026-12-14 08:00:00 UTC
constexpr double kSummer = 1781524800;  // 2026-06-15 12:00:00 UTC

// Kathmandu is 5:45 ahead, so 08:00 UTC shows as 13:45; St John's is 3:30 behind in December and
// 2:30 behind in June; Chatham is 12:45 ahead in June, so 12:00 UTC falls at 00:45 on the 16th.
TEST(Dates, FormatsWithTheClientsPatternsInAZone) {
  struct {
    double when;
    const char* zone;
    const char* pattern;
    const char* text;
  } cases[] = {
      {kWinter, "UTC", "yyyy/MM/dd HH:mm", "2026/12/14 08:00"},
      {kWinter, "Asia/Shanghai", "yyyy/MM/dd HH:mm:ss", "2026/12/14 16:00:00"},
      {kWinter, "Asia/Kathmandu", "yyyy-MM-dd HH:mm", "2026-12-14 13:45"},
      {kWinter, "America/St_Johns", "yyyy-MM-dd HH:mm", "2026-12-14 04:30"},
      {kSummer, "America/St_Johns", "yyyy-MM-dd HH:mm", "2026-06-15 09:30"},
      {kSummer, "Pacific/Chatham", "yyyy-MM-dd", "2026-06-16"},
      {kWinter + 59.9, "UTC", "HH:mm:ss", "08:00:59"},
      {kWinter, "No/Such_Zone", "yyyy/MM/dd HH:mm", "2026/12/14 08:00"},  // read as GMT
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatDate(c.when, c.pattern, c.zone), c.text) << c.zone << " " << c.pattern;
  }
}

TEST(Dates, ThePhonesZoneAppliesWhenNoneIsGiven) {
  ScopedDeviceFacts facts;
  facts->timeZone = "Asia/Shanghai";
  EXPECT_EQ(formatDate(kWinter, "yyyy/MM/dd HH:mm"), "2026/12/14 16:00");
  // Parsing without a zone reads the text in the device zone too, so 16:00 in Shanghai gives back
  // kWinter.
  EXPECT_EQ(parseDate("2026/12/14 16:00", "yyyy/MM/dd HH:mm"), kWinter);
  facts->timeZone = "UTC";
  EXPECT_EQ(formatDate(kWinter, "yyyy/MM/dd HH:mm"), "2026/12/14 08:00");
}

TEST(Dates, ParsingIsStrictAndWhole) {
  EXPECT_EQ(parseDate("2026/12/14 08:00:00", "yyyy/MM/dd HH:mm:ss", "UTC"), kWinter);
  // kWinter minus 8 h is midnight UTC on the 14th; minus a further 20700 s (5 h 45 min) it is
  // midnight in Kathmandu.
  EXPECT_EQ(parseDate("2026-12-14", "yyyy-MM-dd", "Asia/Kathmandu"), kWinter - 8 * 3600 - 20700);
  // Each text must match the whole pattern and name a real date and time; a wrong separator, a
  // missing field or trailing text gives nullopt.
  for (const char* bad : {"", "abc", "2026/12/14", "2026/12/14 08:00 extra", "2026/13/01 00:00",
                          "2026/02/30 10:00", "2026/12/14 25:00", "2026-12-14 08:00"}) {
    EXPECT_EQ(parseDate(bad, "yyyy/MM/dd HH:mm", "UTC"), std::nullopt) << bad;
  }
}

TEST(Dates, CalendarArithmeticFollowsThePhonesZoneAcrossDaylightSaving) {
  ScopedDeviceFacts facts;
  facts->timeZone = "America/New_York";
  // Clocks went forward at 02:00 on 2026-03-08: that day has 23 hours.
  const double noon = 1772985600, midnight = 1772946000;
  // Only 11 h (39600 s) pass between midnight and noon here, because the hour from 02:00 to 03:00
  // is skipped.
  EXPECT_EQ(startOfDay(noon), midnight);
  EXPECT_EQ(startOfDay(midnight), midnight);
  const double halfPastOne = 1772951400;
  // Half past one is 5400 s after midnight; one real hour later the clock shows 03:30, not 02:30.
  EXPECT_EQ(addHours(halfPastOne, 1), halfPastOne + 3600);
  EXPECT_EQ(formatDate(addHours(halfPastOne, 1), "HH:mm"), "03:30");
  EXPECT_EQ(addMinutes(halfPastOne, -90), halfPastOne - 5400);
}

// A day starts at its first instant, also where its 00:00 does not exist or comes twice.
TEST(Dates, ADayStartsAtItsFirstInstant) {
  struct Case {
    const char* zone;
    double afternoon;
    double start;
    const char* shown;
  };
  const Case cases[] = {
      {"America/Havana", 1805054400, 1805000400, "2027/03/14 01:00"},  // 00:00 skipped
      {"Asia/Beirut", 1806238800, 1806184800, "2027/03/28 01:00"},     // 00:00 skipped
      {"America/Havana", 1825621200, 1825560000, "2027/11/07 00:00"},  // 00:00 twice
      {"Asia/Beirut", 1825585200, 1825538400, "2027/11/07 00:00"},
  };
  ScopedDeviceFacts facts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    facts->timeZone = c.zone;
    EXPECT_EQ(startOfDay(c.afternoon), c.start);
    // startOfDay of a day's start gives that start again. Where 00:00 comes twice, the earlier of
    // the two is the start.
    EXPECT_EQ(startOfDay(c.start), c.start);
    EXPECT_EQ(formatDate(c.start, "yyyy/MM/dd HH:mm"), c.shown);
  }
}

TEST(Dates, OffsetFromGmtIncludesDaylightSaving) {
  struct {
    const char* zone;
    double at;
    int seconds;
  } cases[] = {
      {"Asia/Shanghai", kWinter, 8 * 3600},
      {"Asia/Kathmandu", kWinter, 5 * 3600 + 2700},
      {"Asia/Kolkata", kSummer, 5 * 3600 + 1800},
      {"America/St_Johns", kWinter, -(3 * 3600 + 1800)},
      {"America/St_Johns", kSummer, -(2 * 3600 + 1800)},
      {"Pacific/Chatham", kSummer, 12 * 3600 + 2700},
      {"Pacific/Chatham", kWinter, 13 * 3600 + 2700},
      {"UTC", kWinter, 0},
      {"Pacific/Honolulu", kWinter, -10 * 3600},
      {"No/Such_Zone", kWinter, 0},
  };
  // An unknown zone gives an offset of 0.
  for (const auto& c : cases) EXPECT_EQ(gmtOffsetSeconds(c.zone, c.at), c.seconds) << c.zone;
}

}  // namespace
}  // namespace platform
