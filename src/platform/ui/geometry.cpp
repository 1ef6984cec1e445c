/*
 * Out-of-line Rect set operations, plus the stream output that prints Point, Size, Rect and
 * EdgeInsets through formatNumber.
 */
#include "platform/ui/geometry.h"

#include <algorithm>

#include "platform/foundation/text_values.h"

namespace platform {

Rect Rect::intersection(const Rect& r) const {
  double x0 = std::max(minX(), r.minX());
  double y0 = std::max(minY(), r.minY());
  double x1 = std::min(maxX(), r.maxX());
  double y1 = std::min(maxY(), r.maxY());
  // Rectangles that only touch or do not overlap give the empty default Rect at the origin. For
  // example, (0,0,10,10) and (10,0,5,5) share only an edge, so x1 equals x0.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::united(const Rect& r) const {
  // Empty rectangles are not skipped. Uniting (0,0,10,10) with (20,20,0,0) gives (0,0,20,20).
  const double left = std::min(minX(), r.minX()), top = std::min(minY(), r.minY());
  return {left, top, std::max(maxX(), r.maxX()) - left, std::max(maxY(), r.maxY()) - top};
}

std::ostream& operator<<(std::ostream& os, const Point& p) {
  return os << "(" << formatNumber(p.x) << ", " << formatNumber(p.y) << ")";
}
std::ostream& operator<<(std::ostream& os, const Size& s) {
  return os << formatNumber(s.width) << " x " << formatNumber(s.height);
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << formatNumber(r.x()) << ", " << formatNumber(r.y()) << ", "
            << formatNumber(r.width()) << ", " << formatNumber(r.height()) << ")";
}
std::ostream& operator<<(std::ostream& os, const EdgeInsets& e) {
  // The order printed is top, left, bottom, right, not the order of the x and y axes.
  return os << "{" << formatNumber(e.top) << ", " << formatNumber(e.left) << ", "
            << formatNumber(e.bottom) << ", " << formatNumber(e.right) << "}";
}

}  // namespace platform
