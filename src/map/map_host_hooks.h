#pragma once

#include <concepts>

#include "platform/maps/map_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"

namespace tracker {

// What a map screen leaves to the host of its back-end (KitMapHost, SystemMapHost): the map, the
// zoom buttons' steps, the map type, and the map attached before the screen appears and detached
// before it disappears. Each map screen's shared base derives from it once.
class MapHostHooks {
 public:
  virtual ~MapHostHooks() = default;

  virtual void doZoomIn(platform::Control* sender) = 0;
  virtual void doZoomOut(platform::Control* sender) = 0;
  // The map shown (nullptr when it could not be made).
  virtual platform::MapView* map() const = 0;

 protected:
  // The map's delegate and the user's location display.
  virtual void attachMap() = 0;
  virtual void detachMap() = 0;
  // The satellite map (true) or the standard one.
  virtual void setSatellite(bool on) = 0;
};

// A screen a back-end host can complete: a view controller that is its map's delegate and leaves
// the hooks above to the host.
template <class Screen>
concept MapHostable = std::derived_from<Screen, platform::ViewController> &&
                      std::derived_from<Screen, platform::MapViewDelegate> &&
                      std::derived_from<Screen, MapHostHooks>;

}  // namespace tracker
