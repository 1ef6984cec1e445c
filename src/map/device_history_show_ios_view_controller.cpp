/*
 * Adapts the shared playback screen to the system map. Each step replaces the device marker, using
 * the index as its id, and centres the map on the new point. The marker's pop-up is built from the
 * point that the annotation's id names.
 */
#include "map/device_history_show_ios_view_controller.h"

#include "map/system_map.h"
#include "platform/foundation/text_values.h"

namespace tracker {

using namespace platform;

void DeviceHistoryShowIOSViewController::afterTrackLine() {
  // Once the track line is drawn, zooms to a fixed 0.01-degree span around the current centre.
  if (mapView_) mapView_->setRegion({mapView_->centerCoordinate(), {0.01, 0.01}}, false);
}

void DeviceHistoryShowIOSViewController::placeMarker(const Coordinate& at, bool first) {
  if (first && mapView_) mapView_->setCenterCoordinate(at, false);
  replaceDeviceMarker(at, std::to_string(index_));
}

void DeviceHistoryShowIOSViewController::afterMarker(const Coordinate& at) {
  if (mapView_) mapView_->setCenterCoordinate(at, false);
}

std::shared_ptr<AnnotationView> DeviceHistoryShowIOSViewController::viewForAnnotation(
    MapView& map, const std::shared_ptr<Annotation>& annotation) {
  auto custom = std::dynamic_pointer_cast<CustomAnnotation>(annotation);
  if (!custom) return nullptr;
  const HistoryPoint* point = pointAt(integerValue(custom->annotationId));
  // An id outside the list still yields a marker, built from an empty point whose numbers read as
  // 0.
  const HistoryPoint none;
  const HistoryPoint& p = point ? *point : none;
  const std::string name = deviceName();
  return systemmap::openMarkerView(
      map, custom,
      {name, history::calloutTitle(name, p) + "\n" + history::detailsText(p),
       history::markerIcon(p)});
}

std::shared_ptr<OverlayView> DeviceHistoryShowIOSViewController::viewForOverlay(
    MapView&, const std::shared_ptr<Overlay>& overlay) {
  return systemmap::trackLineView(overlay);
}

}  // namespace tracker
