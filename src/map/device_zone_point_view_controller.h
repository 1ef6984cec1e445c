#pragma once

#include <memory>

#include "map/device_zone_point_screen.h"
#include "map/map_views.h"
#include "platform/maps/kit_location_service.h"
#include "platform/maps/kit_map_view.h"

namespace tracker {

// The picker on the map kit: a map made in code inside the container, redrawn on every change
// of the zoom level; the device's pin with its bubble; the kit's location service.
class DeviceZonePointViewController : public DeviceZonePointScreen,
                                      public platform::KitLocationServiceDelegate {
 public:
  DeviceZonePointViewController();
  ~DeviceZonePointViewController() override;
  std::string className() const override { return "DeviceZonePointViewController"; }
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void doZoomIn(platform::Control* sender) override;
  void doZoomOut(platform::Control* sender) override;

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  void regionDidChange(platform::MapView& map, bool animated) override;
  void mapStatusDidChange(platform::MapView& map) override;
  using platform::MapViewDelegate::didUpdateUserLocation;
  // The location service's update.
  void didUpdateUserLocation(const platform::Coordinate& location) override;

  platform::MapView* map() const override { return mapView_.get(); }
  float zoom() const { return zoom_; }
  const std::shared_ptr<KYBubbleView>& bubbleView() const { return bubbleView_; }
  void changeBubblePosition();

 protected:
  void makeMap() override;
  void centreMap(const platform::Coordinate& at) override;
  void finishSetUp() override;
  void showDevice() override;
  void followDevice() override;
  void freeMap() override;

 private:
  std::shared_ptr<platform::KitMapView> mapView_;
  std::unique_ptr<platform::KitLocationService> locService_;
  std::shared_ptr<KYBubbleView> bubbleView_;
  std::shared_ptr<NBMKPointAnnotation> annotation_;
  std::weak_ptr<platform::AnnotationView> selectedAV_;
  int offsetY_ = 0;
  float zoom_ = 15;
};

}  // namespace tracker
