#pragma once

#include <memory>

#include "map/device_history_show_screen.h"
#include "map/map_views.h"
#include "platform/maps/kit_map_view.h"

namespace tracker {

// The playback on the map kit: a new pin picture a step, the callout above it, and the map
// re-centred only when the point leaves the middle of the view.
class DeviceHistoryShowViewController : public DeviceHistoryShowScreen {
 public:
  std::string className() const override { return "DeviceHistoryShowViewController"; }

  void doZoomIn(platform::Control* sender) override;
  void doZoomOut(platform::Control* sender) override;

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  std::shared_ptr<platform::OverlayView> viewForOverlay(
      platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;
  void regionDidChange(platform::MapView& map, bool animated) override;
  void mapStatusDidChange(platform::MapView& map) override;
  void didSelectAnnotationView(platform::MapView& map, platform::AnnotationView& view) override;

  platform::MapView* map() const override { return mapView_.get(); }
  const std::shared_ptr<KYBubbleView>& bubbleView() const { return bubbleView_; }
  const std::shared_ptr<NBMKPointAnnotation>& annotation() const { return annotation_; }
  // Centres the callout above the pin it belongs to.
  void changeBubblePosition();

 protected:
  void setUpMap() override;
  void attachMap() override;
  void detachMap() override;
  void placeMarker(const platform::Coordinate& at, bool first) override;
  void afterMarker(const platform::Coordinate& at) override;
  bool hasMarker() const override { return annotation_ != nullptr; }
  void setSatellite(bool on) override;

 private:
  // Puts the callout beside `pin`, fills it with the texts of point `index` and shows it.
  void showCallout(platform::AnnotationView& pin, long long index);
  std::shared_ptr<platform::KitMapView> mapView_;
  std::shared_ptr<KYBubbleView> bubbleView_;
  std::shared_ptr<NBMKPointAnnotation> annotation_;
  std::weak_ptr<platform::AnnotationView> newAnnotation_;
  std::weak_ptr<platform::AnnotationView> selectedAV_;
};

}  // namespace tracker
