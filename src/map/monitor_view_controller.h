#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "map/kit_map_host.h"
#include "map/map_views.h"
#include "map/monitor_screen.h"

namespace tracker {

// The monitor on the map kit: point annotations with the device id as subtitle, marker views
// with the name box tagged by the id, the bubble above the followed device and the kit's
// location service.
class MonitorViewController : public KitMapHost<MonitorScreen> {
 public:
  MonitorViewController();
  std::string className() const override { return "MonitorViewController"; }
  void declareBindings(platform::Bindings& table) override;

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  std::shared_ptr<platform::OverlayView> viewForOverlay(
      platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;
  void didSelectAnnotationView(platform::MapView& map, platform::AnnotationView& view) override;
  void mapStatusDidChange(platform::MapView&) override { holdCentre(); }
  using platform::MapViewDelegate::didUpdateUserLocation;
  // The location service's update.
  void didUpdateUserLocation(const platform::Coordinate& location) override;

  // The marker annotation of a device id, or nullptr.
  platform::PointAnnotation* annotationOf(const std::string& id) const;

  void showDevicePop();
  void changeBubblePosition() override;
  // Back to the free map, without show-all (the bubble's button, a tap on a view without a
  // device).
  void tochPop();

 protected:
  void setUpMap() override;
  void placeMarkers(const std::vector<Device*>& devices) override;
  void afterMarkers(bool) override { showDevicePop(); }
  void closeDevicePop() override { showBubble(false); }
  void showStep() override;
  void fitRegion(const platform::CoordinateRegion& region) override;
  void afterFollowTap() override { startTimerMove(); }
  platform::AnnotationView* followedView() const override;
  platform::AnnotationView* bubbleMarker() const override { return followedView(); }

 private:
  void startTimerMove();
  std::shared_ptr<platform::View> uiView_Map;
};

}  // namespace tracker
