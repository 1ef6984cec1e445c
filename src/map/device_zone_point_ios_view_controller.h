#pragma once

#include <memory>

#include "map/device_zone_point_screen.h"
#include "map/map_views.h"
#include "platform/maps/system_map_view.h"

namespace tracker {

// The picker on the system map: the map comes from the screen graph, filling the container;
// `theSpan` is the span of the region the screen last set (as the map adopted it) or took over.
// Every region the screen sets at another span, and every region change whose span differs from
// `theSpan`, redraws the circle.
class DeviceZonePointIOSViewController : public DeviceZonePointScreen {
 public:
  DeviceZonePointIOSViewController();
  std::string className() const override { return "DeviceZonePointIOSViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void doZoomIn(platform::Control* sender) override;
  void doZoomOut(platform::Control* sender) override;
  // The region of both positions; nothing while either is unknown.
  void showAll();

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  void regionDidChange(platform::MapView& map, bool animated) override;
  void didUpdateUserLocation(platform::MapView& map, const platform::Coordinate& location) override;

  platform::MapView* map() const override { return mapView.get(); }
  const platform::CoordinateSpan& theSpan() const { return theSpan_; }

 protected:
  void makeMap() override {}
  void centreMap(const platform::Coordinate& at) override;
  void finishSetUp() override;
  void showDevice() override;
  void followDevice() override;
  void freeMap() override { showAll(); }

 private:
  // Sets the region and keeps its span, as the map took it, in `theSpan`; redraws the circle when
  // the span changed.
  void setRegion(const platform::CoordinateRegion& region, bool animated);
  static bool spanDiffers(const platform::CoordinateSpan& a, const platform::CoordinateSpan& b);
  std::shared_ptr<platform::SystemMapView> mapView;
  std::shared_ptr<CustomAnnotation> annotation_;
  platform::CoordinateSpan theSpan_{0.01, 0.01};
};

}  // namespace tracker
