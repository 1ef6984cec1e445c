#include "map/kit_map.h"

#include <cmath>
#include <string>

#include "platform/foundation/log.h"

namespace tracker::kitmap {

using namespace platform;

std::shared_ptr<KitMapView> create(const Rect& frame, std::string_view who) {
  auto made = KitMapView::create(frame);
  if (!made.ok()) {
    log("Exception: " + made.status().message());
    made = KitMapView::create(frame);
  }
  if (made.ok()) return *made;
  log(std::string(who) + ": no map view: " + made.status().message());
  return nullptr;
}

std::shared_ptr<KitMapView> createScreenMap(View* host, const View& screen, std::optional<int> zoom,
                                            std::string_view who) {
  const double height = host ? host->frame().height() : screen.frame().height();
  auto map = create(Rect(0, 0, 320, height), who);
  if (!map) return nullptr;
  map->setAutoresizingMask(AutoresizeFlexibleHeight | AutoresizeFlexibleTopMargin |
                           AutoresizeFlexibleBottomMargin);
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
  map->setShowsUserLocation(false);
  map->setUserTrackingMode(UserTrackingMode::None);
  map->setShowsUserLocation(true);
}

void attach(KitMapView* map, MapViewDelegate* delegate, KitLocationService& service,
            KitLocationServiceDelegate* serviceDelegate) {
  appear(map, delegate);
  startLocation(service, serviceDelegate);
  showUserAfresh(map);
}

void showBoth(KitMapView* map, const Coordinate& car, bool hasCar, const Coordinate& person,
              bool hasPerson) {
  if (!map) return;
  if (hasCar && hasPerson) {
    CoordinateRegion region;
    region.center = {(car.latitude + person.latitude) / 2, (car.longitude + person.longitude) / 2};
    region.span = {std::abs(car.latitude - person.latitude) * 1.5,
                   std::abs(car.longitude - person.longitude) * 1.5};
    map->setRegion(map->regionThatFits(region), true);
  } else if (hasCar) {
    map->setCenterCoordinate(car, true);
  } else if (hasPerson) {
    map->setCenterCoordinate(person, true);
  }
}

void detach(KitMapView* map, KitLocationService* service) {
  if (map) {
    map->setShowsUserLocation(false);
    map->viewWillDisappear();
    map->setDelegate(nullptr);
  }
  if (service) {
    service->stopUserLocationService();
    service->setDelegate(nullptr);
  }
}

}  // namespace tracker::kitmap
