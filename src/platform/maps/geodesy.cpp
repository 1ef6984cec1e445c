/*
 * Converts between coordinates, the normalised Web Mercator plane and a Camera's screen points,
 * and derives regions and cameras from one another. Every screen conversion goes through
 * toMapPoint/toCoordinate and scales by worldSize(zoom). Distances come from GeographicLib on the
 * WGS 84 ellipsoid, not from the plane.
 */
#include "platform/maps/geodesy.h"

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/foundation/text_values.h"

namespace platform {

std::ostream& operator<<(std::ostream& out, const MapPoint& p) {
  return out << "MapPoint{" << p.x << ", " << p.y << "}";
}
std::ostream& operator<<(std::ostream& out, const CoordinateRegion& r) {
  return out << "Region{" << r.center << " span " << r.span.latitudeDelta << "x"
             << r.span.longitudeDelta << "}";
}
std::ostream& operator<<(std::ostream& out, const Camera& c) {
  return out << "Camera{" << c.center << ", zoom " << c.zoom << ", " << c.size << "}";
}

namespace geo {

namespace {
constexpr double kPi = std::numbers::pi;
double clampLatitude(double lat) {
  return std::clamp(lat, -kMaxLatitude, kMaxLatitude);
}
double clampZoom(double z) {
  return std::clamp(z, kMinZoom, kMaxZoom);
}
}  // namespace

// Zoom 0 gives 256 points and zoom 3 gives 2048.
double worldSize(double zoom) {
  return 256.0 * std::exp2(zoom);
}

MapPoint toMapPoint(const Coordinate& c) {
  // The clamp keeps tan finite at the poles; (0, 0) maps to (0.5, 0.5) and longitude 180 to x 1.
  double lat = clampLatitude(c.latitude) * kPi / 180;
  double x = (c.longitude + 180.0) / 360.0;
  double y = 0.5 - std::log(std::tan(kPi / 4 + lat / 2)) / (2 * kPi);
  return {x, y};
}

Coordinate toCoordinate(const MapPoint& p) {
  // x is not wrapped, so values outside 0..1 give longitudes beyond ±180.
  double lng = p.x * 360.0 - 180.0;
  double lat = std::atan(std::sinh(kPi * (1 - 2 * p.y))) * 180 / kPi;
  return {clampLatitude(lat), lng};
}

Point toScreen(const Camera& camera, const Coordinate& c) {
  MapPoint m = toMapPoint(c);
  double ws = worldSize(camera.zoom);
  // For example, at zoom 0 and size 320x480 with the centre at (0.5, 0.5), longitude 90 gives x
  // (0.75-0.5)*256+160 = 224 and y 240.
  return {(m.x - camera.center.x) * ws + camera.size.width / 2,
          (m.y - camera.center.y) * ws + camera.size.height / 2};
}

Coordinate fromScreen(const Camera& camera, Point p) {
  double ws = worldSize(camera.zoom);
  return toCoordinate({camera.center.x + (p.x - camera.size.width / 2) / ws,
                       camera.center.y + (p.y - camera.size.height / 2) / ws});
}

CoordinateRegion regionOf(const Camera& camera) {
  double ws = worldSize(camera.zoom);
  double halfH = camera.size.height / 2 / ws;
  // The plane edges bound the visible top and bottom, so the latitude span stops at the clamp
  // latitudes.
  double top = toCoordinate({camera.center.x, std::max(0.0, camera.center.y - halfH)}).latitude;
  double bottom = toCoordinate({camera.center.x, std::min(1.0, camera.center.y + halfH)}).latitude;
  // The longitude span is linear and can pass 360: a width of 320 at zoom 0 gives 450 degrees.
  return {toCoordinate(camera.center), {top - bottom, camera.size.width / ws * 360.0}};
}

Camera cameraFor(const CoordinateRegion& region, const Camera& current) {
  Camera out = current;
  out.center = toMapPoint(region.center);
  double lat = region.center.latitude;
  double half = region.span.latitudeDelta / 2;
  double dy = toMapPoint({lat - half, 0}).y - toMapPoint({lat + half, 0}).y;
  double dx = region.span.longitudeDelta / 360.0;
  // The negated comparisons also catch NaN deltas.
  if (!(dx >= 0) || !(dy >= 0) || current.size.width <= 0 || current.size.height <= 0) return out;
  // A delta of 0 sets no bound of its own; with both 0 nothing bounds the zoom but the map's own
  // range, as a phone's map fits a point.
  double fit = std::numeric_limits<double>::infinity();
  if (dx > 0) fit = current.size.width / dx;
  if (dy > 0) fit = std::min(fit, current.size.height / dy);
  // For example, with width 320 and a 180-degree span, dx is 0.5, fit is 640, and the zoom is
  // log2(2.5), about 1.32.
  out.zoom = std::isinf(fit) ? kMaxZoom : clampZoom(std::log2(fit / 256.0));
  return out;
}

CoordinateRegion regionThatFits(const CoordinateRegion& region, Size size, double topPoints) {
  if (size.height <= 0 || topPoints <= 0) return region;
  CoordinateRegion out = region;
  double lat = region.center.latitude;
  double half = region.span.latitudeDelta / 2;
  double yTop = toMapPoint({lat + half, 0}).y;
  double yBottom = toMapPoint({lat - half, 0}).y;
  // The grow amount is the share of the box's plane height that topPoints takes of the map: a box
  // 0.1 high with 48 of 480 points grows by 0.01.
  double grow = (yBottom - yTop) * topPoints / size.height;
  double newTop = toCoordinate({0, yTop - grow}).latitude;
  // The bottom edge stays put; only the top moves, and toCoordinate clamps it at kMaxLatitude.
  double bottom = lat - half;
  out.center.latitude = (newTop + bottom) / 2;
  out.span.latitudeDelta = newTop - bottom;
  return out;
}

double distanceMeters(const Coordinate& a, const Coordinate& b) {
  double s12 = 0;
  // Inverse writes the geodesic length in metres to s12.
  GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12);
  return s12;
}

}  // namespace geo
}  // namespace platform
