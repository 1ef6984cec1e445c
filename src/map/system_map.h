#pragma once

#include <optional>

#include "platform/maps/system_map_view.h"

namespace tracker::systemmap {

// The region after a zoom step (systemZoomIn / systemZoomOut) on the same centre; zooming out of a
// span already above 60 degrees gives nothing.
platform::CoordinateRegion zoomedIn(const platform::CoordinateRegion& region);
std::optional<platform::CoordinateRegion> zoomedOut(const platform::CoordinateRegion& region);

// The zoom buttons of a system map screen: the map's region stepped in or out, not animated
// (nothing without a map, or when it cannot zoom out further).
void zoomIn(platform::SystemMapView* map);
void zoomOut(platform::SystemMapView* map);

// The map-type switch: satellite when on, else standard (nothing without a map).
void setSatellite(platform::SystemMapView* map, bool on);

// The region showing both the device `a` and the user `b`: centred between them, each span 1.5
// times their distance capped at 30 and 180 degrees. Nothing while either has a zero coordinate.
std::optional<platform::CoordinateRegion> regionShowingBoth(const platform::Coordinate& a,
                                                            const platform::Coordinate& b);

}  // namespace tracker::systemmap
