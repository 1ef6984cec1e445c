#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/device_history_rules.h"
#include "map/map_host_hooks.h"
#include "platform/maps/map_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"
#include "store/config.h"

namespace platform {
class Timer;
}

namespace tracker {

// The history playback as both map back-ends share it: the points handed over in `Config`, the
// track line, the step timer and its speed, play and stop, the index slider, map type. Each
// back-end's screen places its own marker and moves its own map (the hooks below). Main thread
// only.
class DeviceHistoryShowScreen : public platform::ViewController,
                                public platform::MapViewDelegate,
                                public MapHostHooks {
 public:
  ~DeviceHistoryShowScreen() override;
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void doPlay(platform::Control* sender);
  void speed_changed(platform::Control* sender);
  void index_changed(platform::Control* sender);
  // One tick of the step timer: the next point while playing, a stop after the last one.
  void doHistory();
  // Shows the point at `index` (nothing when there is no such point).
  void showDevice();
  void doMapType(platform::Control* sender);
  void gotoBack();

  const std::vector<HistoryPoint>& listHistory() const { return *listHistory_; }
  int index() const { return index_; }
  bool isPlaying() const { return play_; }
  int mapType() const { return mapType_; }
  // The step interval of the running timer (0 when none runs).
  double timerInterval() const;
  const std::shared_ptr<platform::Polyline>& trackLine() const { return trackLine_; }

 protected:
  DeviceHistoryShowScreen() = default;

  // Back-end hooks, beside MapHostHooks.
  virtual void setUpMap() = 0;
  // After the track line is on the map.
  virtual void afterTrackLine() {}
  // Replaces the marker by one for the point at `index_`; `first` when there was none before.
  virtual void placeMarker(const platform::Coordinate& at, bool first) = 0;
  // After the index slider took the index.
  virtual void afterMarker(const platform::Coordinate& at) = 0;
  virtual bool hasMarker() const = 0;

  // The point shown in a marker; nullptr outside the list.
  const HistoryPoint* pointAt(long long i) const;
  std::string deviceName() const;

  // The points `Config` held when the screen was made, shared with it.
  std::shared_ptr<const std::vector<HistoryPoint>> listHistory_ =
      std::make_shared<const std::vector<HistoryPoint>>();
  int index_ = 0;
  bool play_ = false;
  int mapType_ = 0;

  std::shared_ptr<platform::Button> uiButton_Play;
  std::shared_ptr<platform::Slider> uiSlider_Speed;
  std::shared_ptr<platform::Slider> uiSlider_Main;
  std::shared_ptr<platform::View> uiView_Map;
  std::shared_ptr<platform::Button> uiButton_MapType;
  std::shared_ptr<platform::Button> uiButton_ZoomIn;
  std::shared_ptr<platform::Button> uiButton_ZoomOut;
  std::shared_ptr<platform::Label> uiLabel_Index;
  std::shared_ptr<platform::Label> uiLabel_Speed;

 private:
  void buildTrackLine();
  void stopTimer();
  std::shared_ptr<platform::Timer> timer_;
  double interval_ = 0;
  std::shared_ptr<platform::Polyline> trackLine_;
};

}  // namespace tracker
