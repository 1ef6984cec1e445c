/*
 * The shared map-screen controls. bindControls declares the outlets and actions. doMapType and the
 * follow-mode setters keep trackingType_ and mapType_ in step with the buttons and with the back
 * end's setSatellite. MapScreen's appearance hooks call attachMap or detachMap after the base's
 * handling.
 */
#include "map/map_controls.h"

namespace tracker {

using namespace platform;

void showFollowMode(MapView* map, Button* button, int mode) {
  if (map) {
    if (mode == kFollowUser) {
      map->setShowsUserLocation(false);
      map->setUserTrackingMode(UserTrackingMode::Follow);
      map->setShowsUserLocation(true);
    } else {
      map->setUserTrackingMode(UserTrackingMode::None);
    }
    map->setScrollEnabled(mode == kFollowNone);
  }
  if (button)
    button->setImage(Image::named(mode == kFollowUser     ? "location_person.png"
                                  : mode == kFollowDevice ? "location_car.png"
                                                          : "location_normal.png"));
}

void MapControls::bindControls(Bindings& table, Buttons buttons) {
  // The optional outlets are bound only when the graph has them; the zoom and follow buttons
  // always are.
  if (buttons.distance) table.outlet("uiButton_Distance", uiButton_Distance);
  if (buttons.mapType) table.outlet("uiButton_MapType", uiButton_MapType);
  table.outlet("uiButton_ZoomIn", uiButton_ZoomIn);
  table.outlet("uiButton_ZoomOut", uiButton_ZoomOut);
  table.outlet("uiButton_Tracking", uiButton_Tracking);
  table.action("doTracking:", this, &MapControls::doTracking);
  table.action<MapControls, Control>("doZoomIn:", this, &MapControls::doZoomIn);
  table.action<MapControls, Control>("doZoomOut:", this, &MapControls::doZoomOut);
  // The map-type action is declared only with its button.
  if (buttons.mapType) table.action("doMapType:", this, &MapControls::doMapType);
}

void MapControls::doMapType(Control*) {
  // Any non-zero type goes back to 0.
  mapType_ = mapType_ == 0 ? 1 : 0;
  if (uiButton_MapType)
    uiButton_MapType->setImage(
        Image::named(mapType_ == 1 ? "map_type_satellite.png" : "map_type_normal.png"));
  // The back end switches the map even when the screen has no map-type button.
  setSatellite(mapType_ == 1);
}

void MapControls::setFollowMode(int mode) {
  trackingType_ = mode;
  showFollowMode(map(), uiButton_Tracking.get(), mode);
}

int MapControls::cycleFollowMode() {
  // 0 goes to 1, 1 to 2, and 2 or any other value to 0.
  setFollowMode(trackingType_ == kFollowNone   ? kFollowUser
                : trackingType_ == kFollowUser ? kFollowDevice
                                               : kFollowNone);
  return trackingType_;
}

void MapControls::setPerson(const Coordinate& at) {
  locationPerson_ = at;
  isLocationPerson_ = true;
}

void MapControls::setCar(const Coordinate& at) {
  locationCar_ = at;
  isLocationCar_ = true;
}

void MapScreen::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The map attaches after the base's viewWillAppear has run.
  attachMap();
}

void MapScreen::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // The map detaches after the base's viewWillDisappear has run.
  detachMap();
}

}  // namespace tracker
