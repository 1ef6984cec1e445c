#pragma once

#include "platform/maps/location_feed.h"
#include "platform/ui/object.h"

namespace platform {

// Hears the map kit's location service.
class KitLocationServiceDelegate {
 public:
  virtual ~KitLocationServiceDelegate() = default;
  virtual void didUpdateUserLocation(const Coordinate& location) {}
};

// The map kit's location service: while started, every position the phone reports
// (LocationFeed: `--location`, the driver's `locate`) reaches the delegate, the last known one
// at once when it starts. Main thread only.
class KitLocationService {
 public:
  KitLocationService() = default;
  ~KitLocationService();
  KitLocationService(const KitLocationService&) = delete;
  KitLocationService& operator=(const KitLocationService&) = delete;

  void startUserLocationService();
  void stopUserLocationService();
  bool isStarted() const { return started_; }
  KitLocationServiceDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(KitLocationServiceDelegate* d) { delegate_.reset(d); }

 private:
  void deliver(const Coordinate& c);
  bool started_ = false;
  WeakRef<KitLocationServiceDelegate> delegate_;
};

}  // namespace platform
