#pragma once

#include <string>

namespace tracker {

// The phone's offset from GMT as the client sends it: hours, a ":" and the minutes, with a "-"
// west of GMT and no "+" ("8:00", "5:45", "-3:30", "-0:30"). Reproduces the client's own rule,
// quirks included: the minutes come from the two decimals of the hour offset, so 8 h 3 min gives
// "8:3" and 8 h 36 s gives "8:00".
std::string gmtOffsetText(int offsetSeconds);
// The same for an IANA zone at `at` (wall seconds), daylight saving included.
std::string gmtOffsetText(const std::string& timeZone, double at);

// Computes the text for the phone's zone (DeviceFacts) at `at` and stores it under "SysTime",
// then "SysGMT", without synchronising; returns it.
std::string storeGmtOffsetText(double at);

}  // namespace tracker
