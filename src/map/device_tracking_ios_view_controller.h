#pragma once

#include <memory>

#include "map/device_tracking_screen.h"
#include "map/system_map_host.h"

namespace tracker {

// Live tracking on the system map: the marker view with its pop-up, the map's own user location
// and the show-all fit of user and device. The map keeps this screen as its delegate while the
// screen is hidden.
class DeviceTrackingIOSViewController : public SystemMapHost<DeviceTrackingScreen> {
 public:
  DeviceTrackingIOSViewController();
  std::string className() const override { return "DeviceTrackingIOSViewController"; }

  // The region of both positions; nothing while either is unknown.
  void showAll() { showDeviceAndUser(); }

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  std::shared_ptr<platform::OverlayView> viewForOverlay(
      platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;
  void regionDidChange(platform::MapView& map, bool animated) override;
  void didUpdateUserLocation(platform::MapView& map, const platform::Coordinate& location) override;

  bool firstZoom() const { return firstZoom_; }

 protected:
  void setUpMap() override;
  void detachMap() override;
  void showDevice() override;
  void followUser() override {}
  void followDevice() override { centreOnDevice(); }
  void freeMap() override { showAll(); }

 private:
  bool firstZoom_ = true;
};

}  // namespace tracker
