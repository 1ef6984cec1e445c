#include "map/device_zone_point_ios_view_controller.h"

#include <algorithm>
#include <cmath>

#include "map/system_map.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

DeviceZonePointIOSViewController::DeviceZonePointIOSViewController()
    : DeviceZonePointScreen(MapBackend::SystemMap) {}

void DeviceZonePointIOSViewController::declareBindings(Bindings& table) {
  DeviceZonePointScreen::declareBindings(table);
  table.outlet("mapView", mapView);
}

void DeviceZonePointIOSViewController::setRegion(const CoordinateRegion& region, bool animated) {
  mapView->setRegion(region, animated);
  const CoordinateSpan taken = mapView->region().span;
  const bool rescaled = spanDiffers(taken, theSpan_);
  theSpan_ = taken;
  // The region change compares with `theSpan`, so it cannot see a scale set here: redrawn now.
  if (rescaled) setRadius();
}

bool DeviceZonePointIOSViewController::spanDiffers(const CoordinateSpan& a,
                                                   const CoordinateSpan& b) {
  // Beyond what a round trip through the map's camera changes.
  return std::abs(a.latitudeDelta - b.latitudeDelta) > 1e-9 ||
         std::abs(a.longitudeDelta - b.longitudeDelta) > 1e-9;
}

void DeviceZonePointIOSViewController::centreMap(const Coordinate& at) {
  if (!mapView) return;
  mapView->setCenterCoordinate(at, false);
  theSpan_ = mapView->region().span;
}

void DeviceZonePointIOSViewController::finishSetUp() {
  if (!mapView) return;
  setRegion({mapView->centerCoordinate(), {0.01, 0.01}}, false);
}

void DeviceZonePointIOSViewController::viewWillAppear(bool animated) {
  DeviceZonePointScreen::viewWillAppear(animated);
  systemmap::attach(mapView.get(), this);
}

void DeviceZonePointIOSViewController::viewWillDisappear(bool animated) {
  DeviceZonePointScreen::viewWillDisappear(animated);
  systemmap::detach(mapView.get());
}

void DeviceZonePointIOSViewController::showDevice() {
  if (!mapView) return;
  if (annotation_) mapView->removeAnnotation(annotation_.get());
  annotation_ = CustomAnnotation::initWithCoordinate(locationCar_);
  mapView->addAnnotation(annotation_);
}

std::shared_ptr<AnnotationView> DeviceZonePointIOSViewController::viewForAnnotation(
    MapView& map, const std::shared_ptr<Annotation>& annotation) {
  auto custom = std::dynamic_pointer_cast<CustomAnnotation>(annotation);
  if (!custom) return nullptr;
  return systemmap::openMarkerView(
      map, custom,
      {prefs::readText(keys::kSelectedDeviceName).value_or(""),
       locationSourceText(device_["isGPS"].integer(), FixForm::TwoWay) + " " + status().text +
           "\n" + detailsText(),
       markerIcon()});
}

void DeviceZonePointIOSViewController::didUpdateUserLocation(MapView&, const Coordinate& location) {
  userMoved(location);
}

void DeviceZonePointIOSViewController::regionDidChange(MapView&, bool) {
  if (!mapView) return;
  const CoordinateRegion region = mapView->region();
  if (spanDiffers(region.span, theSpan_)) setRadius();
  if (auto back = heldCentre(region.center, trackingType_, locationCar_, isLocationPerson_,
                             locationPerson_))
    setRegion({*back, region.span}, false);
}

void DeviceZonePointIOSViewController::followDevice() {
  if (!mapView) return;
  setRegion({locationCar_, mapView->region().span}, false);
  if (annotation_)
    if (AnnotationView* view = mapView->viewForAnnotation(annotation_.get()))
      view->setSelected(true);
}

void DeviceZonePointIOSViewController::showAll() {
  if (!mapView) return;
  if (auto region = systemmap::regionShowingBoth(locationCar_, isLocationCar_, locationPerson_,
                                                 isLocationPerson_))
    setRegion(*region, true);
}

void DeviceZonePointIOSViewController::doZoomIn(Control*) {
  if (!mapView) return;
  setRegion(systemmap::zoomedIn(mapView->region()), false);
}

void DeviceZonePointIOSViewController::doZoomOut(Control*) {
  if (!mapView) return;
  auto region = systemmap::zoomedOut(mapView->region());
  if (!region) return;
  setRegion(*region, false);
}

}  // namespace tracker
