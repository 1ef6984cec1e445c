/*
 * Keeps the last valid position in one process-wide feed, together with owner-keyed callbacks.
 * update validates the position, stores it, then calls the listeners in the order they were added.
 * The feed lives in a function-local unique_ptr, so reset replaces it entirely, and both the
 * position and the listeners are dropped.
 */
#include "platform/maps/location_feed.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/foundation/text_values.h"

namespace platform {

bool Coordinate::isValid() const {
  // The bounds are inclusive, so the poles (±90) and the antimeridian (±180) are valid.
  return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
         longitude >= -180 && longitude <= 180;
}

std::ostream& operator<<(std::ostream& out, const Coordinate& c) {
  return out << formatNumber(c.latitude) << "," << formatNumber(c.longitude);
}

namespace {
std::unique_ptr<LocationFeed>& instance() {
  // Created on first use of shared or reset.
  static std::unique_ptr<LocationFeed> feed = std::make_unique<LocationFeed>();
  return feed;
}
}  // namespace

LocationFeed& LocationFeed::shared() {
  return *instance();
}
void LocationFeed::reset() {
  instance() = std::make_unique<LocationFeed>();
}

bool LocationFeed::update(const Coordinate& position) {
  if (!position.isValid()) return false;
  position_ = position;
  // A listener may remove listeners while it is told; copy first, then re-check membership.
  auto listeners = listeners_;
  for (const auto& e : listeners) {
    // An owner removed by an earlier listener during this update is skipped. One added during it
    // is not in the copy, so it hears only later updates.
    bool still = std::any_of(listeners_.begin(), listeners_.end(),
                             [&](const Entry& x) { return x.owner == e.owner; });
    if (still && e.listener) e.listener(position);
  }
  return true;
}

void LocationFeed::addListener(const void* owner, Listener listener) {
  // Duplicates are not checked: an owner added twice is called twice per update, and
  // removeListener drops both entries.
  listeners_.push_back({owner, std::move(listener)});
}

void LocationFeed::removeListener(const void* owner) {
  // Every entry of that owner goes. An owner that is not present leaves the list unchanged.
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [&](const Entry& e) { return e.owner == owner; }),
                   listeners_.end());
}

}  // namespace platform
