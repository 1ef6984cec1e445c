#pragma once

#include <memory>
#include <string>
#include <utility>

#include "map/map_host_hooks.h"
#include "map/map_views.h"
#include "map/system_map.h"
#include "platform/maps/system_map_view.h"

namespace tracker {

// The system-map back-end of a map screen `Screen`: the map from the screen graph (its outlet
// named at construction), the one device marker replaced at each position, zoom by halving or
// doubling the region and the map type. `Screen` calls attachMap before appearing and detachMap
// before disappearing. Main thread only.
template <MapHostable Screen>
class SystemMapHost : public Screen {
 public:
  void declareBindings(platform::Bindings& table) override {
    Screen::declareBindings(table);
    table.outlet(outlet_, mapView_);
  }

  void doZoomIn(platform::Control*) override {
    if (mapView_) setRegion(systemmap::zoomedIn(mapView_->region()), false);
  }
  void doZoomOut(platform::Control*) override {
    if (!mapView_) return;
    if (auto region = systemmap::zoomedOut(mapView_->region())) setRegion(*region, false);
  }

  platform::MapView* map() const override { return mapView_.get(); }
  const std::shared_ptr<CustomAnnotation>& annotation() const { return annotation_; }

 protected:
  // `outlet` names the map in the screen graph; `args` go to `Screen`.
  template <class... Args>
  explicit SystemMapHost(std::string outlet, Args&&... args)
      : Screen(std::forward<Args>(args)...), outlet_(std::move(outlet)) {}

  void attachMap() override { systemmap::attach(mapView_.get(), this); }
  void detachMap() override { systemmap::detach(mapView_.get()); }
  void setSatellite(bool on) override { systemmap::setSatellite(mapView_.get(), on); }
  // Every region the screen sets goes through here.
  virtual void setRegion(const platform::CoordinateRegion& region, bool animated) {
    mapView_->setRegion(region, animated);
  }
  // The map centred on `at` at its current span (the map is there).
  void centreOn(const platform::Coordinate& at, bool animated = false) {
    setRegion({at, mapView_->region().span}, animated);
  }
  // The device marker taken off the map and a new one at `at`, numbered `id`, put on it (nothing
  // without a map).
  void replaceDeviceMarker(const platform::Coordinate& at, std::string id = "0") {
    if (!mapView_) return;
    if (annotation_) mapView_->removeAnnotation(annotation_.get());
    annotation_ = CustomAnnotation::initWithCoordinate(at);
    annotation_->annotationId = std::move(id);
    mapView_->addAnnotation(annotation_);
  }
  // Follow-device: the map centred on the device, its marker selected; nothing while its
  // position is unknown.
  void centreOnDevice() {
    if (!mapView_ || !this->isLocationCar_) return;
    centreOn(this->locationCar_);
    if (annotation_)
      if (platform::AnnotationView* view = mapView_->viewForAnnotation(annotation_.get()))
        view->setSelected(true);
  }
  // The region of the device and the user, animated; nothing while either is unknown.
  void showDeviceAndUser() {
    if (!mapView_) return;
    if (auto region = systemmap::regionShowingBoth(this->locationCar_, this->isLocationCar_,
                                                   this->locationPerson_, this->isLocationPerson_))
      setRegion(*region, true);
  }

  std::shared_ptr<platform::SystemMapView> mapView_;
  std::shared_ptr<CustomAnnotation> annotation_;

 private:
  std::string outlet_;
};

}  // namespace tracker
