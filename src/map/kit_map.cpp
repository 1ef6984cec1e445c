/*
 * Helpers that the map-kit back end of the map screens calls to build and drive a kit map. create
 * and createScreenMap make the view, appear, startLocation and showUserAfresh put it to work, and
 * detach undoes those steps in reverse. moveDeviceMarker and deviceMarkerView produce the device
 * marker and its horizontal offset. raiseBubble, placeBubble, showBubbleWhole and placeBubbleSoon
 * then keep the bubble over that marker, working on the marker's superview and its frame.
 */
#include "map/kit_map.h"

#include <cmath>
#include <string>

#include "platform/foundation/log.h"
#include "widgets/screen_chrome.h"

namespace tracker::kitmap {

using namespace platform;

std::shared_ptr<KitMapView> create(const Rect& frame, std::string_view who) {
  auto made = KitMapView::create(frame);
  if (!made.ok()) {
    log("Exception: " + made.status().message());
    // The retry's result replaces the first one, so the check and the second log line below see
    // only the retry's status.
    made = KitMapView::create(frame);
  }
  if (made.ok()) return *made;
  log(std::string(who) + ": no map view: " + made.status().message());
  return nullptr;
}

std::shared_ptr<KitMapView> createScreenMap(View* host, const View& screen, std::optional<int> zoom,
                                            std::string_view who) {
  // With neither a host nor a screen height taken from the host, the map is as high as the
  // screen's own view.
  const double height = host ? host->frame().height() : screen.frame().height();
  auto map = create(Rect(0, 0, 320, height), who);
  if (!map) return nullptr;
  // Flexible height and margins let the map follow its container when that is resized.
  map->setAutoresizingMask(AutoresizeFlexibleHeight | AutoresizeFlexibleTopMargin |
                           AutoresizeFlexibleBottomMargin);
  // Without a zoom the kit's own starting level stays.
  if (zoom) map->setZoomLevel(*zoom);
  map->showsScaleBar = true;
  map->scaleBarOrigin = {260, 2};
  map->zoomEnabledWithTap = false;
  if (host) host->addSubview(map);
  return map;
}

std::shared_ptr<KYBubbleView> makeBubble() {
  auto bubble = std::make_shared<KYBubbleView>(Rect(0, 0, 160, 40));
  bubble->setHidden(true);
  bubble->viewButton->setHidden(true);
  bubble->naviButton->setHidden(true);
  return bubble;
}

void appear(KitMapView* map, MapViewDelegate* delegate) {
  if (!map) return;
  map->viewWillAppear();
  map->setDelegate(delegate);
}

void startLocation(KitLocationService& service, KitLocationServiceDelegate* delegate) {
  service.setDelegate(delegate);
  service.startUserLocationService();
}

void showUserAfresh(KitMapView* map) {
  if (!map) return;
  // The dot is switched off, tracking cleared and the dot switched on again, in that order.
  map->setShowsUserLocation(false);
  map->setUserTrackingMode(UserTrackingMode::None);
  map->setShowsUserLocation(true);
}

void showBoth(KitMapView* map, const Coordinate& car, bool hasCar, const Coordinate& person,
              bool hasPerson) {
  if (!map) return;
  if (hasCar && hasPerson) {
    CoordinateRegion region;
    // E.g. car (10, 20) and person (12, 26) give centre (11, 23) and span (3, 9), from |10−12|·1.5
    // and |20−26|·1.5.
    region.center = {(car.latitude + person.latitude) / 2, (car.longitude + person.longitude) / 2};
    region.span = {std::abs(car.latitude - person.latitude) * 1.5,
                   std::abs(car.longitude - person.longitude) * 1.5};
    // The computed region is first passed through regionThatFits, and the map shows the region it
    // returns.
    map->setRegion(map->regionThatFits(region), true);
  } else if (hasCar) {
    map->setCenterCoordinate(car, true);
  } else if (hasPerson) {
    map->setCenterCoordinate(person, true);
  }
}

void detach(KitMapView* map, KitLocationService* service) {
  if (map) {
    // The dot is hidden before the map leaves the screen, and the delegates are cleared last, so
    // neither object reports to the screen afterwards.
    map->setShowsUserLocation(false);
    map->viewWillDisappear();
    map->setDelegate(nullptr);
  }
  if (service) {
    service->stopUserLocationService();
    service->setDelegate(nullptr);
  }
}

void moveDeviceMarker(KitMapView* map, std::shared_ptr<NBMKPointAnnotation>& marker,
                      const Coordinate& at) {
  if (!map) return;
  if (!marker) marker = std::make_shared<NBMKPointAnnotation>();
  map->removeAnnotation(marker.get());
  marker->setCoordinate(at);
  map->addAnnotation(marker);
}

std::shared_ptr<PinAnnotationView> deviceMarkerView(const std::shared_ptr<Annotation>& annotation,
                                                    const std::string& icon, bool animated,
                                                    int& offset) {
  auto view = std::make_shared<PinAnnotationView>(annotation, "myAnnotation");
  KitMarker marker = kitMarkerImage(icon);
  view->setImage(marker.image);
  view->setPictureName(icon);
  // The offset is written back for the caller to pass to placeBubble, so the bubble lines up with
  // the shifted picture.
  offset = marker.offset;
  view->setCenterOffset({static_cast<double>(offset), 0});
  view->setSelected(true, animated);
  view->canShowCallout = true;
  return view;
}

void raiseBubble(KYBubbleView& bubble, const AnnotationView* marker) {
  // The bubble joins the marker's superview only once; later calls just bring it to the front.
  if (!bubble.superview() && marker && marker->superview())
    marker->superview()->addSubview(bubble.shared());
  if (View* parent = bubble.superview()) parent->bringSubviewToFront(&bubble);
}

void placeBubble(KYBubbleView& bubble, const AnnotationView* marker, int offset) {
  if (!marker || !marker->superview()) return;
  const Rect f = marker->frame();
  // E.g. marker frame x 100, width 20, y 50, bubble height 40 and offset 5 give centre (105, 30),
  // so the bubble's bottom edge lies at y 50.
  bubble.setCenter({f.x() + f.width() * 0.5 - offset, f.y() - bubble.frame().height() * 0.5});
}

void showBubbleWhole(KitMapView* map, KYBubbleView& bubble, const AnnotationView* marker) {
  // Both views must sit directly on the map, and the marker's frame must intersect the map's
  // bounds, before any pan is asked for.
  if (!map || !marker || bubble.isHidden() || bubble.superview() != map ||
      marker->superview() != map || !map->bounds().intersects(marker->frame()))
    return;
  const Point moved = map->panToShow(bubble.frame());
  const Point c = bubble.center();
  // The bubble is shifted by the same amount the map panned, so it stays over the marker.
  bubble.setCenter({c.x + moved.x, c.y + moved.y});
}

void placeBubbleSoon(std::shared_ptr<Timer>& timer, std::weak_ptr<Object> owner,
                     std::function<void()> place) {
  // Cancelling the waiting timer means only the latest placement runs.
  if (timer) timer->invalidate();
  timer = RunLoop::main().schedule(0.3, false,
                                   [owner = std::move(owner), place = std::move(place)](Timer&) {
                                     // The weak owner keeps `place` from running once the screen
                                     // is gone.
                                     if (auto alive = owner.lock()) place();
                                   });
}

std::shared_ptr<PolylineView> userLineView(const std::shared_ptr<Overlay>& overlay) {
  auto line = std::make_shared<PolylineView>(overlay);
  line->strokeColor = chrome::greenColor();
  line->lineWidth = 2.0;
  return line;
}

}  // namespace tracker::kitmap
