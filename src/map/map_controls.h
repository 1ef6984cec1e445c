#pragma once

#include <memory>

#include "map/map_host_hooks.h"
#include "platform/maps/map_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"
#include "widgets/request_screen.h"

namespace tracker {

// The map screens (tracking, monitor, geofence picker, history playback) each come in two
// back-ends over one shared base:
// - the map kit (class names without "IOS", over KitMapHost): a KitMapView, a kit location
//   service for the user's position, the bubble (KYBubbleView) over the selected marker, zoom by
//   kit levels, "Baidu" as the map type sent;
// - the system map (class names with "IOS", over SystemMapHost): a SystemMapView reporting the
//   user's position itself, the marker view's own pop-up, zoom by halving or doubling the
//   region, "Google".
// Everything else (requests, replies, follow mode, map type, address line) is the base's.

// The follow modes of the map screens' follow button.
enum FollowMode { kFollowNone = 0, kFollowUser = 1, kFollowDevice = 2 };

// The map and the follow button in follow mode `mode`: following the user (the user's dot shown
// afresh), the device, or neither; the map scrolls only when it follows neither. Either may be
// missing.
void showFollowMode(platform::MapView* map, platform::Button* button, int mode);

// The buttons the live map screens share (follow, zoom in and out, map type, distance) and the
// state that goes with them: the follow mode, the map type and the known positions of the device
// and of the phone. A screen declares them with bindControls.
class MapControls : public MapHostHooks {
 public:
  // Which of the optional buttons a screen's graph has.
  struct Buttons {
    bool mapType = true;
    bool distance = true;
  };

  virtual void doTracking(platform::Control* sender) = 0;
  // Switches between the standard map (0) and the satellite one (1).
  void doMapType(platform::Control* sender);

  int trackingType() const { return trackingType_; }
  int mapType() const { return mapType_; }
  bool isLocationCar() const { return isLocationCar_; }
  bool isLocationPerson() const { return isLocationPerson_; }
  const platform::Coordinate& locationCar() const { return locationCar_; }
  const platform::Coordinate& locationPerson() const { return locationPerson_; }

 protected:
  // The outlets of `buttons` and the actions of the shared buttons.
  void bindControls(platform::Bindings& table, Buttons buttons);
  // Follow mode `mode`, shown on the map and the follow button.
  void setFollowMode(int mode);
  // The follow button's cycle: none, the user, the device, none again; returns the new mode.
  int cycleFollowMode();
  // The phone's latest position.
  void setPerson(const platform::Coordinate& at);
  // The device's latest position (on the monitor: the followed device's).
  void setCar(const platform::Coordinate& at);

  int trackingType_ = kFollowNone;
  int mapType_ = 0;
  platform::Coordinate locationCar_;
  bool isLocationCar_ = false;
  platform::Coordinate locationPerson_;
  bool isLocationPerson_ = false;

  std::shared_ptr<platform::Button> uiButton_Distance;
  std::shared_ptr<platform::Button> uiButton_MapType;
  std::shared_ptr<platform::Button> uiButton_ZoomIn;
  std::shared_ptr<platform::Button> uiButton_ZoomOut;
  std::shared_ptr<platform::Button> uiButton_Tracking;
};

// The base of the live map screens: a view controller that sends requests, is its map's delegate
// and has the shared controls. The back-end attaches its map before the screen appears and
// detaches it before the screen disappears (MapHostHooks).
class MapScreen : public platform::ViewController,
                  public RequestScreen,
                  public platform::MapViewDelegate,
                  public MapControls {
 public:
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
};

}  // namespace tracker
