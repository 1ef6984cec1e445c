#pragma once

#include <string>

#include "map/marker_rules.h"
#include "platform/maps/geodesy.h"
#include "store/config.h"

namespace tracker {

// What both playback screens show of one history point; a missing number reads as 0.
namespace history {

// The step interval in seconds for a speed slider value (0 to 100): 0.02 x 2^(5 x (100 - v) /
// 100), computed in double and narrowed to float. 100 gives 0.02 s, 0 gives 0.64 s.
float stepInterval(double sliderValue);

// The point's position as read (single precision).
platform::Coordinate position(const HistoryPoint& point);

// The marker picture: the course "c" as a whole number, stationary (2) when "stop" is 1,
// moving (1) otherwise.
std::string markerIcon(const HistoryPoint& point);

// "name  source": the device name, two blanks and the point's fix source ("GPS", "LBS", "WIFI").
std::string calloutTitle(const std::string& deviceName, const HistoryPoint& point);

// Time; speed and course on one line; the parked time when "stop" is 1.
std::string detailsText(const HistoryPoint& point, const Localize& texts = phoneTexts());

// The map kit's rule: the map moves only when the point leaves the middle 80 % of the region
// (more than 0.4 of a span from the centre in either direction).
bool outsideKitRegion(const platform::CoordinateRegion& region, const platform::Coordinate& point);

}  // namespace history
}  // namespace tracker
