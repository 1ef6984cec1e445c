#pragma once

#include <memory>

#include "map/device_history_show_screen.h"
#include "map/system_map_host.h"

namespace tracker {

// The playback on the system map: the marker view with its pop-up, and the map centred on the
// point at every step.
class DeviceHistoryShowIOSViewController : public SystemMapHost<DeviceHistoryShowScreen> {
 public:
  DeviceHistoryShowIOSViewController() : SystemMapHost("mapView") {}
  std::string className() const override { return "DeviceHistoryShowIOSViewController"; }

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  std::shared_ptr<platform::OverlayView> viewForOverlay(
      platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;

 protected:
  void setUpMap() override {}
  void afterTrackLine() override;
  void placeMarker(const platform::Coordinate& at, bool first) override;
  void afterMarker(const platform::Coordinate& at) override;
  bool hasMarker() const override { return annotation_ != nullptr; }
};

}  // namespace tracker
