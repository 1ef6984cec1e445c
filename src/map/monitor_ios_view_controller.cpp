#include "map/monitor_ios_view_controller.h"

#include <algorithm>

#include "map/system_map.h"
#include "platform/foundation/text_values.h"

namespace tracker {

using namespace platform;

MonitorIOSViewController::MonitorIOSViewController() : MonitorScreen(MapBackend::SystemMap) {}

void MonitorIOSViewController::declareBindings(Bindings& table) {
  MonitorScreen::declareBindings(table);
  table.outlet("mapVIew", mapVIew);
}

void MonitorIOSViewController::setUpMap() {
  if (!mapVIew) return;
  mapVIew->setZoomEnabled(true);
  mapVIew->setScrollEnabled(true);
}

void MonitorIOSViewController::viewWillAppear(bool animated) {
  MonitorScreen::viewWillAppear(animated);
  if (mapVIew) mapVIew->setDelegate(this);
}

void MonitorIOSViewController::viewWillDisappear(bool animated) {
  MonitorScreen::viewWillDisappear(animated);
}

CustomAnnotation* MonitorIOSViewController::annotationOf(const std::string& id) const {
  return static_cast<CustomAnnotation*>(markerOf(id));
}

void MonitorIOSViewController::centreOn(const Coordinate& at, bool animated) {
  mapVIew->setRegion({at, mapVIew->region().span}, animated);
}

void MonitorIOSViewController::replaceMarkers(const std::vector<Device*>& devices) {
  if (!mapVIew) return;
  std::vector<const Annotation*> taken;
  taken.reserve(devices.size());
  for (const Device* device : devices)
    if (device->marker) taken.push_back(device->marker.get());
  mapVIew->removeAnnotations(taken);
  for (Device* device : devices) {
    auto annotation = CustomAnnotation::initWithCoordinate(device->entry.position());
    annotation->annotationId = static_cast<int>(integerValue(device->entry.id));
    device->marker = annotation;
    adding_ = &device->entry;
    mapVIew->addAnnotation(annotation);
    adding_ = nullptr;
  }
}

std::shared_ptr<AnnotationView> MonitorIOSViewController::viewForAnnotation(
    MapView&, const std::shared_ptr<Annotation>& annotation) {
  auto custom = std::dynamic_pointer_cast<CustomAnnotation>(annotation);
  if (!custom) return nullptr;
  // A marker view that left the map serves again as a new one would: its pop-up shown until the
  // redraw below hides it, unless the device is followed.
  auto view = std::dynamic_pointer_cast<CustomAnnotationView>(
      mapVIew->dequeueReusableAnnotationView("CustomAnnotation"));
  if (view) {
    view->setAnnotation(annotation);
    view->isShowPOP = false;
    view->uiButton_pop->setHidden(false);
  } else {
    view = CustomAnnotationView::initWithAnnotation(annotation, "CustomAnnotation");
  }
  view->coordinate = custom->coordinate();
  view->setDelegate(this);
  view->annotationId = custom->annotationId;
  const CustomAnnotationView* open = viewAnnotation();
  const auto followed = followedId();
  if ((open && open->annotationId == custom->annotationId) ||
      (followed && *followed == custom->annotationId)) {
    viewAnnotation_ = view;
    view->isShowPOP = true;
    view->setSelected(true);
  }
  const MonitorEntry* entry = adding_ ? adding_ : entryOf(std::to_string(custom->annotationId));
  const MonitorEntry none;
  const MonitorEntry& e = entry ? *entry : none;
  view->name = e.name;
  const MapStatus status = mapStatusText(e.status);
  view->popMessage = view->name + "  " + locationSourceText(e.isGPS) + " " + status.text + "\n" +
                     positionDetailsText(e.details(), RecordForm::Monitor);
  view->icon = liveMarkerIcon(e.course, status);
  view->setNeedsDisplay();
  custom->annotationView = view;
  return view;
}

AnnotationView* MonitorIOSViewController::followedView() const {
  if (CustomAnnotationView* open = viewAnnotation()) return open;
  if (!viewDeviceId_ || !mapVIew) return nullptr;
  CustomAnnotation* annotation = annotationOf(*viewDeviceId_);
  return annotation ? mapVIew->viewForAnnotation(annotation) : nullptr;
}

void MonitorIOSViewController::afterMarkers(bool moved) {
  // The followed device keeps its marker and pop-up, however many markers crowd the map.
  if (viewDeviceId_ && mapVIew)
    if (CustomAnnotation* annotation = annotationOf(*viewDeviceId_))
      mapVIew->ensureViewForAnnotation(annotation);
  if (moved && mapVIew) {
    if (const MonitorEntry* entry = entryOf(*viewDeviceId_)) {
      locationCar_ = entry->position();
      centreOn(locationCar_);
    }
  }
}

void MonitorIOSViewController::closeDevicePop() {
  if (CustomAnnotationView* open = viewAnnotation()) closePop(*open);
  viewAnnotation_.reset();
}

void MonitorIOSViewController::closePop(CustomAnnotationView& view) {
  view.hidePOP();
  view.setSelected(false);
}

void MonitorIOSViewController::showStep() {
  CustomAnnotation* annotation = annotationOf(*viewDeviceId_);
  if (!annotation || !mapVIew) return;
  const auto open = viewAnnotation_.lock();
  locationCar_ = annotation->coordinate();
  centreOn(locationCar_);
  auto* made = dynamic_cast<CustomAnnotationView*>(mapVIew->ensureViewForAnnotation(annotation));
  if (!made) return;
  auto view = std::static_pointer_cast<CustomAnnotationView>(made->shared());
  if (open) closePop(*open);
  view->setSelected(true);
  viewAnnotation_ = view;
  view->showPOP();
}

void MonitorIOSViewController::didSelectAnnotationView(MapView&, AnnotationView& view) {
  if (auto* custom = dynamic_cast<CustomAnnotationView*>(&view)) custom->showPOP();
}

void MonitorIOSViewController::didSelectAnnotation(CustomAnnotationView& view) {
  CustomAnnotationView* open = viewAnnotation();
  if (open != &view) {
    if (open) closePop(*open);
    viewDeviceIndex_ = -1;
  }
  // The open pop-up's marker is drawn above the others and stays while it is open.
  view.setSelected(true);
  viewAnnotation_ = std::static_pointer_cast<CustomAnnotationView>(view.shared());
  viewDeviceId_ = std::to_string(view.annotationId);
  trackingType_ = 2;
  setFollowPicture("location_car.png");
  writeSelectedDevice();
  locationCar_ = view.coordinate;
  if (mapVIew) centreOn(locationCar_);
  refresh_.addressTargetChanged();
  if (mapVIew) mapVIew->setScrollEnabled(false);
  loadAddress();
  showAddress();
}

void MonitorIOSViewController::didClickAnnotationPop(CustomAnnotationView&) {
  trackingType_ = 0;
  setFollowPicture("location_normal.png");
  viewDeviceIndex_ = -1;
  deselectFollowed(true);
  viewDeviceId_.reset();
  viewAnnotation_.reset();
  if (mapVIew) mapVIew->setScrollEnabled(true);
  hideAddress();
}

void MonitorIOSViewController::regionDidChange(MapView&, bool) {
  if (!mapVIew) return;
  // The device holds the map only while its pop-up is open.
  const int holding = trackingType_ == 2 && !viewAnnotation() ? 0 : trackingType_;
  if (auto back = heldCentre(mapVIew->centerCoordinate(), holding, locationCar_, isLocationPerson_,
                             locationPerson_))
    centreOn(*back);
}

void MonitorIOSViewController::didUpdateUserLocation(MapView&, const Coordinate& location) {
  userMoved(location);
}

void MonitorIOSViewController::fitRegion(const CoordinateRegion& region) {
  if (!mapVIew) return;
  CoordinateRegion capped = region;
  capped.span.latitudeDelta = std::min(capped.span.latitudeDelta, 30.0);
  capped.span.longitudeDelta = std::min(capped.span.longitudeDelta, 180.0);
  mapVIew->setRegion(capped, true);
}

void MonitorIOSViewController::setSatellite(bool on) {
  systemmap::setSatellite(mapVIew.get(), on);
}

void MonitorIOSViewController::doZoomIn(Control*) {
  systemmap::zoomIn(mapVIew.get());
}

void MonitorIOSViewController::doZoomOut(Control*) {
  systemmap::zoomOut(mapVIew.get());
}

}  // namespace tracker
