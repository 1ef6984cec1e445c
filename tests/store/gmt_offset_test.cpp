/*
 * Checks the text form of a GMT offset: seconds become decimal hours, the whole hours keep their
 * sign, and the first two decimals times 6 over 10 give the minutes, written 00 when zero and
 * unpadded otherwise. For 5 h 20 min that is 5.33 h, 33 × 6 / 10 = 19, so 5:19. Zones are read at
 * a given instant.
 */
#include "store/gmt_offset.h"

#include <gtest/gtest.h>

#include "platform/foundation/device.h"
#include "platform/foundation/settings.h"
#include "support/temp_dir.h"

namespace tracker {
namespace {

constexpr int kMinute = 60, kHour = 3600;
// The two instants lie on opposite sides of daylight saving, so zones that shift give two texts.
constexpr double kWinter = 1797235200;  // 2026-12-14 08:00:00 UTC
constexpr double kSummer = 1781524800;  // 2026-06-15 12:00:00 UTC

TEST(GmtOffsetText, FromAGivenOffset) {
  struct {
    int seconds;
    const char* text;
  } cases[] = {
      {8 * kHour, "8:00"},
      {5 * kHour + 30 * kMinute, "5:30"},
      {5 * kHour + 45 * kMinute, "5:45"},
      {-(3 * kHour + 30 * kMinute), "-3:30"},
      {-30 * kMinute, "-0:30"},
      {-10 * kHour, "-10:00"},
      {0, "0:00"},
      {12 * kHour + 45 * kMinute, "12:45"},
      {8 * kHour + 3 * kMinute, "8:3"},  // decimals 05 x 6 / 10: a single minute digit
      {8 * kHour + 36, "8:00"},          // decimals 01 are below 2
      {14 * kHour, "14:00"},
      {-(9 * kHour + 30 * kMinute), "-9:30"},
      {8 * kHour + 45 * kMinute, "8:45"},
      {5 * kHour + 20 * kMinute, "5:19"},  // 5.33 h: the rule, not the clock minutes
      {-36, "-0:00"},
      {-(8 * kHour + 3 * kMinute), "-8:3"},
  };
  // The sign is written even when the magnitude comes to nothing, as -36 seconds gives -0:00.
  for (const auto& c : cases) EXPECT_EQ(gmtOffsetText(c.seconds), c.text) << c.seconds << " s";
}

TEST(GmtOffsetText, FromRealZones) {
  struct {
    const char* zone;
    double at;
    const char* text;
  } cases[] = {
      {"Asia/Shanghai", kWinter, "8:00"},
      {"Asia/Kathmandu", kWinter, "5:45"},
      {"Asia/Kolkata", kSummer, "5:30"},
      {"America/St_Johns", kWinter, "-3:30"},
      {"America/St_Johns", kSummer, "-2:30"},
      {"Pacific/Chatham", kSummer, "12:45"},
      {"Pacific/Chatham", kWinter, "13:45"},
      {"Pacific/Marquesas", kWinter, "-9:30"},
      {"Pacific/Honolulu", kSummer, "-10:00"},
      {"Australia/Eucla", kWinter, "8:45"},
      {"Europe/London", kWinter, "0:00"},
      {"Europe/London", kSummer, "1:00"},
      {"UTC", kSummer, "0:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(gmtOffsetText(c.zone, c.at), c.text) << c.zone;
}

TEST(GmtOffsetText, StoredUnderBothKeysWithoutSynchronising) {
  tracker::test::TempDir dir;
  platform::ScopedSettings settings(
      std::make_shared<platform::SettingsStore>(dir.path() / "settings.json"));
  platform::ScopedDeviceFacts facts;
  facts->timeZone = "America/St_Johns";
  // The offset comes from the zone in the device facts at the given instant, and the stored text
  // is also returned.
  EXPECT_EQ(storeGmtOffsetText(kWinter), "-3:30");
  EXPECT_EQ(settings->text("SysTime"), "-3:30");
  EXPECT_EQ(settings->text("SysGMT"), "-3:30");
  // No settings file appears, so both keys were set in memory without being saved to disk.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json"));
}

}  // namespace
}  // namespace tracker
