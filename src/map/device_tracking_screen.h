#pragma once

#include <memory>
#include <string>

#include "map/live_refresh.h"
#include "map/map_controls.h"
#include "map/marker_rules.h"
#include "platform/foundation/json.h"
#include "platform/ui/controls.h"
#include "service/catalogue.h"

namespace tracker {

// The live tracking screen as both map back-ends share it: the countdown and "GetTracking", the
// reply, the address line, the user-to-device line and distance, the follow cycle, zoom, map
// type and refresh. Each back-end's screen moves its own map (the hooks below). Main thread only.
class DeviceTrackingScreen : public MapScreen {
 public:
  static constexpr int kPositionTag = 0;
  static constexpr int kRefreshCommandTag = 33;

  ~DeviceTrackingScreen() override;
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void WebServiceGetCompleted(WebService& request) override;

  void gotoBack();
  void doRefresh(platform::Control* sender);
  void doTracking(platform::Control* sender) override;

  MapBackend backend() const { return backend_; }
  bool fistLoad() const { return fistLoad_; }
  const LiveRefresh& refresh() const { return refresh_; }
  const platform::Json& device() const { return device_; }
  const std::shared_ptr<platform::Polyline>& polyline() const { return polyline_; }

 protected:
  explicit DeviceTrackingScreen(MapBackend backend);
  // Sends "GetTracking", with the busy indicator until the first reply.
  void sendPosition();
  // A new position of the phone.
  void userMoved(const platform::Coordinate& at);
  // The marker picture and the texts of the last position.
  std::string markerIcon() const;
  MapStatus status() const;

  // Back-end hooks.
  virtual void setUpMap() = 0;
  // A position reply with "state" 0: centre, marker, bubble or pop-up, address.
  virtual void showDevice() = 0;
  virtual void followUser() = 0;
  virtual void followDevice() = 0;
  virtual void freeMap() = 0;
  virtual void afterFollowTap() {}

  LiveRefresh refresh_;
  bool fistLoad_ = true;
  platform::Json device_;
  std::shared_ptr<platform::Polyline> polyline_;

  std::shared_ptr<platform::Label> uiLabel_timeout;
  std::shared_ptr<platform::TextView> uiTextView_Address;

 private:
  // Reads a reply; false when it is not an object with "state" 0 and a usable position.
  bool readPosition(const std::string& text);
  // The user-to-device line and the distance.
  void drawLine();
  MapBackend backend_;
};

}  // namespace tracker
