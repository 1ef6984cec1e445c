#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/foundation/json.h"
#include "store/prefs.h"
#include "store/records.h"

namespace tracker {

// One device of the "GetDeviceList" reply: what the device list, the home menu and the monitor
// read of it.
struct DeviceListEntry {
  long long id = 0;            // the integer value of "id"
  PackedTexts texts;           // "name", "status", "sendCommand", "model"
  bool modelIsNumber = false;  // "model" came as a number, not as a text

  static DeviceListEntry read(platform::JsonView entry);
  std::optional<std::string_view> name() const { return texts.at(0); }
  std::optional<std::string_view> status() const { return texts.at(1); }
  std::optional<std::string_view> sendCommand() const { return texts.at(2); }
  // As the settings keep it.
  std::optional<prefs::ReceivedNumber> model() const;
  bool operator==(const DeviceListEntry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DeviceListEntry& entry);

// One point of the "GetDevicesHistory" reply, as the playback reads it; a missing number reads
// as zero.
struct HistoryPoint {
  float lat = 0;                // "lat", single precision
  float lng = 0;                // "lng", single precision
  float course = 0;             // the integer value of "c", as the marker picture reads it
  signed char fix = 0;          // "g": 0 LBS, 2 WIFI, any other value GPS
  bool stopped = false;         // "stop" is 1
  long long parkedMinutes = 0;  // "stm"
  PackedTexts texts;            // "pt", "s"

  static HistoryPoint read(platform::JsonView point);
  std::string_view time() const { return texts[0]; }
  std::string_view speed() const { return texts[1]; }
  bool operator==(const HistoryPoint&) const = default;
};
std::ostream& operator<<(std::ostream& out, const HistoryPoint& point);

// The in-memory store: the device list as last loaded and the points handed to the history
// playback. Each list is kept once and shared, never copied: a screen that keeps one sees it as
// it was loaded, whatever later loads do. One process-wide instance, made on first use; main
// thread only.
class Config {
 public:
  Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  static Config& sharedInstance();

  // Empty until a load; a writer replaces the whole list (entries in reply order).
  const std::vector<DeviceListEntry>& deviceList() const { return *deviceList_; }
  const std::shared_ptr<const std::vector<DeviceListEntry>>& sharedDeviceList() const {
    return deviceList_;
  }
  void setDeviceList(std::vector<DeviceListEntry> entries);

  // None until the first history or trip query sets it.
  const std::shared_ptr<const std::vector<HistoryPoint>>& listHistory() const {
    return listHistory_;
  }
  void setListHistory(std::shared_ptr<const std::vector<HistoryPoint>> points) {
    listHistory_ = std::move(points);
  }

 private:
  std::shared_ptr<const std::vector<DeviceListEntry>> deviceList_ =
      std::make_shared<const std::vector<DeviceListEntry>>();
  std::shared_ptr<const std::vector<HistoryPoint>> listHistory_;
};

std::ostream& operator<<(std::ostream& out, const Config& config);

}  // namespace tracker
