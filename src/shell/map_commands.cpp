/*
 * Implements the map family of commands and the map's part of the screen dump. runMapCommand takes
 * the words after the command name, checks the subcommand's arguments and limits, then acts on the
 * MapView. Zooming treats a KitMapView, which steps its own levels, apart from another map, whose
 * camera is set. findShownMap returns the first MapView in a depth-first walk that skips hidden
 * subtrees. writeMapDump describes the map's region, annotations and overlays, and any bubble or
 * pop-up shown under root.
 */
#include "shell/map_commands.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "map/map_views.h"
#include "platform/foundation/text_values.h"
#include "platform/maps/kit_map_view.h"
#include "platform/ui/controls.h"
#include "shell/quoting.h"

namespace tracker::shell {

using namespace platform;

namespace {

// A finite decimal number, the whole word.
bool readNumber(const std::string& word, double& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  // strtod must consume the whole word, so "1.5x" fails; "inf" and "nan" parse but are rejected as
  // not finite.
  out = std::strtod(word.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

bool readInt(const std::string& word, int& out) {
  double v = 0;
  // Only whole values within plus or minus 1e6 pass, so the cast to int cannot overflow; "3.0" and
  // "1e2" read as 3 and 100.
  if (!readNumber(word, v) || v != std::floor(v) || std::abs(v) > 1e6) return false;
  out = static_cast<int>(v);
  return true;
}

// Six decimals, e.g. a span of 0.0125 prints as 0.012500.
std::string fixed6(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

// Depth-first, parent before children; a hidden view and all under it are skipped, even a child
// that is not hidden itself.
void visit(View& view, const std::function<void(View&)>& each) {
  if (view.isHidden()) return;
  each(view);
  for (const auto& child : view.subviews()) visit(*child, each);
}

Status usage() {
  return Status::failure("usage: " + std::string(kMapUsage));
}

// On a KitMapView, in and out step its own levels and fail at the last one; on another map they go
// through zoomBy by one. A whole LEVEL is checked against the kit's range or the geo range before
// it is set.
Status zoom(MapView& map, const std::string& how) {
  if (!map.isZoomEnabled()) return Status::failure("map zoom: zooming is off");
  auto* kit = dynamic_cast<KitMapView*>(&map);
  if (how == "in" || how == "out") {
    if (kit) {
      bool moved = how == "in" ? kit->zoomIn() : kit->zoomOut();
      if (!moved) return Status::failure("map zoom: already at the last level");
    } else {
      map.zoomBy(how == "in" ? 1 : -1, true);
    }
    return Status::success();
  }
  int level = 0;
  if (!readInt(how, level)) return Status::failure("map zoom: in, out or a whole level");
  if (kit) {
    if (level < KitMapView::kMinZoomLevel || level > KitMapView::kMaxZoomLevel)
      return Status::failure("map zoom: the map kit's levels are 3 to 19");
    kit->setZoomLevel(level);
    return Status::success();
  }
  if (level < geo::kMinZoom || level > geo::kMaxZoom)
    return Status::failure("map zoom: levels are 0 to 21");
  Camera c = map.camera();
  c.zoom = level;
  map.setCamera(c, true);
  return Status::success();
}

Status tap(MapView& map, Point p) {
  // The point is in the map's own coordinates, origin at its top left; a tap on no annotation, or
  // on one without a view, succeeds and does nothing.
  if (!Rect(0, 0, map.bounds().width(), map.bounds().height()).contains(p))
    return Status::failure("map tap: the point is outside the map");
  // A touch lands on the markers as laid out.
  map.layoutIfNeeded();
  std::shared_ptr<Annotation> hit = map.tapAt(p);
  if (!hit) return Status::success();
  AnnotationView* view = map.viewForAnnotation(hit.get());
  if (!view) return Status::success();
  // The control of the marker under the finger gets the touch (a marker view's own buttons).
  Point inView{p.x - view->frame().x(), p.y - view->frame().y()};
  if (auto* control = dynamic_cast<Control*>(view->hitTest(inView)))
    if (control->isEnabled()) control->sendActionsForControlEvents(TouchUpInside);
  return Status::success();
}

}  // namespace

MapView* findShownMap(View& root) {
  MapView* found = nullptr;
  // After the first match later views are still walked but do not replace it.
  visit(root, [&](View& v) {
    if (!found) found = dynamic_cast<MapView*>(&v);
  });
  return found;
}

// words[0] is the subcommand. Quoting matters only in select, where it chooses a label over a
// number and stops "user" being the keyword.
Status runMapCommand(MapView& map, const std::vector<Word>& words) {
  if (words.empty()) return usage();
  std::vector<std::string> args;
  for (const Word& word : words) args.push_back(word.text);
  const std::string& what = args[0];
  if (what == "pan") {
    double lat = 0, lng = 0;
    if (args.size() != 3 || !readNumber(args[1], lat) || !readNumber(args[2], lng))
      return Status::failure("usage: map pan LAT LNG");
    // Out-of-range coordinates are refused before scrolling is checked, so the range message comes
    // first.
    if (!Coordinate{lat, lng}.isValid())
      return Status::failure("map pan: latitude must be within -90..90 and longitude -180..180");
    if (!map.isScrollEnabled()) return Status::failure("map pan: scrolling is off");
    map.setCenterCoordinate({lat, lng}, true);
    return Status::success();
  }
  if (what == "zoom") {
    if (args.size() != 2) return Status::failure("usage: map zoom in|out|LEVEL");
    return zoom(map, args[1]);
  }
  if (what == "span") {
    double dlat = 0, dlng = 0;
    if (args.size() != 3 || !readNumber(args[1], dlat) || !readNumber(args[2], dlng))
      return Status::failure("usage: map span DLAT DLNG");
    // Both deltas must lie in range; e.g. "map span 0.5 0.5" keeps the current centre and asks for
    // a region 0.5 by 0.5 degrees.
    if (dlat <= 0 || dlng <= 0 || dlat > 180 || dlng > 360)
      return Status::failure("map span: deltas must be above 0 (at most 180 and 360)");
    if (!map.isZoomEnabled()) return Status::failure("map span: zooming is off");
    map.setRegion({map.centerCoordinate(), {dlat, dlng}}, true);
    return Status::success();
  }
  if (what == "select") {
    const Status selectUsage = Status::failure("usage: map select N|\"ID\"|user");
    if (args.size() != 2) return selectUsage;
    // Selecting the user deselects whatever annotation is selected; it fails when no user position
    // is shown.
    if (args[1] == "user" && !words[1].quoted) {
      if (!map.showsUserLocation() || !map.userLocation())
        return Status::failure("map select: the user's position is not shown");
      if (auto selected = map.selectedAnnotation()) map.deselectAnnotation(selected.get(), true);
      return Status::success();
    }
    // A number the dump gives the annotation, or the label the dump quotes.
    std::shared_ptr<Annotation> annotation;
    // A quoted word takes the first annotation whose dump label equals it; an unquoted one must be
    // a whole number id.
    if (words[1].quoted) {
      for (const auto& a : map.annotations())
        if (a->dumpLabel() == args[1]) {
          annotation = a;
          break;
        }
    } else {
      int id = 0;
      if (!readInt(args[1], id)) return selectUsage;
      annotation = map.annotationWithId(id);
    }
    if (!annotation)
      return Status::failure("map select: no annotation " +
                             (words[1].quoted ? "\"" + args[1] + "\"" : args[1]));
    map.selectAnnotation(annotation.get(), true);
    return Status::success();
  }
  if (what == "tap") {
    // Without X Y the tap lands at the map's centre, e.g. (160, 240) on a 320 by 480 map; any word
    // count but 1 or 3 is a usage error.
    Point p{map.bounds().width() / 2, map.bounds().height() / 2};
    if (args.size() == 3) {
      if (!readNumber(args[1], p.x) || !readNumber(args[2], p.y))
        return Status::failure("usage: map tap [X Y]");
    } else if (args.size() != 1) {
      return Status::failure("usage: map tap [X Y]");
    }
    return tap(map, p);
  }
  return usage();
}

// Writes a header line, then an indented line per annotation, per overlay numbered from 1 with its
// first and last point, and per bubble or shown pop-up among root's visible views. A KitMapView
// reports its zoom level, another map its span.
void writeMapDump(const MapView& map, View& root, std::ostream& out) {
  const CoordinateRegion region = map.region();
  out << "map: " << describe(map.kind()) << ", centre " << formatCoordinate(region.center);
  if (auto* kit = dynamic_cast<const KitMapView*>(&map))
    out << ", zoom " << kit->zoomLevel();
  else
    out << ", span " << fixed6(region.span.latitudeDelta) << " x "
        << fixed6(region.span.longitudeDelta);
  out << (map.isSatellite() ? ", satellite" : ", standard");
  if (map.showsUserLocation() && map.userLocation())
    out << ", user " << formatCoordinate(*map.userLocation());
  else
    out << ", user unknown";
  out << "\n";
  map.forEachAnnotation([&](int id, const Annotation& annotation, const AnnotationView* view) {
    out << "  annotation " << id << " " << quote(annotation.dumpLabel()) << " at "
        << formatCoordinate(annotation.coordinate());
    // An annotation without a view is listed as not drawn, with no picture or selection.
    if (!view) {
      out << ", not drawn\n";
      return;
    }
    const std::string picture = view->pictureName();
    out << ", picture " << (picture.empty() ? std::string("(none)") : picture);
    out << (view->isSelected() ? ", selected" : "") << "\n";
  });
  int n = 0;
  for (const auto& overlay : map.overlays()) {
    const auto& points = overlay->coordinates();
    out << "  overlay " << ++n << ": " << points.size() << " points";
    if (!points.empty())
      out << ", " << formatCoordinate(points.front()) << " to " << formatCoordinate(points.back());
    out << "\n";
  }
  visit(root, [&](View& v) {
    if (auto* bubble = dynamic_cast<KYBubbleView*>(&v)) {
      out << "  bubble: " << quote(bubble->titleLabel->text()) << " "
          << quote(bubble->contentLabel->text()) << "\n";
    } else if (auto* marker = dynamic_cast<CustomAnnotationView*>(&v)) {
      if (marker->isPopShown())
        out << "  pop-up: " << quote(marker->uiLabel_popMessage->text()) << "\n";
    }
  });
}

// Appends to out, keeping what it already holds.
void appendMapDump(const MapView& map, View& root, std::string& out) {
  std::ostringstream lines;
  writeMapDump(map, root, lines);
  out += lines.str();
}

}  // namespace tracker::shell
