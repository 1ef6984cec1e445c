#include "map/device_tracking_view_controller.h"

#include <cmath>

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
  const double height = uiVIew_Map ? uiVIew_Map->frame().height() : view()->frame().height();
  const Rect frame(0, 0, 320, height);
  auto made = KitMapView::create(frame);
  if (!made.ok()) {
    log("Exception: " + made.status().message());
    made = KitMapView::create(frame);
  }
  if (made.ok()) {
    mapView_ = *made;
    mapView_->setAutoresizingMask(AutoresizeFlexibleHeight | AutoresizeFlexibleTopMargin |
                                  AutoresizeFlexibleBottomMargin);
    mapView_->showsScaleBar = true;
    mapView_->scaleBarOrigin = {260, 2};
    mapView_->zoomEnabledWithTap = false;
    mapView_->setZoomLevel(15);
    if (uiVIew_Map) uiVIew_Map->addSubview(mapView_);
  } else {
    log("tracking: no map view: " + made.status().message());
  }
  bubbleView_ = std::make_shared<KYBubbleView>(Rect(0, 0, 160, 40));
  bubbleView_->setHidden(true);
  bubbleView_->viewButton->setHidden(true);
  bubbleView_->naviButton->setHidden(true);
  locService_ = std::make_unique<KitLocationService>();
}

void DeviceTrackingViewController::viewWillAppear(bool animated) {
  DeviceTrackingScreen::viewWillAppear(animated);
  if (mapView_) {
    mapView_->viewWillAppear();
    mapView_->setDelegate(this);
  }
  locService_->setDelegate(this);
  locService_->startUserLocationService();
  if (mapView_) {
    mapView_->setShowsUserLocation(false);
    mapView_->setUserTrackingMode(UserTrackingMode::None);
    mapView_->setShowsUserLocation(true);
  }
}

void DeviceTrackingViewController::viewWillDisappear(bool animated) {
  DeviceTrackingScreen::viewWillDisappear(animated);
  if (mapView_) {
    mapView_->setShowsUserLocation(false);
    mapView_->viewWillDisappear();
    mapView_->setDelegate(nullptr);
  }
  locService_->stopUserLocationService();
  locService_->setDelegate(nullptr);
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
  if (!annotation_) annotation_ = std::make_shared<NBMKPointAnnotation>();
  mapView_->removeAnnotation(annotation_.get());
  annotation_->setCoordinate(locationCar_);
  mapView_->addAnnotation(annotation_);

  auto selected = selectedAV_.lock();
  if (!bubbleView_->superview() && selected && selected->superview())
    selected->superview()->addSubview(bubbleView_);
  // The bubble stays above the markers.
  if (View* parent = bubbleView_->superview()) parent->bringSubviewToFront(bubbleView_.get());
  const std::string name = prefs::readText(keys::kSelectedDeviceName).value_or("");
  bubbleView_->titleLabel->setText(name + "  " + locationSourceText(device_["isGPS"].integer()) +
                                   " " + status().text);
  bubbleView_->contentLabel->setText(positionDetailsText(device_, RecordForm::Live));
  showBubble(true);
  changeBubblePosition();
}

std::shared_ptr<AnnotationView> DeviceTrackingViewController::viewForAnnotation(
    MapView&, const std::shared_ptr<Annotation>& annotation) {
  if (annotation != annotation_) return nullptr;
  // Views are not reused: each marker gets a fresh one.
  auto view = std::make_shared<PinAnnotationView>(annotation, "myAnnotation");
  const std::string icon = markerIcon();
  KitMarker marker = kitMarkerImage(icon);
  view->setImage(marker.image);
  view->setPictureName(icon);
  offsetY_ = marker.offset;
  view->setCenterOffset({static_cast<double>(offsetY_), 0});
  view->setSelected(true);
  view->canShowCallout = true;
  selectedAV_ = view;
  return view;
}

std::shared_ptr<OverlayView> DeviceTrackingViewController::viewForOverlay(
    MapView&, const std::shared_ptr<Overlay>& overlay) {
  auto line = std::make_shared<PolylineView>(overlay);
  line->strokeColor = Color::rgba(0, 1, 0, 1);
  line->lineWidth = 2.0;
  return line;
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
  auto selected = selectedAV_.lock();
  if (!selected || !selected->superview()) return;
  const Rect f = selected->frame();
  bubbleView_->setCenter(
      {f.x() + f.width() * 0.5 - offsetY_, f.y() - bubbleView_->frame().height() * 0.5});
}

void DeviceTrackingViewController::regionDidChange(MapView&, bool) {
  changeBubblePosition();
}

void DeviceTrackingViewController::mapStatusDidChange(MapView&) {
  if (mapView_) {
    const Coordinate centre = mapView_->centerCoordinate();
    if (trackingType_ == 2 && differs(centre, locationCar_))
      mapView_->setCenterCoordinate(locationCar_, false);
    else if (trackingType_ == 1 && isLocationPerson_ && differs(centre, locationPerson_))
      mapView_->setCenterCoordinate(locationPerson_, false);
  }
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
  if (!mapView_) return;
  if (isLocationCar_ && isLocationPerson_) {
    CoordinateRegion region;
    region.center = {(locationCar_.latitude + locationPerson_.latitude) / 2,
                     (locationCar_.longitude + locationPerson_.longitude) / 2};
    region.span = {std::abs(locationCar_.latitude - locationPerson_.latitude) * 1.5,
                   std::abs(locationCar_.longitude - locationPerson_.longitude) * 1.5};
    mapView_->setRegion(mapView_->regionThatFits(region), true);
  } else if (isLocationCar_) {
    mapView_->setCenterCoordinate(locationCar_, true);
  } else if (isLocationPerson_) {
    mapView_->setCenterCoordinate(locationPerson_, true);
  }
}

void DeviceTrackingViewController::afterFollowTap() {
  if (timerMove_) timerMove_->invalidate();
  std::weak_ptr<Object> weak = weak_from_this();
  timerMove_ = RunLoop::main().schedule(0.3, false, [weak](Timer& timer) {
    timer.invalidate();
    if (auto strong = weak.lock())
      static_cast<DeviceTrackingViewController&>(*strong).changeBubblePosition();
  });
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
