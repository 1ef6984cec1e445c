/*
 * Holds the rules behind geofence listing and picking: reading an entry from a reply, formatting
 * its list row, converting between slider value and radius, measuring the map's visible width,
 * sizing the circle and formatting coordinates. The picker chains radiusForSlider,
 * visibleWidthMeters and circleFrame to turn a slider position and a map region into the circle's
 * frame in points.
 */
#include "map/device_zone_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/text_values.h"

namespace tracker {

using namespace platform;

GeofenceEntry GeofenceEntry::read(JsonView entry) {
  // The id holds the integer value, while the texts keep the reply's raw field texts, so
  // geofenceId() returns the reply's own text.
  return {entry["geofenceID"].integer(),
          PackedTexts(entry, {"geofenceID", "fenceName", "lat", "lng", "radius"})};
}

std::ostream& operator<<(std::ostream& out, const GeofenceEntry& entry) {
  return out << "GeofenceEntry{" << entry.id << ", " << entry.texts << "}";
}

std::string geofenceDescription(const GeofenceEntry& entry, const Localize& texts) {
  return texts("lng") + ":" + entry.lng() + "  " + texts("lat") + ":" + entry.lat() + "  " +
         texts("radius") + ":" + entry.radius();
}

int radiusForSlider(float sliderValue) {
  if (!std::isfinite(sliderValue)) return 0;
  // Clamped so that the product stays an int; the slider's own range is far smaller.
  const double steps = std::clamp(std::trunc(static_cast<double>(sliderValue)), -1e7, 1e7);
  return static_cast<int>(steps) * 100;
}

float sliderForRadius(const std::string& radiusText) {
  // Integer division: "250" gives 2, and "99" gives 0.
  return static_cast<float>(integerValue(radiusText) / 100);
}

double visibleWidthMeters(const CoordinateRegion& region) {
  const Coordinate& c = region.center;
  const double half = region.span.longitudeDelta / 2;
  // Measured between the left and right edges at the centre's latitude; a longitude span of 0.01
  // at the equator is about 1113 m.
  return geo::distanceMeters({c.latitude, c.longitude - half}, {c.latitude, c.longitude + half});
}

Rect circleFrame(int radiusMeters, double widthMeters, Size container) {
  const double w = container.width, h = container.height;
  // Half the container's diagonal plus one, floored: a 320 by 480 container gives floor(288.4 + 1)
  // = 289.
  const double cap = std::floor(std::sqrt((w / 2) * (w / 2) + (h / 2) * (h / 2)) + 1.0);
  double fit = cap;
  if (std::isfinite(widthMeters) && widthMeters > 0)
    fit = std::floor(static_cast<double>(radiusMeters) / widthMeters * 320.0);
  double p = std::min(fit, cap);
  // A negative radius or a NaN result gives a frame of size 0 at the centre.
  if (!(p > 0)) p = 0;
  return Rect(w / 2 - p, h / 2 - p, 2 * p, 2 * p);
}

std::string sixDecimals(double degrees) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%0.6f", degrees);
  return buf;
}

}  // namespace tracker
