#include "map/device_tracking_ios_view_controller.h"

#include <algorithm>
#include <cmath>

#include "map/system_map.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

DeviceTrackingIOSViewController::DeviceTrackingIOSViewController()
    : DeviceTrackingScreen(MapBackend::SystemMap) {}

void DeviceTrackingIOSViewController::declareBindings(Bindings& table) {
  DeviceTrackingScreen::declareBindings(table);
  table.outlet("mapVIew", mapVIew);
}

void DeviceTrackingIOSViewController::setUpMap() {
  firstZoom_ = true;
  if (!mapVIew) return;
  mapVIew->setZoomEnabled(true);
  mapVIew->setScrollEnabled(true);
}

void DeviceTrackingIOSViewController::viewWillAppear(bool animated) {
  DeviceTrackingScreen::viewWillAppear(animated);
  systemmap::attach(mapVIew.get(), this);
}

void DeviceTrackingIOSViewController::viewWillDisappear(bool animated) {
  DeviceTrackingScreen::viewWillDisappear(animated);
  if (mapVIew) mapVIew->setShowsUserLocation(false);
}

void DeviceTrackingIOSViewController::centreOn(const Coordinate& at) {
  mapVIew->setRegion({at, mapVIew->region().span}, false);
}

void DeviceTrackingIOSViewController::showDevice() {
  if (mapVIew) {
    if (fistLoad_ || trackingType_ == 2) {
      centreOn(locationCar_);
      if (firstZoom_ && isLocationPerson_) {
        firstZoom_ = false;
        showAll();
      }
    }
    if (annotation_) mapVIew->removeAnnotation(annotation_.get());
    annotation_ = CustomAnnotation::initWithCoordinate(locationCar_);
    mapVIew->addAnnotation(annotation_);
  }
  refresh_.loadAddress(locationCar_, MapBackend::SystemMap, self());
}

std::shared_ptr<AnnotationView> DeviceTrackingIOSViewController::viewForAnnotation(
    MapView& map, const std::shared_ptr<Annotation>& annotation) {
  auto custom = std::dynamic_pointer_cast<CustomAnnotation>(annotation);
  if (!custom) return nullptr;
  return systemmap::openMarkerView(
      map, custom,
      {prefs::readText(keys::kSelectedDeviceName).value_or(""),
       locationSourceText(device_["isGPS"].integer()) + " " + status().text + "\n" +
           positionDetailsText(device_, RecordForm::Tracking),
       markerIcon()});
}

std::shared_ptr<OverlayView> DeviceTrackingIOSViewController::viewForOverlay(
    MapView&, const std::shared_ptr<Overlay>& overlay) {
  return systemmap::trackLineView(overlay);
}

void DeviceTrackingIOSViewController::didUpdateUserLocation(MapView&, const Coordinate& location) {
  userMoved(location);
  if (firstZoom_ && isLocationCar_) {
    firstZoom_ = false;
    showAll();
  }
}

void DeviceTrackingIOSViewController::regionDidChange(MapView&, bool) {
  if (!mapVIew) return;
  if (auto back = heldCentre(mapVIew->centerCoordinate(), trackingType_, locationCar_,
                             isLocationPerson_, locationPerson_))
    centreOn(*back);
}

void DeviceTrackingIOSViewController::followDevice() {
  if (!mapVIew) return;
  centreOn(locationCar_);
  if (annotation_)
    if (AnnotationView* view = mapVIew->viewForAnnotation(annotation_.get()))
      view->setSelected(true);
}

void DeviceTrackingIOSViewController::showAll() {
  if (!mapVIew) return;
  if (auto region = systemmap::regionShowingBoth(locationCar_, isLocationCar_, locationPerson_,
                                                 isLocationPerson_))
    mapVIew->setRegion(*region, true);
}

void DeviceTrackingIOSViewController::doZoomIn(Control*) {
  systemmap::zoomIn(mapVIew.get());
}

void DeviceTrackingIOSViewController::doZoomOut(Control*) {
  systemmap::zoomOut(mapVIew.get());
}

void DeviceTrackingIOSViewController::setSatellite(bool on) {
  systemmap::setSatellite(mapVIew.get(), on);
}

}  // namespace tracker
