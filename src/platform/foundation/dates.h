#pragma once

#include <optional>
#include <string>

namespace platform {

// Dates are wall-clock seconds since the Unix epoch (Clock::wall()). Patterns are ICU date
// patterns as the client writes them ("yyyy/MM/dd HH:mm", "yyyy/MM/dd HH:mm:ss", "yyyy-MM-dd").
// Without an explicit zone, the phone's time zone (DeviceFacts::timeZone) applies; a zone name
// that is not a known IANA name is read as GMT. The calendar is the Gregorian one.

std::string formatDate(double when, const std::string& pattern);
std::string formatDate(double when, const std::string& pattern, const std::string& timeZone);

// The moment `text` names, read strictly by `pattern`: the whole text must match and every field
// must be in range; nothing otherwise.
std::optional<double> parseDate(const std::string& text, const std::string& pattern);
std::optional<double> parseDate(const std::string& text, const std::string& pattern,
                                const std::string& timeZone);

// Calendar arithmetic in the phone's time zone: `hours` or `minutes` later, and the first instant
// of the day (01:00 on a day whose clocks jump from 23:59 to 01:00; the earlier of two 00:00).
double addHours(double when, int hours);
double addMinutes(double when, int minutes);
double startOfDay(double when);

// The zone's offset from GMT at `at`, in seconds, daylight saving included; 0 for an unknown zone.
int gmtOffsetSeconds(const std::string& timeZone, double at);

}  // namespace platform
