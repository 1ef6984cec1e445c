#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "map/map_views.h"
#include "platform/foundation/run_loop.h"
#include "platform/maps/kit_location_service.h"
#include "platform/maps/kit_map_view.h"

namespace tracker::kitmap {

// A map-kit map view of `frame`. The kit may fail to make one: the first failure is logged as an
// exception and the view asked for once more; when that fails too the log line starts with `who`
// and the result is null.
std::shared_ptr<platform::KitMapView> create(const platform::Rect& frame, std::string_view who);

// The map of a map screen: 320 wide and as high as `host` (without one, as `screen`), growing with
// it, at `zoom` when given, its scale bar at (260, 2), no zoom on a double tap, added to `host`.
// Null (logged, see create) when the kit makes none.
std::shared_ptr<platform::KitMapView> createScreenMap(platform::View* host,
                                                      const platform::View& screen,
                                                      std::optional<int> zoom,
                                                      std::string_view who);

// The bubble over the selected marker: hidden, without its view and navigation buttons.
std::shared_ptr<KYBubbleView> makeBubble();

// The map on screen and reporting to `delegate` (nothing without a map).
void appear(platform::KitMapView* map, platform::MapViewDelegate* delegate);

// The location service reporting to `delegate`, started (it hands over the last position at once).
void startLocation(platform::KitLocationService& service,
                   platform::KitLocationServiceDelegate* delegate);

// The user's dot shown afresh, without following it (nothing without a map).
void showUserAfresh(platform::KitMapView* map);

// The map moved, animated, to show the device `car` and the user `person`, those that are known:
// both in the fitting region centred between them with 1.5 times their distance as its span, or
// centred on the one known (nothing without a map or a position).
void showBoth(platform::KitMapView* map, const platform::Coordinate& car, bool hasCar,
              const platform::Coordinate& person, bool hasPerson);

// The reverse of appear, startLocation and showUserAfresh: the user's dot hidden, the map off
// screen and without its delegate; the location service (when given) stopped and without its
// delegate.
void detach(platform::KitMapView* map, platform::KitLocationService* service);

// The one device marker of a screen moved to `at`: made the first time, otherwise taken off the
// map and put back, so the map asks for its view again (nothing without a map).
void moveDeviceMarker(platform::KitMapView* map, std::shared_ptr<NBMKPointAnnotation>& marker,
                      const platform::Coordinate& at);

// A device marker's view: a pin with the kit marker picture of `icon`, selected (`animated` as
// asked) and showing a callout. `offset` gets the picture's horizontal centre offset.
std::shared_ptr<platform::PinAnnotationView> deviceMarkerView(
    const std::shared_ptr<platform::Annotation>& annotation, const std::string& icon, bool animated,
    int& offset);

// The bubble above the markers: moved into the superview of `marker` when it has none yet.
void raiseBubble(KYBubbleView& bubble, const platform::AnnotationView* marker);

// The bubble centred over `marker`, `offset` points left of the marker's centre, resting on its
// top (nothing while the marker is off the map).
void placeBubble(KYBubbleView& bubble, const platform::AnnotationView* marker, int offset);

// The bubble, shown on `map` over `marker`, brought whole into view when the user opened it: the
// map pans as little as it can (MapView::panToShow) and the bubble moves with it. Nothing while
// the bubble is hidden or the marker lies off the map.
void showBubbleWhole(platform::KitMapView* map, KYBubbleView& bubble,
                     const platform::AnnotationView* marker);

// Runs `place` once, 0.3 s from now (once the map has moved), while `owner` lives; a later call
// replaces one still waiting in `timer`.
void placeBubbleSoon(std::shared_ptr<platform::Timer>& timer, std::weak_ptr<platform::Object> owner,
                     std::function<void()> place);

// The line from the user to the device: green, 2 points wide.
std::shared_ptr<platform::PolylineView> userLineView(
    const std::shared_ptr<platform::Overlay>& overlay);

}  // namespace tracker::kitmap
