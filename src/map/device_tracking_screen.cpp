/*
 * Carries the live tracking flow that both map back-ends share. The refresh_ callback calls
 * sendPosition; the reply goes through readPosition into device_ and the device position, then to
 * the back-end's showDevice and the user-to-device line. Phone positions arrive through userMoved
 * and redraw the same line. fistLoad_ is true from viewDidLoad until the first non-empty position
 * reply, and it decides the busy indicator and the first centring.
 */
#include "map/device_tracking_screen.h"

#include <cmath>

#include "map/tracking_reply.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

// refresh_ is given sendPosition as its callback; it runs between start in viewDidAppear and stop
// in viewDidDisappear.
DeviceTrackingScreen::DeviceTrackingScreen(MapBackend backend)
    : refresh_(*this, [this] { sendPosition(); }), backend_(backend) {}

DeviceTrackingScreen::~DeviceTrackingScreen() = default;

void DeviceTrackingScreen::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiLabel_timeout", uiLabel_timeout);
  table.outlet("uiTextView_Address", uiTextView_Address);
  table.action("doRefresh:", this, &DeviceTrackingScreen::doRefresh);
  bindControls(table, {});
}

void DeviceTrackingScreen::viewDidLoad() {
  ViewController::viewDidLoad();
  fistLoad_ = true;
  refresh_.attach(uiLabel_timeout, uiTextView_Address);

  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("Tracking"));
  chrome::setBackButton(*this, &DeviceTrackingScreen::gotoBack);
  chrome::setImageBarButton(*this, chrome::BarSide::Right, "refresh_off.png", "refresh",
                            &DeviceTrackingScreen::doRefresh);

  if (uiButton_Distance) {
    uiButton_Distance->setHidden(true);
    uiButton_Distance->setEnabled(false);
  }
  setUpMap();
}

void DeviceTrackingScreen::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  refresh_.start();
}

void DeviceTrackingScreen::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  refresh_.stop();
}

void DeviceTrackingScreen::sendPosition() {
  if (fistLoad_) LoadingView::sharedInstance().show();
  sendTracking(backend_, self(), kPositionTag);
}

bool DeviceTrackingScreen::readPosition(const std::string& text) {
  auto reply = readTrackingReply(text, "tracking");
  if (!reply) return false;
  device_ = reply->device;
  setCar(reply->at);
  return true;
}

void DeviceTrackingScreen::WebServiceGetCompleted(WebService& request) {
  LoadingView::sharedInstance().hidden();
  // Address replies go to refresh_ first, and only replies tagged kPositionTag go on. An empty
  // result returns before fistLoad_ is cleared, but an unreadable one still clears it.
  if (refresh_.handleAddressReply(request)) return;
  if (request.tag() != kPositionTag) return;
  const std::string text = request.soapResults() ? *request.soapResults() : std::string();
  if (text.empty()) return;
  if (readPosition(text)) {
    showDevice();
    drawLine();
  }
  fistLoad_ = false;
}

std::string DeviceTrackingScreen::markerIcon() const {
  return liveMarkerIcon(device_);
}

MapStatus DeviceTrackingScreen::status() const {
  return mapStatusText(device_["status"]);
}

void DeviceTrackingScreen::userMoved(const Coordinate& at) {
  setPerson(at);
  drawLine();
}

void DeviceTrackingScreen::drawLine() {
  MapView* m = map();
  if (!m) return;
  // The old line is removed each time, so at most one line is on the map. If either position is
  // unknown no line is drawn and the distance keeps its last text.
  if (polyline_) m->removeOverlay(polyline_.get());
  polyline_.reset();
  if (!isLocationPerson_ || !isLocationCar_) return;
  polyline_ = Polyline::withCoordinates({locationPerson_, locationCar_});
  m->addOverlay(polyline_);
  // The distance button stays disabled, so it serves as a label showing the distance from device
  // to user.
  if (uiButton_Distance) {
    uiButton_Distance->setTitle(distanceText(geo::distanceMeters(locationCar_, locationPerson_)));
    uiButton_Distance->setHidden(false);
    uiButton_Distance->setEnabled(false);
  }
}

// cycleFollowMode returns the next mode; anything but follow-user or follow-device frees the map.
// The back-end's afterFollowTap runs after each tap.
void DeviceTrackingScreen::doTracking(Control*) {
  const int mode = cycleFollowMode();
  if (mode == kFollowUser)
    followUser();
  else if (mode == kFollowDevice)
    followDevice();
  else
    freeMap();
  afterFollowTap();
}

// Restarts the countdown and sends the "CR" command for the selected device. Its reply carries
// kRefreshCommandTag, so WebServiceGetCompleted only hides the indicator for it.
void DeviceTrackingScreen::doRefresh(Control*) {
  LoadingView::sharedInstance().show();
  refresh_.restart();
  LoadingView::sharedInstance().show();
  sendRequest(Action::SendCommandByAPPFormA, {"", "", parameter::deviceId(), "0", "CR"}, self(),
              kRefreshCommandTag);
}

void DeviceTrackingScreen::gotoBack() {
  auto keep = shared_from_this();
  dismissViewController(true);
}

}  // namespace tracker
