// Drawing of a map snapshot: no tiles, a plain background with a graticule.
#include <cmath>
#include <cstdio>

#include "platform/maps/map_view.h"

namespace platform {

namespace {

// A graticule step (degrees) that gives a few lines across `spanDegrees`.
double gridStep(double spanDegrees) {
  static const double kSteps[] = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2,
                                  0.5,    1,     2,     5,     10,   15,   30,   45};
  // Takes the first step that gives at most eight intervals. For a 0.3° span, 0.02 gives 15
  // intervals and 0.05 gives 6, so the step is 0.05.
  for (double s : kSteps)
    if (spanDegrees / s <= 8) return s;
  // Only spans wider than eight 45° steps (360°) fall back to 90° lines.
  return 90;
}

// The longest round distance (1, 2 or 5 times a power of ten metres) within `maxMeters`.
double roundDistance(double maxMeters) {
  // The negated test also rejects NaN, so zero, negative or NaN input yields 0.
  if (!(maxMeters > 0)) return 0;
  // p is the power of ten at or below the limit. For 730 m, p is 100, and 5×100 fits, so the
  // result is 500.
  double p = std::pow(10.0, std::floor(std::log10(maxMeters)));
  for (double m : {5.0, 2.0, 1.0})
    if (m * p <= maxMeters) return m * p;
  return p;
}

std::string distanceLabel(double meters) {
  char buf[32];
  // %g drops trailing zeros, so 1500 prints "1.5 km" and 200 prints "200 m".
  if (meters >= 1000)
    std::snprintf(buf, sizeof buf, "%g km", meters / 1000);
  else
    std::snprintf(buf, sizeof buf, "%g m", meters);
  return buf;
}

void drawGraticule(const MapSnapshot& s, GraphicsContext& g, const Color& color) {
  const Camera& cam = s.camera;
  double w = cam.size.width, h = cam.size.height;
  Coordinate topLeft = geo::fromScreen(cam, {0, 0});
  Coordinate bottomRight = geo::fromScreen(cam, {w, h});
  double lngSpan = bottomRight.longitude - topLeft.longitude;
  // Screen y grows downward, so latitude falls from top to bottom; subtracting bottom from top
  // keeps the span positive.
  double latSpan = topLeft.latitude - bottomRight.latitude;
  // The larger span sets one spacing for both axes.
  double step = gridStep(std::max(lngSpan, latSpan));
  g.setColor(color);
  g.setLineWidth(0.5);
  // Starts at the first multiple of the step at or east of the left edge. With the edge at 10.03
  // and step 0.05, ceil(200.6) is 201, so the first line is at 10.05.
  for (double lng = std::ceil(topLeft.longitude / step) * step; lng <= bottomRight.longitude;
       lng += step) {
    double x = geo::toScreen(cam, {0, lng}).x;
    g.moveTo({x, 0});
    g.lineTo({x, h});
  }
  for (double lat = std::ceil(bottomRight.latitude / step) * step; lat <= topLeft.latitude;
       lat += step) {
    double y = geo::toScreen(cam, {lat, topLeft.longitude}).y;
    g.moveTo({0, y});
    g.lineTo({w, y});
  }
  // All the grid lines go into one path and are stroked once.
  g.stroke();
}

void drawScaleBar(const MapSnapshot& s, GraphicsContext& g) {
  const Camera& cam = s.camera;
  Point mid{cam.size.width / 2, cam.size.height / 2};
  // The ground distance spanned by 100 points across the centre gives the scale at the middle of
  // the map.
  double metersPer100 = geo::distanceMeters(geo::fromScreen(cam, {mid.x - 50, mid.y}),
                                            geo::fromScreen(cam, {mid.x + 50, mid.y}));
  // Zero or NaN distance draws no bar.
  if (!(metersPer100 > 0)) return;
  double perPoint = metersPer100 / 100;
  // The bar is at most 50 points long. At 3 m per point the limit is 150 m, which rounds to 100 m,
  // drawn 33.3 points long.
  double meters = roundDistance(perPoint * 50);
  double length = meters / perPoint;
  Point o = s.scaleBarOrigin;
  // White ink on the dark satellite background, dark grey on the light standard one.
  Color ink = s.satellite ? Color::white() : Color::darkGray();
  g.setColor(ink);
  g.setLineWidth(2);
  // A bracket: two 4-point ticks joined along y+14, with the label in the 10 points above them.
  g.moveTo({o.x, o.y + 10});
  g.lineTo({o.x, o.y + 14});
  g.lineTo({o.x + length, o.y + 14});
  g.lineTo({o.x + length, o.y + 10});
  g.stroke();
  g.drawText(distanceLabel(meters), Font::system(9), ink, Rect(o.x + 2, o.y, 60, 10));
}

}  // namespace

// Paint order decides what covers what: background, graticule, overlay lines, user dot, then the
// scale bar on top.
void drawMapSnapshot(const MapSnapshot& s, GraphicsContext& g) {
  const Camera& cam = s.camera;
  Rect all(0, 0, cam.size.width, cam.size.height);
  g.fillRect(all, s.satellite ? Color::rgba(0.23, 0.30, 0.22) : Color::rgba(0.93, 0.92, 0.88));
  drawGraticule(s, g, s.satellite ? Color::rgba(1, 1, 1, 0.25) : Color::rgba(0.6, 0.6, 0.6, 0.6));
  for (const auto& line : s.lines) {
    // A line with fewer than two points has no segment to stroke.
    if (line.points.size() < 2) continue;
    g.setColor(line.stroke);
    g.setLineWidth(line.width);
    g.moveTo(line.points.front());
    for (size_t i = 1; i < line.points.size(); ++i) g.lineTo(line.points[i]);
    g.stroke();
  }
  if (s.userDot) {
    Point p = *s.userDot;
    // Three concentric circles: an 18-point translucent halo, a 12-point white ring and a 9-point
    // blue centre.
    g.fillEllipse(Rect(p.x - 9, p.y - 9, 18, 18), Color::rgba(0.1, 0.45, 1.0, 0.2));
    g.fillEllipse(Rect(p.x - 6, p.y - 6, 12, 12), Color::white());
    g.fillEllipse(Rect(p.x - 4.5, p.y - 4.5, 9, 9), Color::rgba(0.1, 0.45, 1.0));
  }
  if (s.scaleBar) drawScaleBar(s, g);
}

}  // namespace platform
