#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "map/live_refresh.h"
#include "map/map_controls.h"
#include "map/marker_rules.h"
#include "platform/foundation/json.h"
#include "platform/ui/controls.h"
#include "service/catalogue.h"

namespace tracker {

// One device of the "GetMonitorByUserID" reply: the values the monitor shows, read once by the
// reply readers (a number or a text; what is missing reads as an empty text or 0), so that an
// entry keeps nothing of the reply it came in.
struct MonitorEntry {
  std::string id;  // "" when it is neither a text nor a number
  std::string name;
  double lat = 0;  // double values, as show-all reads them
  double lng = 0;
  float plottedLat = 0;  // float values, as the map plots them
  float plottedLng = 0;
  DeviceStatus status;
  long long isGPS = 0;
  std::string positionTime;
  std::string speed;
  double course = 0;
  long long isStop = 0;
  long long stm = 0;

  static MonitorEntry read(platform::JsonView entry);
  // The position as the monitor plots it: the float values of "lat" and "lng".
  platform::Coordinate position() const { return {plottedLat, plottedLng}; }
  // The details lines' values (live form).
  PositionDetails details() const { return {positionTime, speed, course, isStop, stm}; }
};
std::ostream& operator<<(std::ostream& out, const MonitorEntry& entry);
// Whether two device ids name one device: their integer values are equal, and so are their
// digits where those values are clamped (ids beyond 64 bits).
bool sameDeviceId(std::string_view a, std::string_view b);

// The monitor map as both back-ends share it: the countdown and "GetMonitorByUserID", markers
// for every device kept across replies, the follow button's steps in reply order, the selected
// device written to the settings, the address line and its frame change, show-all, zoom and map
// type. Each back-end places its own markers and bubble or pop-up (the hooks below). Main thread
// only.
class MonitorScreen : public MapScreen {
 public:
  static constexpr int kMonitorTag = 0;

  ~MonitorScreen() override;
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void WebServiceGetCompleted(WebService& request) override;
  // A reply text of the monitor request: markers, the followed device, show-all on the first
  // load. An empty text changes nothing; any other that fails ends only the first load.
  void handleMonitorReply(const std::string& text);

  void doRefresh(platform::Control* sender);
  void doTracking(platform::Control* sender) override;

  void loadAddress();
  void showAddress();
  void hideAddress();
  // Fits the map to every device of the latest reply with a position (and the user's).
  void showAll();

  MapBackend backend() const { return backend_; }
  // A device as the monitor keeps it, by id: its latest entry and its marker on the map (one
  // table for listDevice and listOvery). Devices are never removed.
  struct Device {
    MonitorEntry entry;
    std::shared_ptr<platform::Annotation> marker;
    unsigned listedIn = 0;  // the number of the reply that listed it last
  };
  // The entries of the latest reply, in its order (each kept in `listDevice`).
  const std::vector<const MonitorEntry*>& list() const { return list_; }
  const std::unordered_map<std::string, Device>& listDevice() const { return listDevice_; }
  const std::optional<std::string>& viewDeviceId() const { return viewDeviceId_; }
  int viewDeviceIndex() const { return viewDeviceIndex_; }
  bool fistLoad() const { return fistLoad_; }
  bool isShowAddress() const { return isShowAddress_; }
  const LiveRefresh& refresh() const { return refresh_; }

 protected:
  explicit MonitorScreen(MapBackend backend);

  // Sends "GetMonitorByUserID", with the busy indicator until the first reply.
  void sendMonitor();
  // The followed device as an integer id, when one is followed.
  std::optional<long long> followedId() const;
  const MonitorEntry* entryOf(const std::string& id) const;
  // The marker of device `id`, or nullptr.
  platform::Annotation* markerOf(const std::string& id) const;
  // Writes "selectedDevice", "selectedDeviceName" and "sendCommand" for the followed device.
  void writeSelectedDevice();
  // The follow button's "leave the device".
  void leaveDevice();
  // The follow button's step to position `k` of `list`.
  void stepTo(size_t k);
  // Follows device `id`, at `index` of `list` (-1: not reached by stepping): the address line,
  // the follow button and the map on the device, then the back-end's step.
  void followDevice(std::string id, int index);
  void setFollowPicture(const char* name);
  void userMoved(const platform::Coordinate& at);

  // Back-end hooks.
  virtual void setUpMap() = 0;
  // Puts the markers of these devices, just taken off the map, back at their entries' positions,
  // in order (making the marker of a device new to the map).
  virtual void placeMarkers(const std::vector<Device*>& devices) = 0;
  // After the markers of a successful reply; `moved` tells whether the followed device moved.
  virtual void afterMarkers(bool moved) = 0;
  // The part of "leave the device" that closes the bubble or pop-up.
  virtual void closeDevicePop() = 0;
  // The part of a step that shows the device, once `viewDeviceId` names it.
  virtual void showStep() = 0;
  // Sets the fitted region of show-all.
  virtual void fitRegion(const platform::CoordinateRegion& region) = 0;
  virtual void afterFollowTap() {}
  // Deselects the followed device's marker view.
  void deselectFollowed(bool animated);
  virtual platform::AnnotationView* followedView() const = 0;

  LiveRefresh refresh_;
  std::vector<const MonitorEntry*> list_;
  std::unordered_map<std::string, Device> listDevice_;
  unsigned replies_ = 0;  // successful replies read so far
  std::optional<std::string> viewDeviceId_;
  int viewDeviceIndex_ = -1;
  bool fistLoad_ = true;
  bool isShowAddress_ = false;

  std::shared_ptr<platform::Label> uiLabel_Timeout;
  std::shared_ptr<platform::TextView> uiTextView_Address;
  std::shared_ptr<platform::View> uiView_Main;

 private:
  // Reads a reply of tag 0; false when it is not an object with "state" 0.
  bool readDevices(const std::string& text, std::vector<Device*>& listed);
  // Takes the markers of these devices off the map and lets the back-end put them back.
  void replaceMarkers(const std::vector<Device*>& devices);
  MapBackend backend_;
};

}  // namespace tracker
