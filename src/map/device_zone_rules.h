#pragma once

#include <ostream>
#include <string>

#include "map/marker_rules.h"
#include "platform/foundation/json.h"
#include "platform/maps/geodesy.h"
#include "platform/ui/geometry.h"
#include "store/records.h"

namespace tracker {

// One circle of a "GetGeofence" reply, as the list keeps it and hands it to the edit form; each
// text as the reply field reads ("" when absent).
struct GeofenceEntry {
  long long id = 0;   // the integer value of "geofenceID"
  PackedTexts texts;  // "geofenceID", "fenceName", "lat", "lng", "radius"

  static GeofenceEntry read(platform::JsonView entry);
  std::string geofenceId() const { return std::string(texts[0]); }
  std::string name() const { return std::string(texts[1]); }
  std::string lat() const { return std::string(texts[2]); }
  std::string lng() const { return std::string(texts[3]); }
  std::string radius() const { return std::string(texts[4]); }
};
std::ostream& operator<<(std::ostream& out, const GeofenceEntry& entry);
// The second line of a list row: "%@:%@  %@:%@  %@:%@" of the longitude, latitude and radius
// captions with the entry's values.
std::string geofenceDescription(const GeofenceEntry& entry, const Localize& texts = phoneTexts());

// The picker's radius: the slider's value truncated, in steps of 100 m (3.9 gives 300).
int radiusForSlider(float sliderValue);
// The slider's value for a given radius text: its integer value / 100, remainder dropped
// (250 gives 2); a text that is not a number gives 0.
float sliderForRadius(const std::string& radiusText);

// The east-west extent of a region along its centre's latitude, in metres (geodesic).
double visibleWidthMeters(const platform::CoordinateRegion& region);

// The circle's frame inside a container of `container` size: radius in points the smaller of
// the integer parts of r / u x 320 (a map 320 points wide) and of half the container's diagonal
// plus one point; centred in the container. A width of 0 (or not a number) gives the cap.
platform::Rect circleFrame(int radiusMeters, double widthMeters, platform::Size container);

// The picker's hand-back texts: "%0.6f" of a degree value and "%d" of the radius.
std::string sixDecimals(double degrees);

}  // namespace tracker
