#pragma once

#include <memory>

#include "map/device_zone_point_screen.h"
#include "map/system_map_host.h"

namespace tracker {

// The picker on the system map: the map comes from the screen graph, filling the container;
// `theSpan` is the span of the region the screen last set (as the map adopted it) or took over.
// Every region the screen sets at another span, and every region change whose span differs from
// `theSpan`, redraws the circle.
class DeviceZonePointIOSViewController : public SystemMapHost<DeviceZonePointScreen> {
 public:
  DeviceZonePointIOSViewController();
  std::string className() const override { return "DeviceZonePointIOSViewController"; }

  // The region of both positions; nothing while either is unknown.
  void showAll() { showDeviceAndUser(); }

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  void regionDidChange(platform::MapView& map, bool animated) override;
  void didUpdateUserLocation(platform::MapView&, const platform::Coordinate& location) override {
    userMoved(location);
  }

 protected:
  void makeMap() override {}
  void centreMap(const platform::Coordinate& at) override;
  void finishSetUp() override;
  void showDevice() override { replaceDeviceMarker(locationCar_); }
  void followDevice() override { centreOnDevice(); }
  void freeMap() override { showAll(); }
  // Sets the region and keeps its span, as the map took it, in `theSpan`; redraws the circle when
  // the span changed.
  void setRegion(const platform::CoordinateRegion& region, bool animated) override;

 private:
  static bool spanDiffers(const platform::CoordinateSpan& a, const platform::CoordinateSpan& b);
  platform::CoordinateSpan theSpan_{0.01, 0.01};
};

}  // namespace tracker
