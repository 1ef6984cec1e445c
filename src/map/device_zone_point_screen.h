#pragma once

#include <memory>
#include <string>

#include "map/circle_view.h"
#include "map/map_controls.h"
#include "map/marker_rules.h"
#include "platform/foundation/json.h"
#include "platform/ui/controls.h"
#include "service/catalogue.h"

namespace platform {
class Timer;
}

namespace tracker {

// What the picker hands its result to (the edit form): the centre's longitude and latitude as
// "%0.6f" texts and the radius as "%d", in that order.
class DeviceZonePointDelegate {
 public:
  virtual ~DeviceZonePointDelegate() = default;
  virtual void setSLng(const std::string& text) = 0;
  virtual void setSLat(const std::string& text) = 0;
  virtual void setSRadius(const std::string& text) = 0;
};

// The geofence centre-and-radius picker as both map back-ends share it: the fence's centre is
// the map's centre, under a fixed `Circle` drawn at the map's scale; the radius comes from the
// slider in steps of 100 m; the device's position is asked for at once and every
// kLiveRefreshSeconds. Each back-end's screen moves its own map and says when the scale changed
// (the hooks below). Main thread only.
class DeviceZonePointScreen : public MapScreen {
 public:
  static constexpr int kPositionTag = 0;

  ~DeviceZonePointScreen() override;
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void WebServiceGetCompleted(WebService& request) override;

  void gotoBack();
  // Hands the map's centre and the slider's radius to the delegate, then pops the screen.
  void doSave();
  void doRadiusChange(platform::Control* sender);
  void doTracking(platform::Control* sender) override;
  // Shows the radius and replaces the circle at the map's current scale.
  void setRadius();
  // Sends one position request (with the busy indicator while `fistLoad`).
  void loadData();

  MapBackend backend() const { return backend_; }
  bool fistLoad() const { return fistLoad_; }
  int radiusT() const { return radiusT_; }
  const platform::Json& device() const { return device_; }
  const std::shared_ptr<Circle>& circle() const { return circle_; }
  const std::shared_ptr<platform::View>& mapContainer() const { return uiVIew_Map; }
  const std::shared_ptr<platform::Slider>& slider() const { return uiSlider; }

 protected:
  explicit DeviceZonePointScreen(MapBackend backend);
  // The phone's position as the map or the location service reports it.
  void userMoved(const platform::Coordinate& at);
  std::string markerIcon() const;
  MapStatus status() const;
  // The marker's details lines: time, speed, course word.
  std::string detailsText() const;

  // Back-end hooks, in the order the set-up calls them.
  virtual void makeMap() = 0;
  virtual void centreMap(const platform::Coordinate& at) = 0;
  virtual void finishSetUp() = 0;
  // A position reply with "state" 0: the marker (and the map kit's bubble).
  virtual void showDevice() = 0;
  virtual void followDevice() = 0;
  virtual void freeMap() = 0;

  bool fistLoad_ = true;
  int radiusT_ = 0;
  platform::Json device_;

  // Inputs handed over by key before the view loads.
  std::string sLat, sLng, sRadius, isNew;
  std::weak_ptr<platform::Object> delegate_;

  std::shared_ptr<platform::View> uiVIew_Map;
  std::shared_ptr<platform::Slider> uiSlider;

 private:
  // Reads a reply; false when it is not an object with "state" 0 and a usable position.
  bool readPosition(const std::string& text);
  MapBackend backend_;
  std::shared_ptr<Circle> circle_;
  std::shared_ptr<platform::Timer> timer_;
};

}  // namespace tracker
