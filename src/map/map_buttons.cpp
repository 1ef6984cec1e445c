/*
 * Shows a follow mode on the map and its button, and flips the map type, without keeping any state
 * of their own.
 */
#include "map/map_buttons.h"

namespace tracker {

using namespace platform;

void showFollowMode(MapView* map, Button* button, int mode) {
  if (map) {
    if (mode == kFollowUser) {
      // The dot is hidden, follow tracking set, and the dot shown again, in that order.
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

int nextMapType(int mapType, Button* button) {
  // Any type other than 0 goes back to 0.
  const int next = mapType == 0 ? 1 : 0;
  if (button)
    button->setImage(Image::named(next == 1 ? "map_type_satellite.png" : "map_type_normal.png"));
  return next;
}

}  // namespace tracker
