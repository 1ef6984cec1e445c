#pragma once

#include <string>
#include <vector>

#include "platform/maps/location_feed.h"

namespace platform {

// One hand-off of a destination to the map provider's navigation application.
struct NaviRequest {
  int naviType = 0;  // 0: the provider's native application
  Coordinate endPoint;
  std::string endName;
  std::string appScheme;  // where the provider returns to
  bool operator==(const NaviRequest&) const = default;
};
std::ostream& operator<<(std::ostream& out, const NaviRequest& r);

// The map kit's navigation launcher. Nothing opens on this platform: each hand-off is recorded
// and logged.
class NavigationLauncher {
 public:
  static void openNavigation(const NaviRequest& request);
  static const std::vector<NaviRequest>& launches();
  static void reset();
};

}  // namespace platform
