/*
 * Map-kit back-end of the monitor. placeMarkers gives each device one PointAnnotation for good,
 * with the device id as its subtitle. viewForAnnotation and selection read that subtitle to find
 * the device's entry. A selected or stepped-to device gets the bubble from showDevicePop, and a
 * delayed timer moves the bubble onto the marker view using offsetY_, which viewForAnnotation
 * saves.
 */
#include "map/monitor_view_controller.h"

#include "map/kit_map.h"
#include "map/map_controls.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_values.h"
#include "platform/ui/render.h"

namespace tracker {

using namespace platform;

namespace {

// The kit marker of the monitor: the picture of kitMarkerImage with the name box, drawn when the
// map is drawn rather than kept as pixels, so a fleet of thousands costs no picture memory.
class MonitorMarkerView : public PinAnnotationView {
 public:
  MonitorMarkerView(std::shared_ptr<Annotation> annotation, std::string icon, std::string name)
      : PinAnnotationView(std::move(annotation), "myAnnotation"),
        icon_(std::move(icon)),
        name_(std::move(name)) {
    // The view is 186 by 32 points, holding the picture and the name box.
    setFrame(Rect(0, 0, 186, 32));
    setPictureName(icon_);
  }
  std::string className() const override { return "PinAnnotationView"; }
  // The canvas is rebuilt from the icon and name on every draw, so no drawn pixels stay with the
  // view.
  void draw(GraphicsContext& g) const override {
    auto canvas = kitMarkerCanvas(icon_, name_);
    drawViewTree(*canvas, g);
  }

 private:
  std::string icon_;
  std::string name_;
};

}  // namespace

MonitorViewController::MonitorViewController() : KitMapHost(MapBackend::MapKit) {}

void MonitorViewController::declareBindings(Bindings& table) {
  KitMapHost::declareBindings(table);
  table.outlet("uiView_Map", uiView_Map);
}

void MonitorViewController::setUpMap() {
  makeKitMap(uiView_Map.get(), 5, "monitor", true);
  bubbleView_->button->addTarget(this, &MonitorViewController::tochPop, TouchUpInside);
}

PointAnnotation* MonitorViewController::annotationOf(const std::string& id) const {
  return static_cast<PointAnnotation*>(markerOf(id));
}

void MonitorViewController::placeMarkers(const std::vector<Device*>& devices) {
  for (Device* device : devices) {
    // The annotation is made once per device and reused, so each device keeps the same annotation
    // object across replies.
    if (!device->marker) device->marker = std::make_shared<PointAnnotation>();
    auto& point = static_cast<PointAnnotation&>(*device->marker);
    point.setCoordinate(device->entry.position());
    // The subtitle carries the id that viewForAnnotation and didSelectAnnotationView use to find
    // the device.
    point.setSubtitle(device->entry.id);
    mapView_->addAnnotation(device->marker);
  }
}

std::shared_ptr<AnnotationView> MonitorViewController::viewForAnnotation(
    MapView&, const std::shared_ptr<Annotation>& annotation) {
  auto point = std::dynamic_pointer_cast<PointAnnotation>(annotation);
  // Annotations that are not points, or whose id has no entry, get no view from here.
  if (!point) return nullptr;
  const std::string id = point->subtitle();
  const MonitorEntry* entry = entryOf(id);
  if (!entry) return nullptr;
  // offsetY_ is saved so that changeBubblePosition can later place the bubble with the same
  // offset.
  offsetY_ = kitMarkerOffset();
  auto view = std::make_shared<MonitorMarkerView>(
      annotation, liveMarkerIcon(entry->course, mapStatusText(entry->status)), entry->name);
  view->setCenterOffset({static_cast<double>(offsetY_), 0});
  view->canShowCallout = false;
  view->setSelected(false);
  view->setTag(static_cast<int>(integerValue(id)));
  return view;
}

std::shared_ptr<OverlayView> MonitorViewController::viewForOverlay(
    MapView&, const std::shared_ptr<Overlay>& overlay) {
  return kitmap::userLineView(overlay);
}

AnnotationView* MonitorViewController::followedView() const {
  PointAnnotation* annotation = viewDeviceId_ ? annotationOf(*viewDeviceId_) : nullptr;
  return annotation && mapView_ ? mapView_->viewForAnnotation(annotation) : nullptr;
}

void MonitorViewController::showDevicePop() {
  const auto id = followedId();
  // Nothing is shown unless a followed id with an integer value of 0 or more has an entry.
  if (!id || *id < 0) return;
  const MonitorEntry* entry = entryOf(*viewDeviceId_);
  if (!entry) return;
  // The followed device keeps its marker, however many markers crowd the map.
  if (PointAnnotation* annotation = annotationOf(*viewDeviceId_); annotation && mapView_)
    mapView_->ensureViewForAnnotation(annotation);
  setCar(entry->position());
  // The map is centred on the device only in follow mode 2, the stepping mode.
  if (trackingType_ == 2 && mapView_) mapView_->setCenterCoordinate(locationCar_, true);
  openBubble(entry->name + "  " + locationSourceText(entry->isGPS) + " " +
                 mapStatusText(entry->status).text,
             positionDetailsText(entry->details(), RecordForm::Monitor));
}

void MonitorViewController::changeBubblePosition() {
  const auto id = followedId();
  if (!id || *id < 0) return;
  // The bubble is placed over the followed marker view with the offset saved when the view was
  // made.
  kitmap::placeBubble(*bubbleView_, followedView(), offsetY_);
}

void MonitorViewController::showStep() {
  showDevicePop();
  // A tap selection or a step of the follow button: the user opened the bubble.
  showBubbleWhole();
  writeSelectedDevice();
  refresh_.addressTargetChanged();
  loadAddress();
}

void MonitorViewController::didSelectAnnotationView(MapView&, AnnotationView& view) {
  // The device id as the reply wrote it (the marker's subtitle); the view's tag holds its
  // integer value only within 32 bits.
  const std::string id = view.annotation() ? view.annotation()->subtitle() : std::string();
  // A selected view whose id has an integer value below 1 frees the map instead of following a
  // device.
  if (integerValue(id) < 1) {
    tochPop();
    return;
  }
  // Index -1 marks a device reached by a tap, not by a step; startTimerMove then places the bubble
  // on the marker.
  followDevice(id, -1);
  startTimerMove();
}

void MonitorViewController::tochPop() {
  // The follow mode goes to free before leaveDevice, which hides the bubble through
  // closeDevicePop.
  setFollowMode(kFollowNone);
  leaveDevice();
}

void MonitorViewController::didUpdateUserLocation(const Coordinate& location) {
  userMoved(location);
  if (mapView_) mapView_->updateLocationData(location);
}

void MonitorViewController::fitRegion(const CoordinateRegion& region) {
  // The map's own regionThatFits adjusts show-all's region before it is applied with animation.
  if (mapView_) mapView_->setRegion(mapView_->regionThatFits(region), true);
}

void MonitorViewController::startTimerMove() {
  kitmap::placeBubbleSoon(timerMove_, weak_from_this(), [this] {
    log("timerMoveDo");
    changeBubblePosition();
  });
}

}  // namespace tracker
