/*
 * Drives live tracking on the system map. showDevice centres on the device on the first reply or
 * when trackingType_ is 2, swaps the device marker and loads its address. The map's callbacks feed
 * in the user's position and move the view back to a held centre. firstZoom_ lets the show-all fit
 * run once per setUpMap, taken by whichever of showDevice and didUpdateUserLocation first finds
 * the other position known.
 */
#include "map/device_tracking_ios_view_controller.h"

#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

DeviceTrackingIOSViewController::DeviceTrackingIOSViewController()
    : SystemMapHost("mapVIew", MapBackend::SystemMap) {}

void DeviceTrackingIOSViewController::setUpMap() {
  firstZoom_ = true;
  if (!mapView_) return;
  mapView_->setZoomEnabled(true);
  mapView_->setScrollEnabled(true);
}

void DeviceTrackingIOSViewController::detachMap() {
  if (mapView_) mapView_->setShowsUserLocation(false);
}

void DeviceTrackingIOSViewController::showDevice() {
  if (mapView_ && (fistLoad_ || trackingType_ == 2)) {
    centreOn(locationCar_);
    if (firstZoom_ && isLocationPerson_) {
      firstZoom_ = false;
      showAll();
    }
  }
  replaceDeviceMarker(locationCar_);
  refresh_.loadAddress(locationCar_, MapBackend::SystemMap, self());
}

std::shared_ptr<AnnotationView> DeviceTrackingIOSViewController::viewForAnnotation(
    MapView& map, const std::shared_ptr<Annotation>& annotation) {
  return systemmap::customMarkerView(
      map, annotation,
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

// Re-centres on the point heldCentre returns, if any, for the current follow mode and the known
// positions.
void DeviceTrackingIOSViewController::regionDidChange(MapView&, bool) {
  if (!mapView_) return;
  if (auto back = heldCentre(mapView_->centerCoordinate(), trackingType_, isLocationCar_,
                             locationCar_, isLocationPerson_, locationPerson_))
    centreOn(*back);
}

}  // namespace tracker
