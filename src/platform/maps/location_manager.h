#pragma once

#include <ostream>

namespace platform {

// The phone's location service as a screen drives it: the when-in-use permission request and the
// start and stop of location updates. The stand-in grants nothing by itself and reads no position
// (positions come from LocationFeed); it records the calls, counts them process-wide and logs each
// one. Main thread only.
class LocationManager {
 public:
  LocationManager() = default;
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  // Logs "location: when-in-use authorisation requested".
  void requestWhenInUseAuthorization();
  // Logs "location: updates started" / "location: updates stopped".
  void startUpdatingLocation();
  void stopUpdatingLocation();

  int authorizationRequests() const { return authorizationRequests_; }
  bool isUpdatingLocation() const { return updating_; }

  // Calls made by every manager of the process since the last reset (tests).
  static int totalAuthorizationRequests();
  static int totalUpdateStarts();
  static void resetTotals();

 private:
  int authorizationRequests_ = 0;
  bool updating_ = false;
};
std::ostream& operator<<(std::ostream& out, const LocationManager& manager);

}  // namespace platform
