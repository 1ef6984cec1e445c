/*
 * Forwards positions from the shared LocationFeed to the delegate while the service is started.
 * Starting registers a listener keyed by this object and replays the last known position; stopping
 * and destruction remove the listener. started_ makes repeated start or stop calls do nothing.
 */
#include "platform/maps/kit_location_service.h"

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace platform {

KitLocationService::~KitLocationService() {
  // The listener captures this, so it must leave the feed before the object goes.
  LocationFeed::shared().removeListener(this);
}

void KitLocationService::startUserLocationService() {
  if (started_) return;
  started_ = true;
  LocationFeed& feed = LocationFeed::shared();
  feed.addListener(this, [this](const Coordinate& c) { deliver(c); });
  log("map kit: location service started");
  // Gives the delegate a position at once instead of waiting for the next report.
  if (feed.position()) deliver(*feed.position());
}

void KitLocationService::stopUserLocationService() {
  if (!started_) return;
  started_ = false;
  LocationFeed::shared().removeListener(this);
  log("map kit: location service stopped");
}

void KitLocationService::deliver(const Coordinate& c) {
  auto keep = delegate_.lock();
  if (KitLocationServiceDelegate* d = delegate_.get()) d->didUpdateUserLocation(c);
}

}  // namespace platform
