#include "map/device_history_show_ios_view_controller.h"

#include "map/system_map.h"

namespace tracker {

using namespace platform;

void DeviceHistoryShowIOSViewController::declareBindings(Bindings& table) {
  DeviceHistoryShowScreen::declareBindings(table);
  table.outlet("mapView", mapView);
}

void DeviceHistoryShowIOSViewController::attachMap() {
  systemmap::attach(mapView.get(), this);
}

void DeviceHistoryShowIOSViewController::afterTrackLine() {
  if (mapView) mapView->setRegion({mapView->centerCoordinate(), {0.01, 0.01}}, false);
}

void DeviceHistoryShowIOSViewController::detachMap() {
  systemmap::detach(mapView.get());
}

void DeviceHistoryShowIOSViewController::placeMarker(const Coordinate& at, bool first) {
  if (!mapView) return;
  if (first)
    mapView->setCenterCoordinate(at, false);
  else
    mapView->removeAnnotation(annotation_.get());
  annotation_ = CustomAnnotation::initWithCoordinate(at);
  annotation_->annotationId = index_;
  mapView->addAnnotation(annotation_);
}

void DeviceHistoryShowIOSViewController::afterMarker(const Coordinate& at) {
  if (mapView) mapView->setCenterCoordinate(at, false);
}

std::shared_ptr<AnnotationView> DeviceHistoryShowIOSViewController::viewForAnnotation(
    MapView& map, const std::shared_ptr<Annotation>& annotation) {
  auto custom = std::dynamic_pointer_cast<CustomAnnotation>(annotation);
  if (!custom) return nullptr;
  const HistoryPoint* point = pointAt(custom->annotationId);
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

void DeviceHistoryShowIOSViewController::setSatellite(bool on) {
  systemmap::setSatellite(mapView.get(), on);
}

void DeviceHistoryShowIOSViewController::doZoomIn(Control*) {
  systemmap::zoomIn(mapView.get());
}

void DeviceHistoryShowIOSViewController::doZoomOut(Control*) {
  systemmap::zoomOut(mapView.get());
}

}  // namespace tracker
