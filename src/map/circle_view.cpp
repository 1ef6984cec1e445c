/*
 * Draws a translucent circle with its outline, inscribed in a clear view that ignores touches, and
 * adds the view's frame to its reported facts.
 */
#include "map/circle_view.h"

#include <cmath>
#include <sstream>

#include "platform/ui/graphics.h"

namespace tracker {

using namespace platform;

Circle::Circle(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::clear());
  setUserInteractionEnabled(false);
}

Color Circle::outlineColor() {
  return Color::rgba(66 / 255.0, 97 / 255.0, 180 / 255.0, 1.0);
}

Color Circle::fillColor() {
  return Color::rgba(66 / 255.0, 97 / 255.0, 180 / 255.0, 64 / 255.0);
}

void Circle::draw(GraphicsContext& g) const {
  const Rect b = bounds();
  // A 40-point-wide view gives radius 19, so the 2-point stroke centred on the circle's edge
  // reaches exactly to the bounds; a width of 2 or less draws nothing.
  const double radius = b.width() / 2 - 1;
  if (radius <= 0) return;
  const Point centre{b.midX(), b.midY()};
  g.setLineWidth(2.0);
  g.setColor(fillColor());
  // Each path starts at the arc's start point, angle 0, so no segment joins it from wherever the
  // context's current point was.
  g.moveTo({centre.x + radius, centre.y});
  g.arc(centre, radius, 0, 2 * M_PI);
  g.closePath();
  g.fill();
  g.setColor(outlineColor());
  g.moveTo({centre.x + radius, centre.y});
  g.arc(centre, radius, 0, 2 * M_PI);
  g.closePath();
  g.stroke();
}

ViewFacts Circle::facts() const {
  ViewFacts f = View::facts();
  const Rect r = frame();
  std::ostringstream s;
  s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  f.add("frame", s.str());
  return f;
}

}  // namespace tracker
