#pragma once

#include <memory>
#include <optional>
#include <string>

#include "map/map_views.h"
#include "platform/maps/system_map_view.h"

namespace tracker::systemmap {

// The region after a zoom step (systemZoomIn / systemZoomOut) on the same centre; zooming out of a
// span already above 60 degrees gives nothing.
platform::CoordinateRegion zoomedIn(const platform::CoordinateRegion& region);
std::optional<platform::CoordinateRegion> zoomedOut(const platform::CoordinateRegion& region);

// The map-type switch: satellite when on, else standard (nothing without a map).
void setSatellite(platform::SystemMapView* map, bool on);

// The region showing both the device `car` and the user `person`: centred between them, each span
// 1.5 times their distance capped at 30 and 180 degrees. Nothing while either position is not
// known (`hasCar`, `hasPerson`) or has a zero coordinate.
std::optional<platform::CoordinateRegion> regionShowingBoth(const platform::Coordinate& car,
                                                            bool hasCar,
                                                            const platform::Coordinate& person,
                                                            bool hasPerson);

// A system-map screen coming on screen: the map reporting to `delegate`, the user's dot shown
// afresh without following it (nothing without a map).
void attach(platform::SystemMapView* map, platform::MapViewDelegate* delegate);
// The reverse: the user's dot hidden and the map without its delegate.
void detach(platform::SystemMapView* map);

// What a one-device screen's marker view shows.
struct MarkerTexts {
  std::string name;
  std::string popMessage;
  std::string icon;
};

// The marker view of a screen that shows one device at a time: the map's reusable
// "CustomAnnotation" view or a new one, given `annotation` and its coordinate, selected with its
// pop-up open, showing `texts`, redrawn, and kept as the annotation's view.
std::shared_ptr<CustomAnnotationView> openMarkerView(
    platform::MapView& map, const std::shared_ptr<CustomAnnotation>& annotation, MarkerTexts texts);

// openMarkerView for `annotation` when it is a CustomAnnotation; null for any other.
std::shared_ptr<platform::AnnotationView> customMarkerView(
    platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation,
    MarkerTexts texts);

// The track line's view: green, 3 points wide.
std::shared_ptr<platform::PolylineView> trackLineView(
    const std::shared_ptr<platform::Overlay>& overlay);

}  // namespace tracker::systemmap
