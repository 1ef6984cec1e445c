/*
 * Runs the zone picker on the system map. The shared set-up calls centreMap and finishSetUp, which
 * move the map view and record in theSpan_ the span the map actually adopted. Every region this
 * controller sets goes through setRegion, which redraws the circle when the adopted span differs
 * from the previous one. regionDidChange redraws on its own span comparison and, when heldCentre
 * yields a position for the current tracking state, moves the centre back to it at the same span.
 */
#include "map/device_zone_point_ios_view_controller.h"

#include <cmath>

#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

DeviceZonePointIOSViewController::DeviceZonePointIOSViewController()
    : SystemMapHost("mapView", MapBackend::SystemMap) {}

void DeviceZonePointIOSViewController::setRegion(const CoordinateRegion& region, bool animated) {
  mapView_->setRegion(region, animated);
  // Read back from the map rather than taken from `region`, since the map may adopt a span other
  // than the one asked for.
  const CoordinateSpan taken = mapView_->region().span;
  const bool rescaled = spanDiffers(taken, theSpan_);
  theSpan_ = taken;
  // The region change compares with `theSpan`, so it cannot see a scale set here: redrawn now.
  if (rescaled) setRadius();
}

// Each delta is compared separately with a tolerance of 1e-9 degrees: 0.01 against 0.0100000000005
// counts as equal, while 0.01 against 0.011 differs.
bool DeviceZonePointIOSViewController::spanDiffers(const CoordinateSpan& a,
                                                   const CoordinateSpan& b) {
  // Beyond what a round trip through the map's camera changes.
  return std::abs(a.latitudeDelta - b.latitudeDelta) > 1e-9 ||
         std::abs(a.longitudeDelta - b.longitudeDelta) > 1e-9;
}

void DeviceZonePointIOSViewController::centreMap(const Coordinate& at) {
  if (!mapView_) return;
  mapView_->setCenterCoordinate(at, false);
  // theSpan_ takes whatever span the map now reports, so the next regionDidChange compares against
  // it; nothing is redrawn here.
  theSpan_ = mapView_->region().span;
}

void DeviceZonePointIOSViewController::finishSetUp() {
  if (!mapView_) return;
  // Starts at 0.01 degrees each way around the current centre; because theSpan_ starts at the same
  // values, setRegion redraws only if the map adopts a different span.
  setRegion({mapView_->centerCoordinate(), {0.01, 0.01}}, false);
}

std::shared_ptr<AnnotationView> DeviceZonePointIOSViewController::viewForAnnotation(
    MapView& map, const std::shared_ptr<Annotation>& annotation) {
  // The title is the stored device name, or empty if none is stored; the subtitle joins the
  // location source, the status and the details lines.
  return systemmap::customMarkerView(
      map, annotation,
      {prefs::readText(keys::kSelectedDeviceName).value_or(""),
       locationSourceText(device_["isGPS"].integer(), FixForm::TwoWay) + " " + status().text +
           "\n" + detailsText(),
       markerIcon()});
}

void DeviceZonePointIOSViewController::regionDidChange(MapView&, bool) {
  if (!mapView_) return;
  const CoordinateRegion region = mapView_->region();
  if (spanDiffers(region.span, theSpan_)) setRadius();
  // The region is set again at the current span, so setRegion redraws only if the map rescales on
  // the move.
  if (auto back = heldCentre(region.center, trackingType_, isLocationCar_, locationCar_,
                             isLocationPerson_, locationPerson_))
    setRegion({*back, region.span}, false);
}

}  // namespace tracker
