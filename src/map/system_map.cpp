/*
 * Helpers for screens built on the system map: zoom steps, a region framing device and user,
 * attaching and detaching the map around appearance, and the marker and track-line views the map
 * asks for. Each is a free function over the map it is given and keeps no state. The null-map
 * checks let callers pass an outlet that was never bound.
 */
#include "map/system_map.h"

#include <algorithm>
#include <cmath>

#include "map/marker_rules.h"
#include "widgets/screen_chrome.h"

namespace tracker::systemmap {

using namespace platform;

CoordinateRegion zoomedIn(const CoordinateRegion& region) {
  return {region.center, systemZoomIn(region.span)};
}

// systemZoomOut gives nothing past its limit; then no region is made and the caller leaves the map
// as it is.
std::optional<CoordinateRegion> zoomedOut(const CoordinateRegion& region) {
  auto span = systemZoomOut(region.span);
  if (!span) return std::nullopt;
  return CoordinateRegion{region.center, *span};
}

void setSatellite(SystemMapView* map, bool on) {
  if (map) map->setMapType(on ? SystemMapType::Satellite : SystemMapType::Standard);
}

std::optional<CoordinateRegion> regionShowingBoth(const Coordinate& car, bool hasCar,
                                                  const Coordinate& person, bool hasPerson) {
  // A zero latitude or longitude counts as unknown, so a position on the equator or the prime
  // meridian is not framed either.
  auto usable = [](const Coordinate& c) { return c.latitude != 0 && c.longitude != 0; };
  if (!hasCar || !hasPerson || !usable(car) || !usable(person)) return std::nullopt;
  CoordinateRegion region;
  region.center = {(car.latitude + person.latitude) / 2, (car.longitude + person.longitude) / 2};
  // E.g. car (30, 120) and person (31, 121): centre (30.5, 120.5), spans 1.5 and 1.5; the caps
  // keep a distant pair within 30 and 180 degrees.
  region.span = {std::min(std::abs(car.latitude - person.latitude) * 1.5, 30.0),
                 std::min(std::abs(car.longitude - person.longitude) * 1.5, 180.0)};
  return region;
}

void attach(SystemMapView* map, MapViewDelegate* delegate) {
  if (!map) return;
  map->setDelegate(delegate);
  // Turned off and then on again so the dot is shown afresh, with tracking set to none in between.
  map->setShowsUserLocation(false);
  map->setUserTrackingMode(UserTrackingMode::None);
  map->setShowsUserLocation(true);
}

void detach(SystemMapView* map) {
  if (!map) return;
  map->setShowsUserLocation(false);
  map->setDelegate(nullptr);
}

std::shared_ptr<CustomAnnotationView> openMarkerView(
    MapView& map, const std::shared_ptr<CustomAnnotation>& annotation, MarkerTexts texts) {
  auto view = std::dynamic_pointer_cast<CustomAnnotationView>(
      map.dequeueReusableAnnotationView("CustomAnnotation"));
  // The identifier must match the one the dequeue asks for, or no view is ever reused.
  if (!view) view = CustomAnnotationView::initWithAnnotation(annotation, "CustomAnnotation");
  view->setAnnotation(annotation);
  view->coordinate = annotation->coordinate();
  view->isShowPOP = true;
  view->setSelected(true);
  view->name = std::move(texts.name);
  view->popMessage = std::move(texts.popMessage);
  view->icon = std::move(texts.icon);
  view->setNeedsDisplay();
  annotation->annotationView = view;
  return view;
}

std::shared_ptr<AnnotationView> customMarkerView(MapView& map,
                                                 const std::shared_ptr<Annotation>& annotation,
                                                 MarkerTexts texts) {
  auto custom = std::dynamic_pointer_cast<CustomAnnotation>(annotation);
  if (!custom) return nullptr;
  return openMarkerView(map, custom, std::move(texts));
}

std::shared_ptr<PolylineView> trackLineView(const std::shared_ptr<Overlay>& overlay) {
  auto line = std::make_shared<PolylineView>(overlay);
  line->strokeColor = chrome::greenColor();
  line->fillColor = Color::blueColor();
  line->lineWidth = 3.0;
  return line;
}

}  // namespace tracker::systemmap
