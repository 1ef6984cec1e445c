/*
 * Runs history playback for both map back-ends. The points come from Config at load. Each
 * appearance attaches the map, redraws the track line and restarts the step timer, and each
 * disappearance detaches the map and stops the timer. The repeating timer calls doHistory, which
 * advances index_ only while play_ is set. showDevice is the one route to the map, through the
 * back-end's placeMarker and afterMarker hooks.
 */
#include "map/device_history_show_screen.h"

#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

DeviceHistoryShowScreen::~DeviceHistoryShowScreen() {
  stopTimer();
}

void DeviceHistoryShowScreen::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiButton_Play", uiButton_Play);
  table.outlet("uiSlider_Speed", uiSlider_Speed);
  table.outlet("uiSlider_Main", uiSlider_Main);
  table.outlet("uiView_Map", uiView_Map);
  table.outlet("uiButton_MapType", uiButton_MapType);
  table.outlet("uiButton_ZoomIn", uiButton_ZoomIn);
  table.outlet("uiButton_ZoomOut", uiButton_ZoomOut);
  table.outlet("uiLabel_Index", uiLabel_Index);
  table.outlet("uiLabel_Speed", uiLabel_Speed);
  table.action("doPlay:", this, &DeviceHistoryShowScreen::doPlay);
  table.action("speed_changed:", this, &DeviceHistoryShowScreen::speed_changed);
  table.action("index_changed:", this, &DeviceHistoryShowScreen::index_changed);
  table.action("doMapType:", this, &DeviceHistoryShowScreen::doMapType);
  // The zoom actions are the hooks' own: called on the hooks' part of this screen, which is not
  // its first base.
  table.action<MapHostHooks, Control>("doZoomIn:", this, &MapHostHooks::doZoomIn);
  table.action<MapHostHooks, Control>("doZoomOut:", this, &MapHostHooks::doZoomOut);
}

void DeviceHistoryShowScreen::viewDidLoad() {
  ViewController::viewDidLoad();
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("History"));
  chrome::setBackButton(*this, &DeviceHistoryShowScreen::gotoBack);

  // When Config holds no points, the list stays the empty one made with the screen.
  if (auto points = Config::sharedInstance().listHistory()) listHistory_ = std::move(points);
  if (uiSlider_Speed) {
    uiSlider_Speed->setMaximumValue(100);
    uiSlider_Speed->setValue(30);
  }
  if (uiLabel_Index) uiLabel_Index->setText(localizedString("process"));
  if (uiLabel_Speed) uiLabel_Speed->setText(localizedString("speed"));
  setUpMap();
}

void DeviceHistoryShowScreen::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  attachMap();
  if (uiSlider_Main) uiSlider_Main->setMaximumValue(static_cast<float>(listHistory_->size()) - 1);
  if (uiButton_Play) uiButton_Play->setImage(Image::named("play.png"));
  buildTrackLine();
  afterTrackLine();
  showDevice();
  // Called last to start the step timer at the slider's speed on every appearance; ticks do
  // nothing while playback is off.
  speed_changed(nullptr);
}

void DeviceHistoryShowScreen::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  detachMap();
  stopTimer();
}

void DeviceHistoryShowScreen::buildTrackLine() {
  MapView* m = map();
  if (!m) return;
  // One line a screen: an appearance after the first replaces the line it drew before.
  if (trackLine_) m->removeOverlay(trackLine_.get());
  // Each point goes through the map-point conversion on its own: a long track is not held twice.
  std::vector<Coordinate> line;
  line.reserve(listHistory_->size());
  for (const HistoryPoint& p : *listHistory_)
    line.push_back(geo::toCoordinate(geo::toMapPoint(history::position(p))));
  trackLine_ = Polyline::withCoordinates(std::move(line));
  m->addOverlay(trackLine_);
}

void DeviceHistoryShowScreen::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  // An interval of 0 is what timerInterval reports when no timer runs.
  interval_ = 0;
}

double DeviceHistoryShowScreen::timerInterval() const {
  return timer_ && timer_->isValid() ? interval_ : 0;
}

void DeviceHistoryShowScreen::speed_changed(Control*) {
  stopTimer();
  // Without the slider outlet, the default of 30 that viewDidLoad would set is used.
  const double v = uiSlider_Speed ? uiSlider_Speed->value() : 30;
  interval_ = history::stepInterval(v);
  // The timer captures only a weak pointer, so it never keeps the screen alive, and a tick after
  // the screen is gone does nothing.
  std::weak_ptr<Object> weak = weak_from_this();
  timer_ = RunLoop::main().schedule(interval_, true, [weak](Timer&) {
    if (auto strong = weak.lock()) static_cast<DeviceHistoryShowScreen&>(*strong).doHistory();
  });
}

void DeviceHistoryShowScreen::doHistory() {
  if (!play_) return;
  const int last = static_cast<int>(listHistory_->size()) - 1;
  // At the last point the tick calls doPlay to switch playback off, which restores the play image
  // and re-enables the index slider.
  if (index_ >= last) {
    doPlay(nullptr);
    return;
  }
  ++index_;
  showDevice();
}

void DeviceHistoryShowScreen::doPlay(Control*) {
  play_ = !play_;
  if (play_) {
    const int last = static_cast<int>(listHistory_->size()) - 1;
    // Pressing play at the end restarts from the first point; the index slider is disabled while
    // playing, so only the timer moves the index.
    if (index_ >= last) index_ = 0;
    if (uiSlider_Main) uiSlider_Main->setEnabled(false);
    if (uiButton_Play) uiButton_Play->setImage(Image::named("stop.png"));
  } else {
    if (uiSlider_Main) uiSlider_Main->setEnabled(true);
    if (uiButton_Play) uiButton_Play->setImage(Image::named("play.png"));
  }
}

void DeviceHistoryShowScreen::index_changed(Control*) {
  if (!uiSlider_Main) return;
  // The slider value is truncated, so 3.7 selects point 3.
  index_ = static_cast<int>(uiSlider_Main->value());
  showDevice();
}

const HistoryPoint* DeviceHistoryShowScreen::pointAt(long long i) const {
  // The check against the signed size turns both negative and too-large indexes into nullptr.
  if (i < 0 || i >= static_cast<long long>(listHistory_->size())) return nullptr;
  return &(*listHistory_)[static_cast<size_t>(i)];
}

std::string DeviceHistoryShowScreen::deviceName() const {
  return prefs::readText(keys::kSelectedDeviceName).value_or("");
}

void DeviceHistoryShowScreen::showDevice() {
  const HistoryPoint* point = pointAt(index_);
  if (!point) return;
  const Coordinate at = history::position(*point);
  // first is true only while the back-end has no marker yet, so it can centre or zoom once.
  placeMarker(at, !hasMarker());
  if (uiSlider_Main) uiSlider_Main->setValue(static_cast<float>(index_));
  afterMarker(at);
}

void DeviceHistoryShowScreen::doMapType(Control*) {
  // The map type toggles between 0 (normal) and 1 (satellite); the button then shows the picture
  // for the type now in use.
  const bool toSatellite = mapType_ == 0;
  mapType_ = toSatellite ? 1 : 0;
  if (uiButton_MapType)
    uiButton_MapType->setBackgroundImage(
        Image::named(toSatellite ? "map_type_satellite.png" : "map_type_normal.png"));
  setSatellite(toSatellite);
}

void DeviceHistoryShowScreen::gotoBack() {
  // A strong reference keeps the screen alive until the pop returns, even if the navigation stack
  // held its last reference.
  auto keep = shared_from_this();
  if (NavigationController* nav = navigationController()) nav->popViewController(true);
}

}  // namespace tracker
