/*
 * Turns request texts into numbers, zone offsets and times, and turns times back into text. Each
 * reader refuses anything but the exact form. parseInteger and parseDecimal check the text
 * themselves before std::from_chars converts it, and parseZoneOffset builds on both. formatTime,
 * startOfDay and parseTime share one rule: local seconds are wall seconds plus the offset.
 */
#include "demo/server/values.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace demo {

namespace {

bool allDigits(std::string_view text) {
  // The empty text is not all digits, so every caller refuses an empty number.
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Reads exactly `width` digits at `pos`.
std::optional<int> digitsAt(std::string_view text, size_t pos, size_t width) {
  // Checked first so substr never goes past the end; a text that is too short reads as nothing.
  if (pos + width > text.size()) return std::nullopt;
  std::string_view part = text.substr(pos, width);
  if (!allDigits(part)) return std::nullopt;
  int v = 0;
  for (char c : part) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

std::optional<long long> parseInteger(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  // This check refuses "", "-", "+1" and " 1" before conversion; a 20-digit number still fails
  // below through from_chars's error code.
  if (!allDigits(digits)) return std::nullopt;
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> parseDecimal(std::string_view text) {
  size_t i = 0;
  // The scan accepts a sign, digits, an optional point and more digits, with at least one digit in
  // all: "5.", ".5" and "-3" pass, while "." and "1e3" do not.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Texts over 64 characters are refused, which bounds the copy made below.
  if (digits == 0 || i != text.size() || text.size() > 64) return std::nullopt;
  // std::from_chars does not accept a leading "+", so it is dropped before converting.
  std::string copy(text[0] == '+' ? text.substr(1) : text);
  double v = 0;
  auto [end, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), v);
  if (ec != std::errc() || end != copy.data() + copy.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::optional<int> parseZoneOffset(std::string_view text) {
  int sign = 1;
  std::string_view rest = text;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    sign = rest.front() == '-' ? -1 : 1;
    rest.remove_prefix(1);
  }
  double seconds = 0;
  // With a colon, hours have one or two digits and minutes exactly two, below 60: "-3:30" gives
  // 3*3600+30*60 = 12600, returned as -12600.
  if (size_t colon = rest.find(':'); colon != std::string_view::npos) {
    std::string_view hours = rest.substr(0, colon), minutes = rest.substr(colon + 1);
    if (!allDigits(hours) || hours.size() > 2 || minutes.size() != 2 || !allDigits(minutes))
      return std::nullopt;
    int m = (minutes[0] - '0') * 10 + (minutes[1] - '0');
    if (m >= 60) return std::nullopt;
    // Dereferencing cannot fail: hours is one or two digits, which parseInteger always reads.
    seconds = *parseInteger(hours) * 3600.0 + m * 60.0;
  } else {
    // A second sign is refused here, since parseDecimal would still accept "-3" after the first
    // sign was taken off.
    if (rest.empty() || rest.front() == '-' || rest.front() == '+') return std::nullopt;
    auto hours = parseDecimal(rest);
    if (!hours) return std::nullopt;
    // Fractions of an hour round to whole seconds: "+5.5" gives 19800.
    seconds = std::round(*hours * 3600.0);
  }
  // East reaches +14 hours, west only -12: "14:30" (52200 seconds) and "-13" are refused.
  if (seconds > 14 * 3600.0 || (sign < 0 && seconds > 12 * 3600.0)) return std::nullopt;
  return sign * static_cast<int>(seconds);
}

std::string formatTime(double wall, int offsetSeconds, bool withSeconds) {
  using namespace std::chrono;
  // Only whole seconds count: the fraction is dropped before the offset is added. Wall 0 at offset
  // 28800 gives 1970/01/01 08:00:00.
  long long local = static_cast<long long>(std::floor(wall)) + offsetSeconds;
  sys_seconds tp{seconds(local)};
  // floor<days> rounds toward the past, so times before 1970 still get the right date and a
  // non-negative time of day.
  sys_days day = floor<days>(tp);
  year_month_day ymd{day};
  hh_mm_ss<seconds> hms{tp - day};
  char buf[40];
  if (withSeconds)
    std::snprintf(buf, sizeof buf, "%04d/%02u/%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
  else
    std::snprintf(buf, sizeof buf, "%04d/%02u/%02u %02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()));
  return buf;
}

double startOfDay(double wall, int offsetSeconds) {
  double local = std::floor(wall) + offsetSeconds;
  // Wall 100000 at offset 28800 is local 128800, which lies in day 1, so the result is 86400 -
  // 28800 = 57600, the local midnight before it.
  return std::floor(local / 86400.0) * 86400.0 - offsetSeconds;
}

std::optional<double> parseTime(std::string_view text, int offsetSeconds) {
  using namespace std::chrono;
  // yyyy/MM/dd HH:mm[:ss]
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  // With the length fixed at 16 or 19, all these positions exist.
  if (text[4] != '/' || text[7] != '/' || text[10] != ' ' || text[13] != ':') return std::nullopt;
  auto y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
  auto h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2);
  // A 16-character time has no seconds, which count as 0.
  std::optional<int> s = 0;
  if (text.size() == 19) {
    if (text[16] != ':') return std::nullopt;
    s = digitsAt(text, 17, 2);
  }
  if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
  if (*h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  year_month_day ymd{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
  // Refuses days that do not exist, such as February 30 or 2023/02/29.
  if (!ymd.ok()) return std::nullopt;
  long long local =
      sys_days(ymd).time_since_epoch().count() * 86400LL + *h * 3600LL + *mi * 60LL + *s;
  // The inverse of formatTime: "1970/01/01 08:00" at offset 28800 gives local 28800 and wall 0.
  return static_cast<double>(local - offsetSeconds);
}

std::string fixed(double value, int decimals) {
  char buf[64];
  // %.*f rounds to the given number of decimals; fixed(-3, 2) gives "-3.00".
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

}  // namespace demo
