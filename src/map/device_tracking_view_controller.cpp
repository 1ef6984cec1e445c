/*
 * Drives live tracking on the map kit. setUpMap builds the kit map inside uiVIew_Map. showDevice
 * loads the address, centres on the first reply or when trackingType_ is 2, moves annotation_ and
 * opens the bubble with the device's name, location source, status and details. The location
 * service feeds didUpdateUserLocation, and doNavi hands the device position to an outside
 * navigation app.
 */
#include "map/device_tracking_view_controller.h"

#include "map/kit_map.h"
#include "platform/foundation/log.h"
#include "platform/maps/navigation_launcher.h"
#include "service/deployment.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

DeviceTrackingViewController::DeviceTrackingViewController() : KitMapHost(MapBackend::MapKit) {}

void DeviceTrackingViewController::declareBindings(Bindings& table) {
  KitMapHost::declareBindings(table);
  table.outlet("uiVIew_Map", uiVIew_Map);
  table.action("doNavi:", this, &DeviceTrackingViewController::doNavi);
}

void DeviceTrackingViewController::setUpMap() {
  makeKitMap(uiVIew_Map.get(), 15, "tracking", true);
}

void DeviceTrackingViewController::showDevice() {
  // The address is requested before the map check, so it updates even when no map was made.
  refresh_.loadAddress(locationCar_, MapBackend::MapKit, self());
  if (!mapView_) return;
  if (fistLoad_ || trackingType_ == 2) mapView_->setCenterCoordinate(locationCar_, false);
  kitmap::moveDeviceMarker(mapView_.get(), annotation_, locationCar_);
  const std::string name = prefs::readText(keys::kSelectedDeviceName).value_or("");
  openBubble(name + "  " + locationSourceText(device_["isGPS"].integer()) + " " + status().text,
             positionDetailsText(device_, RecordForm::Tracking));
}

std::shared_ptr<AnnotationView> DeviceTrackingViewController::viewForAnnotation(
    MapView&, const std::shared_ptr<Annotation>& annotation) {
  // Only annotation_ gets the device picture, and other annotations get nullptr. The new view is
  // kept in selectedAV_.
  if (annotation != annotation_) return nullptr;
  // Views are not reused: each marker gets a fresh one.
  auto view = kitmap::deviceMarkerView(annotation, markerIcon(), false, offsetY_);
  selectedAV_ = view;
  return view;
}

std::shared_ptr<OverlayView> DeviceTrackingViewController::viewForOverlay(
    MapView&, const std::shared_ptr<Overlay>& overlay) {
  return kitmap::userLineView(overlay);
}

void DeviceTrackingViewController::didUpdateUserLocation(const Coordinate& location) {
  // The map's own user location is updated before userMoved redraws the line to the device.
  if (mapView_) mapView_->updateLocationData(location);
  userMoved(location);
}

void DeviceTrackingViewController::doNavi(Control*) {
  // Without a device position there is no destination to hand over.
  if (!isLocationCar_) return;
  NaviRequest request;
  request.naviType = 0;
  request.endPoint = locationCar_;
  request.endName = prefs::readText(keys::kSelectedDeviceName).value_or("");
  request.appScheme = Deployment::current().naviAppScheme;
  NavigationLauncher::openNavigation(request);
}

}  // namespace tracker
