/*
 * Holds the picker logic that both map back-ends share. viewDidLoad builds the map through the
 * makeMap, centreMap and finishSetUp hooks, centres it on the handed-over sLat and sLng, and sets
 * the slider from sRadius. viewDidAppear draws the circle and starts a repeating timer that asks
 * for the device's position every kLiveRefreshSeconds. Each readable reply updates device_ and the
 * car position, recentres the map on the first load or while trackingType_ is 2, and shows the
 * marker through showDevice. doSave hands the map's centre and the slider's radius to the weakly
 * held delegate, then pops the screen.
 */
#include "map/device_zone_point_screen.h"

#include <cmath>

#include "map/device_zone_rules.h"
#include "map/tracking_reply.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_tables.h"
#include "platform/foundation/text_values.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

DeviceZonePointScreen::DeviceZonePointScreen(MapBackend backend) : backend_(backend) {}

DeviceZonePointScreen::~DeviceZonePointScreen() {
  // The timer's block holds only a weak reference, but invalidating it also stops any further
  // ticks once the screen is gone.
  if (timer_) timer_->invalidate();
}

void DeviceZonePointScreen::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiVIew_Map", uiVIew_Map);
  table.outlet("uiSlider", uiSlider);
  table.action("doRadiusChange:", this, &DeviceZonePointScreen::doRadiusChange);
  bindControls(table, {.mapType = false});
  table.property("sLat", sLat);
  table.property("sLng", sLng);
  table.property("sRadius", sRadius);
  table.property("isNew", isNew);
  // Only a shared_ptr<Object> is accepted; any other type is refused by returning false. The
  // delegate is kept weak, so the picker does not keep the edit form alive.
  table.property("delegate", [this](const std::any& v) {
    auto* object = std::any_cast<std::shared_ptr<Object>>(&v);
    if (!object) return false;
    delegate_ = *object;
    return true;
  });
}

void DeviceZonePointScreen::viewDidLoad() {
  ViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("selectpoint"));
  chrome::setBackButton(*this, &DeviceZonePointScreen::gotoBack);
  chrome::setImageBarButton(*this, chrome::BarSide::Right, "save.png", "save",
                            &DeviceZonePointScreen::doSave);
  if (uiButton_Distance) uiButton_Distance->setEnabled(false);

  // Stays true until a centre is known; while true, requests show the busy indicator and a reply
  // recentres the map on the device.
  fistLoad_ = true;
  makeMap();
  // The map's centre is the fence's: no pop-up or bubble moves it.
  if (MapView* m = map()) m->pansToShowOpened = false;
  if (!sLng.empty() && !sLat.empty()) {
    // A centre that is not a number reads as 0.
    centreMap({doubleValue(sLat), doubleValue(sLng)});
    // A handed-over centre counts as the first load done, so replies recentre only while
    // trackingType_ is 2.
    fistLoad_ = false;
  }
  // For example, sRadius "250" sets the slider to 2, which reads back as 200 m.
  if (!sRadius.empty() && uiSlider) uiSlider->setValue(sliderForRadius(sRadius));
  finishSetUp();
}

void DeviceZonePointScreen::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Any earlier timer is invalidated first, so repeated appearances never leave two timers
  // running.
  if (timer_) timer_->invalidate();
  std::weak_ptr<Object> weak = weak_from_this();
  // The weak capture lets the screen be freed while the timer still exists; a tick after that does
  // nothing.
  timer_ = RunLoop::main().schedule(kLiveRefreshSeconds, true, [weak](Timer&) {
    if (auto strong = weak.lock()) static_cast<DeviceZonePointScreen&>(*strong).loadData();
  });
  setRadius();
  loadData();
}

void DeviceZonePointScreen::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void DeviceZonePointScreen::gotoBack() {
  // Holds a strong reference so the screen outlives its own removal from the navigation stack
  // during this call.
  auto keep = shared_from_this();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void DeviceZonePointScreen::doSave() {
  auto keep = shared_from_this();
  // Read from the slider rather than from radiusT_, which only doRadiusChange updates.
  const int r = radiusForSlider(uiSlider ? uiSlider->value() : 0);
  MapView* m = map();
  if (!m) {
    // Without a map there is no centre to hand back; the form keeps its values.
    log("zone: no map, nothing handed back");
  } else if (auto* receiver = dynamic_cast<DeviceZonePointDelegate*>(delegate_.lock().get())) {
    const Coordinate centre = m->region().center;
    // Handed back in the delegate's order of longitude, latitude, then radius; for example, a
    // latitude of 22.5431 becomes "22.543100".
    receiver->setSLng(sixDecimals(centre.longitude));
    receiver->setSLat(sixDecimals(centre.latitude));
    receiver->setSRadius(std::to_string(r));
  }
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void DeviceZonePointScreen::doRadiusChange(Control*) {
  const int r = radiusForSlider(uiSlider ? uiSlider->value() : 0);
  // A slider move within the same 100 m step, such as from 3.2 to 3.8 (both 300 m), does not
  // redraw.
  if (r == radiusT_) return;
  radiusT_ = r;
  setRadius();
}

void DeviceZonePointScreen::setRadius() {
  const int r = radiusForSlider(uiSlider ? uiSlider->value() : 0);
  if (uiButton_Distance) {
    // The title is set between enabling and disabling, and the button is left disabled as
    // viewDidLoad set it.
    uiButton_Distance->setEnabled(true);
    uiButton_Distance->setTitle(localizedString("radius") + " " + std::to_string(r) + " m");
    uiButton_Distance->setEnabled(false);
  }
  if (!uiVIew_Map) return;
  MapView* m = map();
  // Without a map the width is 0, which circleFrame turns into its cap size.
  const double u = m ? visibleWidthMeters(m->region()) : 0;
  const Rect frame = circleFrame(r, u, uiVIew_Map->frame().size);
  // The old circle is removed and a new one made on each call, so only one circle is on screen.
  if (circle_) circle_->removeFromSuperview();
  circle_ = std::make_shared<Circle>(frame);
  // Over the map and under the device's marker and its pop-up or bubble, centred on the map,
  // which fills the container.
  if (m) {
    // The frame is computed in the container's coordinates and converted into the map's, since the
    // circle goes into the map's underlay.
    circle_->setFrame(uiVIew_Map->convertRect(frame, m));
    m->addUnderlayView(circle_);
  } else {
    uiVIew_Map->addSubview(circle_);
  }
}

void DeviceZonePointScreen::loadData() {
  // Only requests made while fistLoad_ is set show the indicator; later timer refreshes run
  // without it.
  if (fistLoad_) LoadingView::sharedInstance().show();
  sendTracking(backend_, self(), kPositionTag);
}

bool DeviceZonePointScreen::readPosition(const std::string& text) {
  auto reply = readTrackingReply(text, "zone");
  if (!reply) return false;
  device_ = reply->device;
  // The position is kept in single precision, as the device's marker takes it. Read from the
  // reply's texts: GCC 12.2 at -O2 drops the narrowing of two neighbouring doubles.
  const JsonView device = device_;
  setCar({static_cast<float>(device["lat"].number()), static_cast<float>(device["lng"].number())});
  return true;
}

void DeviceZonePointScreen::WebServiceGetCompleted(WebService& request) {
  // Hidden for every reply, including replies with another tag or with empty text.
  LoadingView::sharedInstance().hidden();
  if (request.tag() != kPositionTag) return;
  const std::string text = request.soapResults() ? *request.soapResults() : std::string();
  if (text.empty()) return;
  if (readPosition(text)) {
    // While trackingType_ is 2, every reply recentres the map; otherwise only the first reply
    // does, and only when no centre was handed over.
    if (fistLoad_ || trackingType_ == 2) {
      centreMap(locationCar_);
      // The scale in metres changes with the latitude even at the same zoom.
      setRadius();
    }
    showDevice();
  }
  // Cleared whether or not the reply could be read, so indicator and first-load centring happen at
  // most until the first non-empty reply.
  fistLoad_ = false;
}

std::string DeviceZonePointScreen::markerIcon() const {
  return liveMarkerIcon(device_);
}

MapStatus DeviceZonePointScreen::status() const {
  return mapStatusText(device_["status"]);
}

std::string DeviceZonePointScreen::detailsText() const {
  // For example, a speed of "40" gives the localized speed caption, then ":40km/h".
  return device_["positionTime"].text() + "\n" + localizedString("speed") + ":" +
         device_["speed"].text() + "km/h\n" + localizedString("course") + ":" +
         localizedString(returnCourse(static_cast<int>(device_["course"].integer())));
}

void DeviceZonePointScreen::userMoved(const Coordinate& at) {
  setPerson(at);
}

void DeviceZonePointScreen::doTracking(Control*) {
  // A mode other than these two leaves the map as it is.
  const int mode = cycleFollowMode();
  if (mode == kFollowDevice)
    followDevice();
  else if (mode == kFollowNone)
    freeMap();
}

}  // namespace tracker
