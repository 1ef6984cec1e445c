#pragma once

#include <memory>

#include "map/device_tracking_screen.h"
#include "map/map_views.h"
#include "platform/maps/system_map_view.h"

namespace tracker {

// Live tracking on the system map: the marker view with its pop-up, the map's own user location
// and the show-all fit of user and device.
class DeviceTrackingIOSViewController : public DeviceTrackingScreen {
 public:
  DeviceTrackingIOSViewController();
  std::string className() const override { return "DeviceTrackingIOSViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void doZoomIn(platform::Control* sender) override;
  void doZoomOut(platform::Control* sender) override;
  // The region of both positions; nothing while either is unknown.
  void showAll();

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  std::shared_ptr<platform::OverlayView> viewForOverlay(
      platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;
  void regionDidChange(platform::MapView& map, bool animated) override;
  void didUpdateUserLocation(platform::MapView& map, const platform::Coordinate& location) override;

  platform::MapView* map() const override { return mapVIew.get(); }
  bool firstZoom() const { return firstZoom_; }
  const std::shared_ptr<CustomAnnotation>& annotation() const { return annotation_; }

 protected:
  void setUpMap() override;
  void showDevice() override;
  void followUser() override {}
  void followDevice() override;
  void freeMap() override { showAll(); }
  void setSatellite(bool on) override;

 private:
  void centreOn(const platform::Coordinate& at);
  std::shared_ptr<platform::SystemMapView> mapVIew;
  std::shared_ptr<CustomAnnotation> annotation_;
  bool firstZoom_ = true;
};

}  // namespace tracker
