#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace demo {

// Strict readings of request values: the whole text must be the number, no blanks, no junk.
// A decimal integer with an optional leading "-".
std::optional<long long> parseInteger(std::string_view text);
// A plain decimal number ("22.5", "-3", "114."), finite; no exponent, no hexadecimal.
std::optional<double> parseDecimal(std::string_view text);

// A time zone as the platform hands it out and gets it back: hours east of GMT, optionally with
// minutes after ":" or a fraction ("8", "-3:30", "+5.5", "9:00"); between -12 and +14 hours.
// Returns the offset in seconds.
std::optional<int> parseZoneOffset(std::string_view text);

// Wall-clock seconds as local time at `offsetSeconds`: "yyyy/MM/dd HH:mm:ss", or without the
// seconds when `withSeconds` is false.
std::string formatTime(double wall, int offsetSeconds, bool withSeconds = true);
// The local midnight (as wall-clock seconds) of the day that holds `wall`.
double startOfDay(double wall, int offsetSeconds);
// "yyyy/MM/dd HH:mm" or "yyyy/MM/dd HH:mm:ss" (local time at `offsetSeconds`) as wall-clock
// seconds; nothing when the text is not such a date or names a day that does not exist.
std::optional<double> parseTime(std::string_view text, int offsetSeconds);

// `value` with exactly `decimals` digits after the point ("22.543100").
std::string fixed(double value, int decimals);

}  // namespace demo
