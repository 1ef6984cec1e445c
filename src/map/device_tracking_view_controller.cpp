#include "map/device_tracking_view_controller.h"

#include <cmath>

#include "map/kit_map.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/maps/navigation_launcher.h"
#include "service/deployment.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

DeviceTrackingViewController::DeviceTrackingViewController()
    : DeviceTrackingScreen(MapBackend::MapKit) {}

DeviceTrackingViewController::~DeviceTrackingViewController() {
  if (timerMove_) timerMove_->invalidate();
}

void DeviceTrackingViewController::declareBindings(Bindings& table) {
  DeviceTrackingScreen::declareBindings(table);
  table.outlet("uiVIew_Map", uiVIew_Map);
  table.action("doNavi:", this, &DeviceTrackingViewController::doNavi);
}

void DeviceTrackingViewController::setUpMap() {
  mapView_ = kitmap::createScreenMap(uiVIew_Map.get(), *view(), 15, "tracking");
  bubbleView_ = kitmap::makeBubble();
  locService_ = std::make_unique<KitLocationService>();
}

void DeviceTrackingViewController::viewWillAppear(bool animated) {
  DeviceTrackingScreen::viewWillAppear(animated);
  kitmap::attach(mapView_.get(), this, *locService_, this);
}

void DeviceTrackingViewController::viewWillDisappear(bool animated) {
  DeviceTrackingScreen::viewWillDisappear(animated);
  kitmap::detach(mapView_.get(), locService_.get());
}

void DeviceTrackingViewController::viewDidDisappear(bool animated) {
  DeviceTrackingScreen::viewDidDisappear(animated);
  if (timerMove_) timerMove_->invalidate();
  timerMove_.reset();
}

void DeviceTrackingViewController::showDevice() {
  refresh_.loadAddress(locationCar_, MapBackend::MapKit, self());
  if (!mapView_) return;
  if (fistLoad_ || trackingType_ == 2) mapView_->setCenterCoordinate(locationCar_, false);
  kitmap::moveDeviceMarker(mapView_.get(), annotation_, locationCar_);
  kitmap::raiseBubble(*bubbleView_, selectedAV_.lock().get());
  const std::string name = prefs::readText(keys::kSelectedDeviceName).value_or("");
  bubbleView_->titleLabel->setText(name + "  " + locationSourceText(device_["isGPS"].integer()) +
                                   " " + status().text);
  bubbleView_->contentLabel->setText(positionDetailsText(device_, RecordForm::Tracking));
  showBubble(true);
  changeBubblePosition();
  kitmap::showBubbleWhole(mapView_.get(), *bubbleView_, selectedAV_.lock().get());
}

std::shared_ptr<AnnotationView> DeviceTrackingViewController::viewForAnnotation(
    MapView&, const std::shared_ptr<Annotation>& annotation) {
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

void DeviceTrackingViewController::showBubble(bool show) {
  if (show) {
    auto selected = selectedAV_.lock();
    bubbleView_->showFromRect(selected ? selected->frame() : Rect());
    bubbleView_->setHidden(false);
  } else {
    View::animate(0.15, [this] { bubbleView_->setHidden(true); });
  }
}

void DeviceTrackingViewController::changeBubblePosition() {
  kitmap::placeBubble(*bubbleView_, selectedAV_.lock().get(), offsetY_);
}

void DeviceTrackingViewController::regionDidChange(MapView&, bool) {
  changeBubblePosition();
}

void DeviceTrackingViewController::mapStatusDidChange(MapView&) {
  if (mapView_)
    if (auto back = heldCentre(mapView_->centerCoordinate(), trackingType_, locationCar_,
                               isLocationPerson_, locationPerson_))
      mapView_->setCenterCoordinate(*back, false);
  changeBubblePosition();
}

void DeviceTrackingViewController::didUpdateUserLocation(const Coordinate& location) {
  if (mapView_) mapView_->updateLocationData(location);
  userMoved(location);
}

void DeviceTrackingViewController::followUser() {}

void DeviceTrackingViewController::followDevice() {
  if (mapView_ && isLocationCar_) mapView_->setCenterCoordinate(locationCar_, true);
}

void DeviceTrackingViewController::freeMap() {
  kitmap::showBoth(mapView_.get(), locationCar_, isLocationCar_, locationPerson_,
                   isLocationPerson_);
}

void DeviceTrackingViewController::afterFollowTap() {
  kitmap::placeBubbleSoon(timerMove_, weak_from_this(), [this] { changeBubblePosition(); });
}

void DeviceTrackingViewController::setSatellite(bool on) {
  if (mapView_) mapView_->setMapType(on ? KitMapView::kSatellite : KitMapView::kStandard);
}

void DeviceTrackingViewController::doZoomIn(Control*) {
  if (mapView_) mapView_->zoomIn();
}

void DeviceTrackingViewController::doZoomOut(Control*) {
  if (mapView_) mapView_->zoomOut();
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
