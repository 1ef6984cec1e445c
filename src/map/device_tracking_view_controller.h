#pragma once

#include <memory>

#include "map/device_tracking_screen.h"
#include "map/kit_map_host.h"
#include "map/map_views.h"

namespace tracker {

// Live tracking on the map kit: the marker picture with its centre offset, the bubble above it,
// the kit's location service and the navigation hand-off.
class DeviceTrackingViewController : public KitMapHost<DeviceTrackingScreen> {
 public:
  DeviceTrackingViewController();
  std::string className() const override { return "DeviceTrackingViewController"; }
  void declareBindings(platform::Bindings& table) override;

  void doNavi(platform::Control* sender);

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  std::shared_ptr<platform::OverlayView> viewForOverlay(
      platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;
  void mapStatusDidChange(platform::MapView&) override { holdCentre(); }
  using platform::MapViewDelegate::didUpdateUserLocation;
  // The location service's update.
  void didUpdateUserLocation(const platform::Coordinate& location) override;

 protected:
  void setUpMap() override;
  void showDevice() override;
  void followUser() override {}
  void followDevice() override { centreOnDevice(); }
  void freeMap() override { showDeviceAndUser(); }
  void afterFollowTap() override { placeBubbleSoon(); }

 private:
  std::shared_ptr<platform::View> uiVIew_Map;
  std::shared_ptr<NBMKPointAnnotation> annotation_;
};

}  // namespace tracker
