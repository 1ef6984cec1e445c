#pragma once

#include "platform/maps/map_view.h"
#include "platform/ui/controls.h"

namespace tracker {

// The follow modes of the map screens' follow button.
enum FollowMode { kFollowNone = 0, kFollowUser = 1, kFollowDevice = 2 };

// The map and the follow button in follow mode `mode`: following the user (the user's dot shown
// afresh), the device, or neither; the map scrolls only when it follows neither. Either may be
// missing.
void showFollowMode(platform::MapView* map, platform::Button* button, int mode);

// The map-type button's next type (0 standard, 1 satellite) with the button's picture for it.
int nextMapType(int mapType, platform::Button* button);

}  // namespace tracker
