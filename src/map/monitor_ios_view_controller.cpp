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
  refresh_.fistLoadAddress = true;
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
  auto it = listAnnotation_.find(id);
  return it == listAnnotation_.end() ? nullptr : it->second.get();
}

void MonitorIOSViewController::centreOn(const Coordinate& at, bool animated) {
  mapVIew->setRegion({at, mapVIew->region().span}, animated);
}

void MonitorIOSViewController::replaceMarkers(const std::vector<MarkerUpdate>& updates) {
  if (!mapVIew) return;
  // One look-up per device: the slot found here takes the new annotation below.
  std::vector<std::shared_ptr<CustomAnnotation>*> slots;
  std::vector<const Annotation*> taken;
  slots.reserve(updates.size());
  taken.reserve(updates.size());
  listAnnotation_.reserve(updates.size());
  for (const MarkerUpdate& u : updates) {
    std::shared_ptr<CustomAnnotation>& slot = listAnnotation_[u.id];
    if (slot) taken.push_back(slot.get());
    slots.push_back(&slot);
  }
  mapVIew->removeAnnotations(taken);
  for (size_t i = 0; i < updates.size(); ++i) {
    const MarkerUpdate& u = updates[i];
    auto annotation = CustomAnnotation::initWithCoordinate(u.at);
    annotation->annotationId = static_cast<int>(integerValue(u.id));
    *slots[i] = annotation;
    adding_ = u.entry;
    mapVIew->addAnnotation(annotation);
    adding_ = nullptr;
  }
}

std::shared_ptr<AnnotationView> MonitorIOSViewController::viewForAnnotation(
    MapView&, const std::shared_ptr<Annotation>& annotation) {
  auto custom = std::dynamic_pointer_cast<CustomAnnotation>(annotation);
  if (!custom) return nullptr;
  // A marker view that left the map serves again: only its texts change.
  auto view = std::dynamic_pointer_cast<CustomAnnotationView>(
      mapVIew->dequeueReusableAnnotationView("CustomAnnotation"));
  if (view) {
    view->setAnnotation(annotation);
    view->isShowPOP = false;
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
  refresh_.fistLoadAddress = true;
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
