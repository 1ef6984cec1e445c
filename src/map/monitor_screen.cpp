/*
 * Shared logic of the monitor map for both back-ends: the refresh countdown calls sendMonitor, and
 * a reply of tag kMonitorTag goes through handleMonitorReply. That call reads the devices into
 * listDevice_ (one Device per id, kept across replies) and list_ (pointers into it, in reply
 * order), lets the back-end re-place their markers, then calls afterMarkers and, on the first load
 * only, show-all. viewDeviceId_ and viewDeviceIndex_ name the followed device, which the follow
 * button sets, steps or clears. Pointers in list_ stay valid because elements of an unordered_map
 * keep their address when it rehashes, and no device is ever erased.
 */
#include "map/monitor_screen.h"

#include <climits>
#include <cmath>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/foundation/text_values.h"
#include "service/catalogue.h"
#include "store/config.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

namespace {
// A failed write is only logged; callers go on as if it succeeded.
void synchronize() {
  if (!prefs::synchronize()) log("monitor: the settings could not be written");
}
}  // namespace

// plottedLat and plottedLng are float casts of lat and lng, so the plotted position can differ
// from the double values show-all uses by float rounding.
MonitorEntry MonitorEntry::read(JsonView entry) {
  MonitorEntry e;
  e.id = entry["id"].text();
  e.name = entry["name"].text();
  e.lat = entry["lat"].number();
  e.lng = entry["lng"].number();
  e.plottedLat = static_cast<float>(e.lat);
  e.plottedLng = static_cast<float>(e.lng);
  e.status = DeviceStatus::read(entry["status"]);
  e.isGPS = entry["isGPS"].integer();
  e.positionTime = entry["positionTime"].text();
  e.speed = entry["speed"].text();
  e.course = entry["course"].number();
  e.isStop = entry["isStop"].integer();
  e.stm = entry["stm"].integer();
  return e;
}

std::ostream& operator<<(std::ostream& out, const MonitorEntry& e) {
  return out << "MonitorEntry{id=\"" << e.id << "\", name=\"" << e.name << "\", " << e.lat << ","
             << e.lng << ", " << e.status << ", isGPS=" << e.isGPS << ", \"" << e.positionTime
             << "\", speed=\"" << e.speed << "\", course=" << e.course << ", isStop=" << e.isStop
             << ", stm=" << e.stm << "}";
}

// Ids too large for 64 bits clamp to LLONG_MAX or LLONG_MIN, so two different ids would have equal
// values; in that case only equal text counts as one device.
bool sameDeviceId(std::string_view a, std::string_view b) {
  const long long value = integerValue(a);
  if (value != integerValue(b)) return false;
  return (value != LLONG_MAX && value != LLONG_MIN) || a == b;
}

// Each countdown tick sends the monitor request; the back-end fixes which map type the request
// names.
MonitorScreen::MonitorScreen(MapBackend backend)
    : refresh_(*this, [this] { sendMonitor(); }), backend_(backend) {}

MonitorScreen::~MonitorScreen() = default;

void MonitorScreen::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiLabel_Timeout", uiLabel_Timeout);
  table.outlet("uiTextView_Address", uiTextView_Address);
  table.outlet("uiView_Main", uiView_Main);
  table.action("doRefresh:", this, &MonitorScreen::doRefresh);
  bindControls(table, {.distance = false});
}

// fistLoad_ makes the first reply show the busy indicator and fit the map with show-all.
void MonitorScreen::viewDidLoad() {
  ViewController::viewDidLoad();
  refresh_.attach(uiLabel_Timeout, uiTextView_Address);
  fistLoad_ = true;

  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("Monitoring"));
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  auto refresh = chrome::setImageBarButton(*this, chrome::BarSide::Right, "refresh_off.png",
                                           "refresh", &MonitorScreen::doRefresh);
  // No way back to the router: an empty, hidden button of the same size.
  auto none =
      std::make_shared<Button>(Rect(0, 0, refresh->frame().width(), refresh->frame().height()));
  none->setHidden(true);
  navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>(none));

  // isShowAddress_ is set to true first so that hideAddress does not return early and really hides
  // the address view and gives the main view the full frame.
  setUpMap();
  isShowAddress_ = true;
  hideAddress();
}

void MonitorScreen::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  refresh_.start();
}

void MonitorScreen::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  refresh_.stop();
}

// The busy indicator appears only until the first reply has been handled; later countdown requests
// run without it.
void MonitorScreen::sendMonitor() {
  if (fistLoad_) LoadingView::sharedInstance().show();
  sendRequest(Action::GetMonitorByUserID,
              {parameter::accountId(), parameter::timeZone(), mapTypeValue(backend_),
               parameter::language()},
              self(), kMonitorTag);
}

// A manual refresh always shows the busy indicator and restarts the countdown.
void MonitorScreen::doRefresh(Control*) {
  LoadingView::sharedInstance().show();
  refresh_.restart();
}

bool MonitorScreen::readDevices(const std::string& text, std::vector<Device*>& listed) {
  // The reply's document lives only while it is read: entries keep their own values.
  Json reply = Json::parse(text);
  if (!reply.isObject()) return false;
  JsonView state = reply["state"];
  if (!state.isTextLike() || state.integer() != 0) return false;
  JsonView devices = reply["devices"];
  // replies_ goes up only for a reply with "state" 0, and it starts from 0, so the first such
  // reply is number 1 and a Device just made by operator[] (listedIn 0) never counts as a repeat.
  const unsigned number = ++replies_;
  list_.clear();
  list_.reserve(devices.size());
  listed.reserve(devices.size());
  listDevice_.reserve(std::max(listDevice_.size(), devices.size()));
  // The followed device's index is found again for this reply; it stays -1 when the device is not
  // listed, while viewDeviceId_ is kept.
  viewDeviceIndex_ = -1;
  size_t dropped = 0, repeated = 0;
  // An entry without an id or a position has no marker and cannot be stepped to; a device listed
  // again in the same reply is the one listed first.
  for (JsonView item : devices) {
    if (!item["lat"].isTextLike() || !item["lng"].isTextLike()) {
      ++dropped;
      continue;
    }
    MonitorEntry entry = MonitorEntry::read(item);
    if (entry.id.empty() || !entry.position().isValid()) {
      ++dropped;
      continue;
    }
    // operator[] adds a Device for an id not seen before; existing devices keep their marker.
    Device& device = listDevice_[entry.id];
    if (device.listedIn == number) {
      ++repeated;
      continue;
    }
    // The index is taken before the push, so it is the position this entry gets in list_. The id
    // is compared before entry is moved out.
    if (viewDeviceId_ && sameDeviceId(*viewDeviceId_, entry.id))
      viewDeviceIndex_ = static_cast<int>(list_.size());
    device.entry = std::move(entry);
    device.listedIn = number;
    list_.push_back(&device.entry);
    listed.push_back(&device);
  }
  if (dropped) log("monitor: " + std::to_string(dropped) + " entries without id or position");
  if (repeated) log("monitor: " + std::to_string(repeated) + " devices listed more than once");
  return true;
}

void MonitorScreen::WebServiceGetCompleted(WebService& request) {
  // The indicator is hidden for every reply, including empty ones and address replies.
  LoadingView::sharedInstance().hidden();
  const std::string text = request.soapResults() ? *request.soapResults() : std::string();
  if (text.empty()) return;
  // Address replies are consumed by the refresh helper before the tag is checked.
  if (refresh_.handleAddressReply(request)) return;
  if (request.tag() != kMonitorTag) return;
  handleMonitorReply(text);
}

// Only the markers of devices listed in this reply are taken off; a device missing from the reply
// keeps its old marker where it was.
void MonitorScreen::replaceMarkers(const std::vector<Device*>& devices) {
  MapView* m = map();
  if (!m) return;
  std::vector<const Annotation*> taken;
  taken.reserve(devices.size());
  for (const Device* device : devices)
    if (device->marker) taken.push_back(device->marker.get());
  m->removeAnnotations(taken);
  placeMarkers(devices);
}

void MonitorScreen::handleMonitorReply(const std::string& text) {
  // This method is public, so it repeats the empty check that WebServiceGetCompleted already
  // makes.
  if (text.empty()) return;
  std::vector<Device*> listed;
  if (readDevices(text, listed)) {
    replaceMarkers(listed);
    bool moved = false;
    if (auto id = followedId(); id && *id >= 0) {
      // The entry comes from listDevice_, so a followed device left out of this reply keeps its
      // last entry and counts as not moved.
      if (const MonitorEntry* entry = entryOf(*viewDeviceId_)) {
        const Coordinate at = entry->position();
        moved = locationCar_.latitude != at.latitude || locationCar_.longitude != at.longitude;
      }
    }
    afterMarkers(moved);
    if (fistLoad_) showAll();
    // The address is asked for only after afterMarkers, the back-end's hook for the followed
    // device, has run.
    if (moved) loadAddress();
  }
  // The first load ends even when the reply fails to read, so a failed first reply gets no
  // show-all.
  fistLoad_ = false;
}

std::optional<long long> MonitorScreen::followedId() const {
  if (!viewDeviceId_) return std::nullopt;
  return integerValue(*viewDeviceId_);
}

const MonitorEntry* MonitorScreen::entryOf(const std::string& id) const {
  auto it = listDevice_.find(id);
  return it == listDevice_.end() ? nullptr : &it->second.entry;
}

Annotation* MonitorScreen::markerOf(const std::string& id) const {
  auto it = listDevice_.find(id);
  return it == listDevice_.end() ? nullptr : it->second.marker.get();
}

// The stored integer is read back and looked up in the configured device list; "0-0-0-0-0" is
// written when the device is not listed there, and "" when it is listed without send-command
// flags.
void MonitorScreen::writeSelectedDevice() {
  const MonitorEntry* entry = viewDeviceId_ ? entryOf(*viewDeviceId_) : nullptr;
  if (!entry) return;
  prefs::writeInteger(keys::kSelectedDevice, integerValue(entry->id));
  prefs::writeText(keys::kSelectedDeviceName, entry->name);
  synchronize();
  const long long stored = prefs::readInteger(keys::kSelectedDevice);
  std::string flags = "0-0-0-0-0";
  for (const DeviceListEntry& listed : Config::sharedInstance().deviceList()) {
    if (listed.id != stored) continue;
    flags = listed.sendCommand().value_or("");
    break;
  }
  prefs::writeText(keys::kSendCommand, flags);
  synchronize();
}

void MonitorScreen::setFollowPicture(const char* name) {
  if (uiButton_Tracking) uiButton_Tracking->setImage(Image::named(name));
}

// The view is deselected through the map and also on itself.
void MonitorScreen::deselectFollowed(bool animated) {
  if (AnnotationView* view = followedView()) {
    if (MapView* m = map(); m && view->annotation())
      m->deselectAnnotation(view->annotation().get(), animated);
    view->setSelected(false, animated);
  }
}

// deselectFollowed finds the view through viewDeviceId_, so it must run before the id is reset.
void MonitorScreen::leaveDevice() {
  hideAddress();
  viewDeviceIndex_ = -1;
  deselectFollowed(false);
  viewDeviceId_.reset();
  closeDevicePop();
}

// k must be below list_.size(); doTracking checks this before each call.
void MonitorScreen::stepTo(size_t k) {
  followDevice(list_[k]->id, static_cast<int>(k));
}

void MonitorScreen::followDevice(std::string id, int index) {
  showAddress();
  viewDeviceIndex_ = index;
  viewDeviceId_ = std::move(id);
  setFollowMode(kFollowDevice);
  // showStep runs last because the back-end reads viewDeviceId_ and viewDeviceIndex_ set just
  // above.
  showStep();
}

// trackingType_ 0 follows the user; 1 steps to the first device when none is followed; 2 steps to
// the next one. Any other case frees the map and shows all. For example, with 3 devices at index 1
// and type 2, it steps to 2; at index 2, 3 < 3 fails and the map is freed.
void MonitorScreen::doTracking(Control*) {
  const size_t count = list_.size();
  if (trackingType_ == 0) {
    leaveDevice();
    setFollowMode(kFollowUser);
  } else if (trackingType_ == 1 && count > 0 && viewDeviceIndex_ == -1) {
    stepTo(0);
  } else if (trackingType_ == 2 && viewDeviceIndex_ >= 0 &&
             static_cast<size_t>(viewDeviceIndex_) + 1 < count) {
    stepTo(static_cast<size_t>(viewDeviceIndex_) + 1);
  } else {
    leaveDevice();
    setFollowMode(kFollowNone);
    showAll();
  }
  afterFollowTap();
}

void MonitorScreen::loadAddress() {
  refresh_.loadAddress(locationCar_, backend_, self());
}

// The address takes a 40-point strip at the top; the flag keeps repeated calls from resizing the
// main view again.
void MonitorScreen::showAddress() {
  if (isShowAddress_) return;
  isShowAddress_ = true;
  if (uiTextView_Address) uiTextView_Address->setHidden(false);
  const Rect f = view()->frame();
  if (uiView_Main) uiView_Main->setFrame(Rect(0, 40, f.width(), f.height() - 40));
}

void MonitorScreen::hideAddress() {
  if (!isShowAddress_) return;
  isShowAddress_ = false;
  if (uiTextView_Address) uiTextView_Address->setHidden(true);
  const Rect f = view()->frame();
  if (uiView_Main) uiView_Main->setFrame(Rect(0, 0, f.width(), f.height()));
}

void MonitorScreen::showAll() {
  // A bound of 0 means not set yet, which is also why positions with lat or lng exactly 0 are
  // skipped; the user's position, when known, seeds the bounds.
  double minLat = 0, maxLat = 0, minLng = 0, maxLng = 0;
  if (isLocationPerson_) {
    minLat = maxLat = locationPerson_.latitude;
    minLng = maxLng = locationPerson_.longitude;
  }
  for (const MonitorEntry* entry : list_) {
    const double lat = entry->lat, lng = entry->lng;
    if (lat == 0 || lng == 0) continue;
    if (minLat == 0 && minLng == 0) {
      minLat = maxLat = lat;
      minLng = maxLng = lng;
    } else {
      minLat = std::min(minLat, lat);
      maxLat = std::max(maxLat, lat);
      minLng = std::min(minLng, lng);
      maxLng = std::max(maxLng, lng);
    }
  }
  if (minLat == 0 || minLng == 0) return;
  CoordinateRegion region;
  region.center = {(minLat + maxLat) / 2, (minLng + maxLng) / 2};
  // The span is 1.5 times the bounding box. For example, latitudes 30 and 32 give centre 31 and
  // span 3. A single position gives span 0.
  region.span = {(maxLat - minLat) * 1.5, (maxLng - minLng) * 1.5};
  fitRegion(region);
}

void MonitorScreen::userMoved(const Coordinate& at) {
  setPerson(at);
}

}  // namespace tracker
