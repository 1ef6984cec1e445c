#pragma once

#include <memory>

#include "platform/foundation/result.h"
#include "platform/maps/map_view.h"

namespace platform {

// The map kit's map view: zoom levels 3..19 (its camera stays within them), map types 1 standard
// and 2 satellite, the appearance calls it wants from its screen, the scale bar and
// zoom-on-double-tap flags, and the user's location as its location service hands it over
// (updateLocationData). Besides the region change it reports a map-status change after every move.
class KitMapView : public MapView {
 public:
  static constexpr int kMinZoomLevel = 3;
  static constexpr int kMaxZoomLevel = 19;
  static constexpr int kStandard = 1;
  static constexpr int kSatellite = 2;

  // Makes a map view; fails (as the kit may) while the failure switch is set.
  [[nodiscard]] static Result<std::shared_ptr<KitMapView>> create(const Rect& frame);
  // The next `count` creations fail (tests).
  static void failNextCreations(int count);

  explicit KitMapView(const Rect& frame);
  std::string className() const override { return "KitMapView"; }

  // The camera's zoom rounded and clamped to 3..19.
  int zoomLevel() const;
  void setZoomLevel(int level);
  bool zoomIn();
  bool zoomOut();
  int mapType() const { return isSatellite() ? kSatellite : kStandard; }
  // 1 or 2; any other value is ignored.
  void setMapType(int type);

  // The screen tells the kit when the map appears and disappears; the stand-in keeps nothing.
  void viewWillAppear() {}
  void viewWillDisappear() {}
  bool zoomEnabledWithTap = true;

  // The position the location service reported, shown as the user's dot.
  void updateLocationData(const Coordinate& c) { showUserLocationAt(c); }

 protected:
  std::shared_ptr<AnnotationView> defaultView(const std::shared_ptr<Annotation>& a) override;
};

}  // namespace platform
