/*
 * Turns a GMT offset in seconds into the client's "hours:minutes" text, either directly or from a
 * zone's offset at a given moment, and stores the phone's own offset under two keys. The minutes
 * come from the hundredths of the hour offset, so 19800 s gives 5.50 h and then "5:30".
 */
#include "store/gmt_offset.h"

#include "platform/foundation/dates.h"
#include "platform/foundation/device.h"
#include "platform/foundation/text_values.h"
#include "store/prefs.h"

namespace tracker {

std::string gmtOffsetText(int offsetSeconds) {
  // The hour offset in single precision, as the client computes it.
  float hours = static_cast<float>(offsetSeconds) / 3600.0f;
  std::string twoDecimals = platform::format("%.2f", static_cast<double>(hours));
  size_t dot = twoDecimals.find('.');
  std::string whole = twoDecimals.substr(0, dot);
  // The two printed decimals as an integer, for example 50 from "5.50", or 0 when no dot was
  // printed.
  int decimals = dot == std::string::npos ? 0 : platform::intValue(twoDecimals.substr(dot + 1));
  // A whole hour such as "8.00", or 8 h 36 s as "8.01", becomes "8:00" through the one-decimal
  // form.
  if (decimals < 2) {
    std::string oneDecimal = platform::format("%.1f", static_cast<double>(hours));
    return oneDecimal.substr(0, oneDecimal.find('.')) + ":00";
  }
  // Hundredths of an hour become minutes by integer arithmetic: 75 gives 45, so 5.75 h gives
  // "5:45".
  return whole + ":" + std::to_string(decimals * 6 / 10);
}

std::string gmtOffsetText(const std::string& timeZone, double at) {
  return gmtOffsetText(platform::gmtOffsetSeconds(timeZone, at));
}

std::string storeGmtOffsetText(double at) {
  std::string text = gmtOffsetText(platform::DeviceFacts::current().timeZone, at);
  prefs::writeText(keys::kSysTime, text);
  prefs::writeText(keys::kSysGMT, text);
  return text;
}

}  // namespace tracker
