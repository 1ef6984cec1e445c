/*
 * Pure helpers that both playback screens use to turn a history point into its map position,
 * marker picture and callout text, to map the speed slider to a step interval, and to decide when
 * the map kit must re-centre.
 */
#include "map/device_history_rules.h"

#include <cmath>

namespace tracker::history {

using namespace platform;

float stepInterval(double sliderValue) {
  // Every 20 slider points double the interval: the screen's default of 30 gives 0.02 × 2^3.5 ≈
  // 0.226 s.
  const double seconds = 0.02 * std::pow(2.0, 5.0 * (100.0 - sliderValue) / 100.0);
  return static_cast<float>(seconds);
}

Coordinate position(const HistoryPoint& point) {
  return {point.lat, point.lng};
}

std::string markerIcon(const HistoryPoint& point) {
  return returnIconInt(point.course, point.stopped ? 2 : 1);
}

std::string calloutTitle(const std::string& deviceName, const HistoryPoint& point) {
  return deviceName + "  " + locationSourceText(point.fix);
}

std::string detailsText(const HistoryPoint& point, const Localize& texts) {
  return positionDetailsText({point.time(), point.speed(), static_cast<double>(point.course),
                              point.stopped ? 1 : 0, point.parkedMinutes},
                             RecordForm::History, texts);
}

bool outsideKitRegion(const CoordinateRegion& region, const Coordinate& point) {
  const Coordinate& c = region.center;
  const CoordinateSpan& d = region.span;
  // With a centre longitude of 10 and a longitude span of 1, points west of 9.6 or east of 10.4
  // count as outside.
  return point.longitude < c.longitude - 0.4 * d.longitudeDelta ||
         point.latitude < c.latitude - 0.4 * d.latitudeDelta ||
         point.latitude > c.latitude + 0.4 * d.latitudeDelta ||
         point.longitude > c.longitude + 0.4 * d.longitudeDelta;
}

}  // namespace tracker::history
