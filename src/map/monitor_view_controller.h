#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "map/map_views.h"
#include "map/monitor_screen.h"
#include "platform/maps/kit_location_service.h"
#include "platform/maps/kit_map_view.h"

namespace platform {
class Timer;
}

namespace tracker {

// The monitor on the map kit: point annotations with the device id as subtitle, marker views
// with the name box tagged by the id, the bubble above the followed device and the kit's
// location service.
class MonitorViewController : public MonitorScreen, public platform::KitLocationServiceDelegate {
 public:
  MonitorViewController();
  ~MonitorViewController() override;
  std::string className() const override { return "MonitorViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void doZoomIn(platform::Control* sender) override;
  void doZoomOut(platform::Control* sender) override;

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  std::shared_ptr<platform::OverlayView> viewForOverlay(
      platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;
  void didSelectAnnotationView(platform::MapView& map, platform::AnnotationView& view) override;
  void regionDidChange(platform::MapView& map, bool animated) override;
  void mapStatusDidChange(platform::MapView& map) override;
  using platform::MapViewDelegate::didUpdateUserLocation;
  // The location service's update.
  void didUpdateUserLocation(const platform::Coordinate& location) override;

  platform::MapView* map() const override { return mapView_.get(); }
  const std::shared_ptr<KYBubbleView>& bubbleView() const { return bubbleView_; }
  int offsetY() const { return offsetY_; }
  // The marker annotation of a device id, or nullptr.
  platform::PointAnnotation* annotationOf(const std::string& id) const;

  void showDevicePop();
  void showBubble(bool show);
  void changeBubblePosition();
  // Back to the free map, without show-all (the bubble's button, a tap on a view without a
  // device).
  void tochPop();

 protected:
  void setUpMap() override;
  void replaceMarkers(const std::vector<Device*>& devices) override;
  void afterMarkers(bool moved) override;
  void closeDevicePop() override;
  void showStep() override;
  void fitRegion(const platform::CoordinateRegion& region) override;
  void afterFollowTap() override;
  void setSatellite(bool on) override;
  platform::AnnotationView* followedView() const override;

 private:
  void startTimerMove();
  std::shared_ptr<platform::View> uiView_Map;
  std::shared_ptr<platform::KitMapView> mapView_;
  std::unique_ptr<platform::KitLocationService> locService_;
  std::shared_ptr<KYBubbleView> bubbleView_;
  int offsetY_ = 0;
  std::shared_ptr<platform::Timer> timerMove_;
};

}  // namespace tracker
