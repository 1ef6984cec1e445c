/*
 * Shows a system-kind map that, while the user's location is shown, follows the shared location
 * feed and moves the user marker to each position it reports.
 */
#include "platform/maps/system_map_view.h"

namespace platform {

SystemMapView::SystemMapView(const Rect& frame) : MapView(MapKind::SystemMap, frame) {}

SystemMapView::~SystemMapView() {
  LocationFeed::shared().removeListener(this);
}

void SystemMapView::setShowsUserLocation(bool on) {
  if (on == showsUserLocation()) return;
  MapView::setShowsUserLocation(on);
  LocationFeed& feed = LocationFeed::shared();
  feed.removeListener(this);
  if (!on) return;
  // The listener captures only a weak pointer, so a position delivered after the view is gone does
  // nothing.
  std::weak_ptr<Object> weak = weak_from_this();
  feed.addListener(this, [weak](const Coordinate& c) {
    if (auto strong = weak.lock()) static_cast<SystemMapView&>(*strong).showUserLocationAt(c);
  });
  if (feed.position()) showUserLocationAt(*feed.position());
}

std::shared_ptr<AnnotationView> SystemMapView::defaultView(const std::shared_ptr<Annotation>& a) {
  return std::make_shared<PinAnnotationView>(a, "");
}

}  // namespace platform
