#include "platform/maps/location_manager.h"

#include "platform/foundation/log.h"

namespace platform {

namespace {
int gAuthorizationRequests = 0;
int gUpdateStarts = 0;
}  // namespace

LocationManager::~LocationManager() = default;

void LocationManager::requestWhenInUseAuthorization() {
  ++authorizationRequests_;
  ++gAuthorizationRequests;
  log("location: when-in-use authorisation requested");
}

void LocationManager::startUpdatingLocation() {
  updating_ = true;
  ++gUpdateStarts;
  log("location: updates started");
}

void LocationManager::stopUpdatingLocation() {
  if (!updating_) return;
  updating_ = false;
  log("location: updates stopped");
}

int LocationManager::totalAuthorizationRequests() {
  return gAuthorizationRequests;
}
int LocationManager::totalUpdateStarts() {
  return gUpdateStarts;
}
void LocationManager::resetTotals() {
  gAuthorizationRequests = 0;
  gUpdateStarts = 0;
}

std::ostream& operator<<(std::ostream& out, const LocationManager& m) {
  return out << "LocationManager{authorizationRequests=" << m.authorizationRequests()
             << ", updating=" << (m.isUpdatingLocation() ? "yes" : "no") << "}";
}

}  // namespace platform
