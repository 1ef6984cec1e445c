/*
 * Plain value types for layout geometry: a point, a size, a rectangle built from both, and insets
 * that shrink a rectangle from each side, all in doubles with memberwise equality. Rect keeps its
 * origin at the minimum corner, so its max edges are the origin plus the size. Nothing keeps width
 * or height non-negative; isEmpty counts a rectangle with either one zero or below as empty.
 */
#pragma once

#include <ostream>

namespace platform {

// Points, as the screens lay themselves out (320 x 480 on the phone).
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  Rect(Point o, Size s) : origin(o), size(s) {}
  bool operator==(const Rect&) const = default;

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Half-open: the right and bottom edges are outside.
  bool contains(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  // An empty rectangle never intersects anything. Because the comparisons are strict, rectangles
  // that only share an edge do not intersect either.
  bool intersects(const Rect& r) const {
    return !isEmpty() && !r.isEmpty() && r.minX() < maxX() && minX() < r.maxX() &&
           r.minY() < maxY() && minY() < r.maxY();
  }
  Rect intersection(const Rect& r) const;
  // The smallest rectangle holding both.
  Rect united(const Rect& r) const;
  Rect offsetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, width(), height()};
  }
  // Positive amounts shrink the rectangle on both sides and negative amounts grow it. For example,
  // (0,0,10,10).insetBy(2,1) is (2,1,6,8); an inset larger than half the size leaves a negative
  // size.
  Rect insetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, width() - 2 * dx, height() - 2 * dy};
  }
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
  // Each side moves in by its own amount. On (0,0,100,50), top 10 and left 5 with zero bottom and
  // right give (5,10,95,40).
  Rect inset(const Rect& r) const {
    return {r.x() + left, r.y() + top, r.width() - left - right, r.height() - top - bottom};
  }
};

std::ostream& operator<<(std::ostream& os, const Point& p);
std::ostream& operator<<(std::ostream& os, const Size& s);
std::ostream& operator<<(std::ostream& os, const Rect& r);
std::ostream& operator<<(std::ostream& os, const EdgeInsets& e);

}  // namespace platform
