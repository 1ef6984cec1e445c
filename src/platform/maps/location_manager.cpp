/*
 * Records the two requests a screen makes of the location service: it counts authorisation
 * requests, sets an updating flag, and logs each call. It also prints that state.
 */
#include "platform/maps/location_manager.h"

#include "platform/foundation/log.h"

namespace platform {

LocationManager::~LocationManager() = default;

void LocationManager::requestWhenInUseAuthorization() {
  ++authorizationRequests_;
  log("location: when-in-use authorisation requested");
}

void LocationManager::startUpdatingLocation() {
  // Repeated starts leave the flag set; nothing shown here clears it.
  updating_ = true;
  log("location: updates started");
}

std::ostream& operator<<(std::ostream& out, const LocationManager& m) {
  return out << "LocationManager{authorizationRequests=" << m.authorizationRequests()
             << ", updating=" << (m.isUpdatingLocation() ? "yes" : "no") << "}";
}

}  // namespace platform
