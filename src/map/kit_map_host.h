#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "map/kit_map.h"
#include "map/map_host_hooks.h"
#include "map/map_views.h"
#include "map/marker_rules.h"
#include "platform/foundation/run_loop.h"
#include "platform/maps/kit_location_service.h"
#include "platform/maps/kit_map_view.h"

namespace tracker {

// The map-kit back-end of a map screen `Screen`: the kit map made in code inside a container, the
// bubble over the marker it belongs to, the kit's location service (for the screens that make
// one), zoom by kit levels and the map type. `Screen` calls attachMap before appearing and
// detachMap before disappearing. Main thread only.
template <MapHostable Screen>
class KitMapHost : public Screen, public platform::KitLocationServiceDelegate {
 public:
  using Screen::Screen;
  ~KitMapHost() override { stopBubbleTimer(); }

  void viewDidDisappear(bool animated) override {
    Screen::viewDidDisappear(animated);
    stopBubbleTimer();
  }

  void doZoomIn(platform::Control*) override {
    if (mapView_) mapView_->zoomIn();
  }
  void doZoomOut(platform::Control*) override {
    if (mapView_) mapView_->zoomOut();
  }
  void regionDidChange(platform::MapView&, bool) override { changeBubblePosition(); }
  void mapStatusDidChange(platform::MapView&) override { changeBubblePosition(); }
  // The user selected a marker: the bubble over it, when shown, opens whole.
  void didSelectAnnotationView(platform::MapView&, platform::AnnotationView& view) override {
    if (&view == bubbleMarker()) showBubbleWhole();
  }

  platform::MapView* map() const override { return mapView_.get(); }
  const std::shared_ptr<KYBubbleView>& bubbleView() const { return bubbleView_; }
  int offsetY() const { return offsetY_; }

  // Centres the bubble over its marker, offsetY points left of the marker's centre.
  virtual void changeBubblePosition() {
    if (bubbleView_) kitmap::placeBubble(*bubbleView_, bubbleMarker(), offsetY_);
  }
  // Lays the bubble out over its marker and shows it (true), or hides it (false).
  void showBubble(bool show) {
    if (show) {
      platform::AnnotationView* marker = bubbleMarker();
      bubbleView_->showFromRect(marker ? marker->frame() : platform::Rect());
      bubbleView_->setHidden(false);
    } else {
      platform::View::animate(0.15, [this] { bubbleView_->setHidden(true); });
    }
  }

 protected:
  // The map in `container` (see kitmap::createScreenMap), the bubble and, with `location`, the
  // location service.
  void makeKitMap(platform::View* container, std::optional<int> zoom, std::string_view who,
                  bool location) {
    mapView_ = kitmap::createScreenMap(container, *this->view(), zoom, who);
    bubbleView_ = kitmap::makeBubble();
    if (location) locService_ = std::make_unique<platform::KitLocationService>();
  }
  // The map on screen with the user's dot shown afresh; the location service started.
  void attachMap() override {
    kitmap::appear(mapView_.get(), this);
    if (locService_) kitmap::startLocation(*locService_, this);
    kitmap::showUserAfresh(mapView_.get());
  }
  void detachMap() override { kitmap::detach(mapView_.get(), locService_.get()); }
  void setSatellite(bool on) override {
    if (mapView_)
      mapView_->setMapType(on ? platform::KitMapView::kSatellite : platform::KitMapView::kStandard);
  }
  // The bubble raised above the markers, showing `title` and `content` over its marker. The map
  // stays: only the user's opening brings the bubble whole into view (showBubbleWhole).
  void openBubble(const std::string& title, const std::string& content) {
    kitmap::raiseBubble(*bubbleView_, bubbleMarker());
    bubbleView_->titleLabel->setText(title);
    bubbleView_->contentLabel->setText(content);
    showBubble(true);
    changeBubblePosition();
  }
  // The bubble the user opened (a tap on its marker, a step of the follow button), whole in view.
  void showBubbleWhole() {
    if (bubbleView_) kitmap::showBubbleWhole(mapView_.get(), *bubbleView_, bubbleMarker());
  }
  // Follow-device: the map moves, animated, to the device's known position.
  void centreOnDevice() {
    if (mapView_ && this->isLocationCar_) mapView_->setCenterCoordinate(this->locationCar_, true);
  }
  // Back to the free map: the device and the user in view (kitmap::showBoth).
  void showDeviceAndUser() {
    kitmap::showBoth(mapView_.get(), this->locationCar_, this->isLocationCar_,
                     this->locationPerson_, this->isLocationPerson_);
  }
  // The map back on what it follows when a gesture moved it away (see heldCentre), then the
  // bubble over its marker again.
  void holdCentre() {
    if (mapView_)
      if (auto back =
              heldCentre(mapView_->centerCoordinate(), this->trackingType_, this->isLocationCar_,
                         this->locationCar_, this->isLocationPerson_, this->locationPerson_))
        mapView_->setCenterCoordinate(*back, false);
    changeBubblePosition();
  }
  // The marker the bubble stands over.
  virtual platform::AnnotationView* bubbleMarker() const { return selectedAV_.lock().get(); }
  // changeBubblePosition once the map has moved.
  void placeBubbleSoon() {
    kitmap::placeBubbleSoon(timerMove_, this->weak_from_this(), [this] { changeBubblePosition(); });
  }
  void stopBubbleTimer() {
    if (timerMove_) timerMove_->invalidate();
    timerMove_.reset();
  }

  std::shared_ptr<platform::KitMapView> mapView_;
  std::unique_ptr<platform::KitLocationService> locService_;
  std::shared_ptr<KYBubbleView> bubbleView_;
  std::weak_ptr<platform::AnnotationView> selectedAV_;
  int offsetY_ = 0;
  std::shared_ptr<platform::Timer> timerMove_;
};

}  // namespace tracker
