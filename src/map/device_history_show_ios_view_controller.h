#pragma once

#include <memory>

#include "map/device_history_show_screen.h"
#include "map/map_views.h"
#include "platform/maps/system_map_view.h"

namespace tracker {

// The playback on the system map: the marker view with its pop-up, and the map centred on the
// point at every step.
class DeviceHistoryShowIOSViewController : public DeviceHistoryShowScreen {
 public:
  std::string className() const override { return "DeviceHistoryShowIOSViewController"; }
  void declareBindings(platform::Bindings& table) override;

  void doZoomIn(platform::Control* sender) override;
  void doZoomOut(platform::Control* sender) override;

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  std::shared_ptr<platform::OverlayView> viewForOverlay(
      platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;

  platform::MapView* map() const override { return mapView.get(); }
  const std::shared_ptr<CustomAnnotation>& annotation() const { return annotation_; }

 protected:
  void setUpMap() override {}
  void attachMap() override;
  void afterTrackLine() override;
  void detachMap() override;
  void placeMarker(const platform::Coordinate& at, bool first) override;
  void afterMarker(const platform::Coordinate& at) override;
  bool hasMarker() const override { return annotation_ != nullptr; }
  void setSatellite(bool on) override;

 private:
  std::shared_ptr<platform::SystemMapView> mapView;
  std::shared_ptr<CustomAnnotation> annotation_;
};

}  // namespace tracker
