#pragma once

#include <memory>

#include "map/device_tracking_screen.h"
#include "map/map_views.h"
#include "platform/maps/kit_location_service.h"
#include "platform/maps/kit_map_view.h"

namespace platform {
class Timer;
}

namespace tracker {

// Live tracking on the map kit: the marker picture with its centre offset, the bubble above it,
// the kit's location service and the navigation hand-off.
class DeviceTrackingViewController : public DeviceTrackingScreen,
                                     public platform::KitLocationServiceDelegate {
 public:
  DeviceTrackingViewController();
  ~DeviceTrackingViewController() override;
  std::string className() const override { return "DeviceTrackingViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void doZoomIn(platform::Control* sender) override;
  void doZoomOut(platform::Control* sender) override;
  void doNavi(platform::Control* sender);

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  std::shared_ptr<platform::OverlayView> viewForOverlay(
      platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;
  void regionDidChange(platform::MapView& map, bool animated) override;
  void mapStatusDidChange(platform::MapView& map) override;
  using platform::MapViewDelegate::didUpdateUserLocation;
  // The location service's update.
  void didUpdateUserLocation(const platform::Coordinate& location) override;

  platform::MapView* map() const override { return mapView_.get(); }
  const std::shared_ptr<KYBubbleView>& bubbleView() const { return bubbleView_; }
  int offsetY() const { return offsetY_; }
  // Lays the bubble out and shows it (YES), or hides it (NO).
  void showBubble(bool show);
  void changeBubblePosition();

 protected:
  void setUpMap() override;
  void showDevice() override;
  void followUser() override;
  void followDevice() override;
  void freeMap() override;
  void afterFollowTap() override;
  void setSatellite(bool on) override;

 private:
  std::shared_ptr<platform::View> uiVIew_Map;
  std::shared_ptr<platform::KitMapView> mapView_;
  std::unique_ptr<platform::KitLocationService> locService_;
  std::shared_ptr<KYBubbleView> bubbleView_;
  std::shared_ptr<NBMKPointAnnotation> annotation_;
  std::weak_ptr<platform::AnnotationView> selectedAV_;
  int offsetY_ = 0;
  std::shared_ptr<platform::Timer> timerMove_;
};

}  // namespace tracker
