/*
 * Makes the map-kit variant of MapView. A process-wide countdown makes create fail a set number of
 * times. The constructor narrows the zoom range and starts at zoom 12. The integer zoom calls
 * round and clamp the base camera's fractional zoom, and they move the map through setCamera, so
 * they queue the same region events as any other move.
 */
#include "platform/maps/kit_map_view.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/log.h"

namespace platform {

namespace {
// A function-local static, so the counter exists on first use; create takes one from it for each
// creation it refuses.
int& failuresLeft() {
  static int left = 0;
  return left;
}
}  // namespace

Result<std::shared_ptr<KitMapView>> KitMapView::create(const Rect& frame) {
  if (failuresLeft() > 0) {
    --failuresLeft();
    return Result<std::shared_ptr<KitMapView>>::failure("map kit: the map view could not be made");
  }
  return std::make_shared<KitMapView>(frame);
}

void KitMapView::failNextCreations(int count) {
  // A negative count becomes zero, which cancels any failures still pending.
  failuresLeft() = std::max(0, count);
}

KitMapView::KitMapView(const Rect& frame) : MapView(MapKind::MapKit, frame) {
  setZoomRange(kMinZoomLevel, kMaxZoomLevel);
  Camera c = camera();
  c.zoom = 12;
  // The view is not yet owned by a shared pointer here, so the region event this move would queue
  // is skipped.
  setCamera(c, false);
}

int KitMapView::zoomLevel() const {
  // lround rounds halves away from zero, so a camera zoom of 12.5 reads as level 13.
  return std::clamp(static_cast<int>(std::lround(camera().zoom)), kMinZoomLevel, kMaxZoomLevel);
}

void KitMapView::setZoomLevel(int level) {
  Camera c = camera();
  c.zoom = std::clamp(level, kMinZoomLevel, kMaxZoomLevel);
  setCamera(c, false);
}

bool KitMapView::zoomIn() {
  if (zoomLevel() >= kMaxZoomLevel) return false;
  setZoomLevel(zoomLevel() + 1);
  return true;
}

bool KitMapView::zoomOut() {
  if (zoomLevel() <= kMinZoomLevel) return false;
  setZoomLevel(zoomLevel() - 1);
  return true;
}

void KitMapView::setMapType(int type) {
  if (type == kStandard || type == kSatellite) setSatellite(type == kSatellite);
}

std::shared_ptr<AnnotationView> KitMapView::defaultView(const std::shared_ptr<Annotation>& a) {
  return std::make_shared<PinAnnotationView>(a, "");
}

}  // namespace platform
