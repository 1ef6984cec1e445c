/*
 * Runs the zone picker on the map kit. The shared set-up calls makeMap to build the kit map inside
 * the container, centreMap to place it, and finishSetUp to set zoom level 15, matching zoom_.
 * mapStatusDidChange redraws the circle whenever the map's zoom level, taken as a float, differs
 * from zoom_. Each position reply moves the device pin to the car position and opens a bubble
 * naming the stored device and its status.
 */
#include "map/device_zone_point_view_controller.h"

#include "map/kit_map.h"
#include "platform/foundation/log.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

DeviceZonePointViewController::DeviceZonePointViewController() : KitMapHost(MapBackend::MapKit) {}

void DeviceZonePointViewController::makeMap() {
  makeKitMap(uiVIew_Map.get(), std::nullopt, "zone", true);
}

void DeviceZonePointViewController::centreMap(const Coordinate& at) {
  if (mapView_) mapView_->setCenterCoordinate(at, false);
}

void DeviceZonePointViewController::finishSetUp() {
  if (mapView_) mapView_->setZoomLevel(15);
  // Set even without a map, so the first status change compares against 15.
  zoom_ = 15;
}

void DeviceZonePointViewController::showDevice() {
  if (!mapView_) return;
  kitmap::moveDeviceMarker(mapView_.get(), annotation_, locationCar_);
  const std::string name = prefs::readText(keys::kSelectedDeviceName).value_or("");
  openBubble(name + "   " + status().text, detailsText());
}

std::shared_ptr<AnnotationView> DeviceZonePointViewController::viewForAnnotation(
    MapView&, const std::shared_ptr<Annotation>& annotation) {
  // Only the device's own annotation gets a view here; any other annotation gets nullptr.
  if (annotation != annotation_) return nullptr;
  auto view = kitmap::deviceMarkerView(annotation, markerIcon(), true, offsetY_);
  selectedAV_ = view;
  return view;
}

void DeviceZonePointViewController::mapStatusDidChange(MapView&) {
  // Compared as a float, the type zoom_ stores, so differences below float precision do not
  // redraw.
  if (mapView_ && static_cast<float>(mapView_->zoomLevel()) != zoom_) {
    zoom_ = static_cast<float>(mapView_->zoomLevel());
    setRadius();
  }
  // The bubble is repositioned on every status change, whether or not the zoom changed.
  changeBubblePosition();
}

void DeviceZonePointViewController::didUpdateUserLocation(const Coordinate& location) {
  userMoved(location);
  // The shared userMoved records the position first, then the map's own location layer is updated.
  if (mapView_) mapView_->updateLocationData(location);
}

}  // namespace tracker
