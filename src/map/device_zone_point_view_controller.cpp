#include "map/device_zone_point_view_controller.h"

#include <cmath>

#include "map/kit_map.h"
#include "platform/foundation/log.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

DeviceZonePointViewController::DeviceZonePointViewController()
    : DeviceZonePointScreen(MapBackend::MapKit) {}

DeviceZonePointViewController::~DeviceZonePointViewController() = default;

void DeviceZonePointViewController::makeMap() {
  mapView_ = kitmap::createScreenMap(uiVIew_Map.get(), *view(), std::nullopt, "zone");
}

void DeviceZonePointViewController::centreMap(const Coordinate& at) {
  if (mapView_) mapView_->setCenterCoordinate(at, false);
}

void DeviceZonePointViewController::finishSetUp() {
  if (mapView_) mapView_->setZoomLevel(15);
  zoom_ = 15;
  bubbleView_ = kitmap::makeBubble();
  locService_ = std::make_unique<KitLocationService>();
}

void DeviceZonePointViewController::viewWillAppear(bool animated) {
  DeviceZonePointScreen::viewWillAppear(animated);
  kitmap::attach(mapView_.get(), this, *locService_, this);
}

void DeviceZonePointViewController::viewWillDisappear(bool animated) {
  DeviceZonePointScreen::viewWillDisappear(animated);
  kitmap::detach(mapView_.get(), locService_.get());
}

void DeviceZonePointViewController::showDevice() {
  if (!mapView_) return;
  kitmap::moveDeviceMarker(mapView_.get(), annotation_, locationCar_);
  auto selected = selectedAV_.lock();
  kitmap::raiseBubble(*bubbleView_, selected.get());
  const std::string name = prefs::readText(keys::kSelectedDeviceName).value_or("");
  bubbleView_->titleLabel->setText(name + "   " + status().text);
  bubbleView_->contentLabel->setText(detailsText());
  bubbleView_->showFromRect(selected ? selected->frame() : Rect());
  bubbleView_->setHidden(false);
  changeBubblePosition();
  kitmap::showBubbleWhole(mapView_.get(), *bubbleView_, selectedAV_.lock().get());
}

std::shared_ptr<AnnotationView> DeviceZonePointViewController::viewForAnnotation(
    MapView&, const std::shared_ptr<Annotation>& annotation) {
  if (annotation != annotation_) return nullptr;
  auto view = kitmap::deviceMarkerView(annotation, markerIcon(), true, offsetY_);
  selectedAV_ = view;
  return view;
}

void DeviceZonePointViewController::changeBubblePosition() {
  if (bubbleView_) kitmap::placeBubble(*bubbleView_, selectedAV_.lock().get(), offsetY_);
}

void DeviceZonePointViewController::regionDidChange(MapView&, bool) {
  changeBubblePosition();
}

void DeviceZonePointViewController::mapStatusDidChange(MapView&) {
  if (mapView_ && static_cast<float>(mapView_->zoomLevel()) != zoom_) {
    zoom_ = static_cast<float>(mapView_->zoomLevel());
    setRadius();
  }
  changeBubblePosition();
}

void DeviceZonePointViewController::didUpdateUserLocation(const Coordinate& location) {
  userMoved(location);
  if (mapView_) mapView_->updateLocationData(location);
}

void DeviceZonePointViewController::followDevice() {
  if (mapView_ && isLocationCar_) mapView_->setCenterCoordinate(locationCar_, true);
}

void DeviceZonePointViewController::freeMap() {
  kitmap::showBoth(mapView_.get(), locationCar_, isLocationCar_, locationPerson_,
                   isLocationPerson_);
}

void DeviceZonePointViewController::doZoomIn(Control*) {
  if (mapView_) mapView_->zoomIn();
}

void DeviceZonePointViewController::doZoomOut(Control*) {
  if (mapView_) mapView_->zoomOut();
}

}  // namespace tracker
