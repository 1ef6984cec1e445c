#pragma once

#include <ostream>

namespace platform {

// The phone's location service as a screen drives it: the when-in-use permission request and the
// start of location updates. The stand-in grants nothing by itself and reads no position
// (positions come from LocationFeed); it records the calls and logs each one. Main thread only.
class LocationManager {
 public:
  LocationManager() = default;
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  // Logs "location: when-in-use authorisation requested".
  void requestWhenInUseAuthorization();
  // Logs "location: updates started".
  void startUpdatingLocation();

  int authorizationRequests() const { return authorizationRequests_; }
  bool isUpdatingLocation() const { return updating_; }

 private:
  int authorizationRequests_ = 0;
  bool updating_ = false;
};
std::ostream& operator<<(std::ostream& out, const LocationManager& manager);

}  // namespace platform
