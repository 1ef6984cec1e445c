#pragma once

#include <memory>

#include "map/device_zone_point_screen.h"
#include "map/kit_map_host.h"
#include "map/map_views.h"

namespace tracker {

// The picker on the map kit: a map made in code inside the container, redrawn on every change
// of the zoom level; the device's pin with its bubble; the kit's location service.
class DeviceZonePointViewController : public KitMapHost<DeviceZonePointScreen> {
 public:
  DeviceZonePointViewController();
  std::string className() const override { return "DeviceZonePointViewController"; }

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  void mapStatusDidChange(platform::MapView& map) override;
  using platform::MapViewDelegate::didUpdateUserLocation;
  // The location service's update.
  void didUpdateUserLocation(const platform::Coordinate& location) override;

  float zoom() const { return zoom_; }

 protected:
  void makeMap() override;
  void centreMap(const platform::Coordinate& at) override;
  void finishSetUp() override;
  void showDevice() override;
  void followDevice() override { centreOnDevice(); }
  void freeMap() override { showDeviceAndUser(); }

 private:
  std::shared_ptr<NBMKPointAnnotation> annotation_;
  float zoom_ = 15;
};

}  // namespace tracker
