/*
 * The monitor screen on the system map. It places one CustomAnnotation per device, fills each
 * marker view from the device's monitor entry, and tracks the open pop-up in viewAnnotation_ and
 * the followed device in viewDeviceId_. Opening a pop-up makes its device followed (tracking type
 * 2), centres the map on it, locks scrolling and loads its address. A tap on the open pop-up
 * undoes all of this. Marker views call back through CustomAnnotationViewDelegate and the map
 * through its delegate methods. regionDidChange uses heldCentre to pull the map back onto the
 * followed point.
 */
#include "map/monitor_ios_view_controller.h"

#include <algorithm>

#include "platform/foundation/text_values.h"

namespace tracker {

using namespace platform;

MonitorIOSViewController::MonitorIOSViewController()
    : SystemMapHost("mapVIew", MapBackend::SystemMap) {}

// Guarded because the map may not have been made.
void MonitorIOSViewController::setUpMap() {
  if (!mapView_) return;
  mapView_->setZoomEnabled(true);
  mapView_->setScrollEnabled(true);
}

void MonitorIOSViewController::attachMap() {
  if (mapView_) mapView_->setDelegate(this);
}

CustomAnnotation* MonitorIOSViewController::annotationOf(const std::string& id) const {
  // The static_cast relies on this screen's markers being CustomAnnotations, as placeMarkers makes
  // them.
  return static_cast<CustomAnnotation*>(markerOf(id));
}

void MonitorIOSViewController::placeMarkers(const std::vector<Device*>& devices) {
  for (Device* device : devices) {
    auto annotation = CustomAnnotation::initWithCoordinate(device->entry.position());
    annotation->annotationId = device->entry.id;
    device->marker = annotation;
    // adding_ points at the entry only while addAnnotation runs. A viewForAnnotation call made
    // during it reads the new device's entry directly instead of looking it up by id.
    adding_ = &device->entry;
    mapView_->addAnnotation(annotation);
    adding_ = nullptr;
  }
}

std::shared_ptr<AnnotationView> MonitorIOSViewController::viewForAnnotation(
    MapView&, const std::shared_ptr<Annotation>& annotation) {
  auto custom = std::dynamic_pointer_cast<CustomAnnotation>(annotation);
  // Annotations of any other class get no custom view.
  if (!custom) return nullptr;
  // A marker view that left the map serves again as a new one would (prepareForReuse): its
  // pop-up shown until the redraw below hides it, unless the device is followed. Whatever it
  // showed before, it is no longer the open one.
  auto view = std::dynamic_pointer_cast<CustomAnnotationView>(
      mapView_->dequeueReusableAnnotationView("CustomAnnotation"));
  if (view) {
    if (view == viewAnnotation_.lock()) viewAnnotation_.reset();
    view->setAnnotation(annotation);
    view->uiButton_pop->setHidden(false);
  } else {
    view = CustomAnnotationView::initWithAnnotation(annotation, "CustomAnnotation");
  }
  // The view keeps its own coordinate and id, which didSelectAnnotation later reads back.
  view->coordinate = custom->coordinate();
  view->setDelegate(this);
  view->annotationId = custom->annotationId;
  const CustomAnnotationView* open = viewAnnotation();
  // The pop-up stays open when this annotation's id matches the open view's id, or when
  // sameDeviceId matches it to the followed device.
  if ((open && open->annotationId == custom->annotationId) ||
      (viewDeviceId_ && sameDeviceId(*viewDeviceId_, custom->annotationId))) {
    viewAnnotation_ = view;
    view->isShowPOP = true;
    view->setSelected(true);
  }
  const MonitorEntry* entry = adding_ ? adding_ : entryOf(custom->annotationId);
  // If no entry is found, an empty MonitorEntry stands in, so the marker still gets a view with
  // empty texts.
  const MonitorEntry none;
  const MonitorEntry& e = entry ? *entry : none;
  view->name = e.name;
  const MapStatus status = mapStatusText(e.status);
  // The pop-up text is the name, the fix kind and the status, followed by the monitor details
  // lines.
  view->popMessage = view->name + "  " + locationSourceText(e.isGPS) + " " + status.text + "\n" +
                     positionDetailsText(e.details(), RecordForm::Monitor);
  view->icon = liveMarkerIcon(e.course, status);
  view->setNeedsDisplay();
  // This weak back link lets the annotation reach its current view without keeping a reused view
  // alive.
  custom->annotationView = view;
  return view;
}

// Returns the open view if there is one. Otherwise it returns the followed device's view if the
// map has made one, and nullptr when neither applies.
AnnotationView* MonitorIOSViewController::followedView() const {
  if (CustomAnnotationView* open = viewAnnotation()) return open;
  if (!viewDeviceId_ || !mapView_) return nullptr;
  CustomAnnotation* annotation = annotationOf(*viewDeviceId_);
  return annotation ? mapView_->viewForAnnotation(annotation) : nullptr;
}

void MonitorIOSViewController::afterMarkers(bool moved) {
  // The followed device keeps its marker and pop-up, however many markers crowd the map.
  if (viewDeviceId_ && mapView_)
    if (CustomAnnotation* annotation = annotationOf(*viewDeviceId_))
      mapView_->ensureViewForAnnotation(annotation);
  // When the markers have moved, the map is recentred on the followed device's new position.
  if (moved && mapView_) {
    if (const MonitorEntry* entry = entryOf(*viewDeviceId_)) {
      setCar(entry->position());
      centreOn(locationCar_);
    }
  }
}

void MonitorIOSViewController::closeDevicePop() {
  if (CustomAnnotationView* open = viewAnnotation()) closePop(*open);
  // viewAnnotation_ is cleared even when no view was open.
  viewAnnotation_.reset();
}

void MonitorIOSViewController::closePop(CustomAnnotationView& view) {
  // hidePOP without a sender does not tell the delegate, so closing a pop-up here does not end the
  // following.
  view.hidePOP();
  view.setSelected(false);
}

// Moves to the followed device and opens its pop-up, first having the map make a view for it if
// needed.
void MonitorIOSViewController::showStep() {
  CustomAnnotation* annotation = annotationOf(*viewDeviceId_);
  if (!annotation || !mapView_) return;
  // A strong reference to the previously open view, taken before the map makes or returns the new
  // one.
  const auto open = viewAnnotation_.lock();
  setCar(annotation->coordinate());
  centreOn(locationCar_);
  auto* made = dynamic_cast<CustomAnnotationView*>(mapView_->ensureViewForAnnotation(annotation));
  if (!made) return;
  auto view = std::static_pointer_cast<CustomAnnotationView>(made->shared());
  // The old pop-up closes only after the new view exists. If it is the same view, showPOP below
  // reopens it.
  if (open) closePop(*open);
  view->setSelected(true);
  viewAnnotation_ = view;
  // When this screen is the view's delegate, showPOP also runs didSelectAnnotation, which redoes
  // the following, the centring and the address.
  view->showPOP();
}

void MonitorIOSViewController::didSelectAnnotationView(MapView&, AnnotationView& view) {
  // A marker tap reported by the map opens its pop-up, just as the marker button would.
  if (auto* custom = dynamic_cast<CustomAnnotationView*>(&view)) custom->showPOP();
}

void MonitorIOSViewController::didSelectAnnotation(CustomAnnotationView& view) {
  CustomAnnotationView* open = viewAnnotation();
  // For a different view, its predecessor's pop-up is closed and the step index is forgotten.
  // Tapping the view that is already open keeps the index.
  if (open != &view) {
    if (open) closePop(*open);
    viewDeviceIndex_ = -1;
  }
  // The open pop-up's marker is drawn above the others and stays while it is open.
  view.setSelected(true);
  viewAnnotation_ = std::static_pointer_cast<CustomAnnotationView>(view.shared());
  viewDeviceId_ = view.annotationId;
  // Type 2 makes regionDidChange hold the map on the device.
  trackingType_ = 2;
  setFollowPicture("location_car.png");
  writeSelectedDevice();
  setCar(view.coordinate);
  if (mapView_) centreOn(locationCar_);
  refresh_.addressTargetChanged();
  // Scrolling stays locked while a device is followed; didClickAnnotationPop unlocks it.
  if (mapView_) mapView_->setScrollEnabled(false);
  loadAddress();
  showAddress();
}

void MonitorIOSViewController::didClickAnnotationPop(CustomAnnotationView&) {
  // Undoes didSelectAnnotation: type 0 frees the map, the follow picture returns to normal, and
  // the followed id and open view are cleared.
  trackingType_ = 0;
  setFollowPicture("location_normal.png");
  viewDeviceIndex_ = -1;
  deselectFollowed(true);
  viewDeviceId_.reset();
  viewAnnotation_.reset();
  if (mapView_) mapView_->setScrollEnabled(true);
  hideAddress();
}

void MonitorIOSViewController::regionDidChange(MapView&, bool) {
  if (!mapView_) return;
  // The device holds the map only while its pop-up is open.
  const int holding = trackingType_ == 2 && !viewAnnotation() ? 0 : trackingType_;
  // Example: type 2 with no open pop-up counts as 0, so heldCentre returns nothing and the map
  // stays where it was moved.
  if (auto back = heldCentre(mapView_->centerCoordinate(), holding, isLocationCar_, locationCar_,
                             isLocationPerson_, locationPerson_))
    centreOn(*back);
}

void MonitorIOSViewController::didUpdateUserLocation(MapView&, const Coordinate& location) {
  // Passes the user's location on to userMoved.
  userMoved(location);
}

void MonitorIOSViewController::fitRegion(const CoordinateRegion& region) {
  if (!mapView_) return;
  CoordinateRegion capped = region;
  // The span is capped at 30 degrees of latitude and 180 of longitude, so widely spread devices
  // never ask for a larger region. Smaller spans pass unchanged, and the move is animated.
  capped.span.latitudeDelta = std::min(capped.span.latitudeDelta, 30.0);
  capped.span.longitudeDelta = std::min(capped.span.longitudeDelta, 180.0);
  mapView_->setRegion(capped, true);
}

}  // namespace tracker
