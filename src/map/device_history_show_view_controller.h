#pragma once

#include <memory>

#include "map/device_history_show_screen.h"
#include "map/kit_map_host.h"

namespace tracker {

// The playback on the map kit: a new pin picture a step, the callout above it, and the map
// re-centred only when the point leaves the middle of the view.
class DeviceHistoryShowViewController : public KitMapHost<DeviceHistoryShowScreen> {
 public:
  std::string className() const override { return "DeviceHistoryShowViewController"; }

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  std::shared_ptr<platform::OverlayView> viewForOverlay(
      platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;
  void didSelectAnnotationView(platform::MapView& map, platform::AnnotationView& view) override;

  const std::shared_ptr<NBMKPointAnnotation>& annotation() const { return annotation_; }
  // Centres the callout above the pin it belongs to.
  void changeBubblePosition() override;

 protected:
  void setUpMap() override;
  void placeMarker(const platform::Coordinate& at, bool first) override;
  void afterMarker(const platform::Coordinate& at) override;
  bool hasMarker() const override { return annotation_ != nullptr; }

 private:
  // Puts the callout beside `pin`, fills it with the texts of point `index` and shows it.
  void showCallout(platform::AnnotationView& pin, long long index);
  std::shared_ptr<NBMKPointAnnotation> annotation_;
  std::weak_ptr<platform::AnnotationView> newAnnotation_;
};

}  // namespace tracker
