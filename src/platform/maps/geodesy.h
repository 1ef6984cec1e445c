#pragma once

#include <ostream>

#include "platform/maps/location_feed.h"
#include "platform/ui/geometry.h"

namespace platform {

// A point of the Web Mercator plane, normalised: x 0..1 from longitude -180 to 180, y 0..1 from
// the northern clamp latitude down to the southern one.
struct MapPoint {
  double x = 0;
  double y = 0;
  bool operator==(const MapPoint&) const = default;
};
std::ostream& operator<<(std::ostream& out, const MapPoint& p);

// The extent of a region in degrees.
struct CoordinateSpan {
  double latitudeDelta = 0;
  double longitudeDelta = 0;
  bool operator==(const CoordinateSpan&) const = default;
};

// A region as the system map states it: a centre and a span.
struct CoordinateRegion {
  Coordinate center;
  CoordinateSpan span;
  bool operator==(const CoordinateRegion&) const = default;
};
std::ostream& operator<<(std::ostream& out, const CoordinateRegion& r);

// What a map shows: the centre on the Mercator plane, the zoom (world size 256 x 2^zoom points)
// and the size of the map in points. The single source of truth of both map back-ends.
struct Camera {
  MapPoint center{0.5, 0.5};
  double zoom = 3;
  Size size{320, 480};
  bool operator==(const Camera&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Camera& c);

namespace geo {

inline constexpr double kMaxLatitude = 85.05112878;
inline constexpr double kMinZoom = 0;
inline constexpr double kMaxZoom = 21;

// World size in points at `zoom`.
double worldSize(double zoom);
// Latitude clamped to +-kMaxLatitude, longitude as given.
MapPoint toMapPoint(const Coordinate& c);
Coordinate toCoordinate(const MapPoint& p);
// Where `c` falls on a map showing `camera`, in the map's points (origin top left).
Point toScreen(const Camera& camera, const Coordinate& c);
Coordinate fromScreen(const Camera& camera, Point p);

// The region a camera shows.
CoordinateRegion regionOf(const Camera& camera);
// The camera of the same size that shows at least `region` around its centre:
// zoom = log2(min(W / dx, H / dy) / 256), clamped to the zoom range. A delta of 0 leaves the
// other to decide; both 0 give the closest zoom (kMaxZoom). A delta that is negative or not a
// number keeps `current`'s zoom.
Camera cameraFor(const CoordinateRegion& region, const Camera& current);
// The region of `region`'s box grown at the top by `topPoints` of a map of `size` (so a
// marker of that height at the top edge is not cut); nothing else changes.
CoordinateRegion regionThatFits(const CoordinateRegion& region, Size size, double topPoints);

// Geodesic distance on WGS 84, in metres.
double distanceMeters(const Coordinate& a, const Coordinate& b);

}  // namespace geo
}  // namespace platform
