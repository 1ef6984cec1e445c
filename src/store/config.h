#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "platform/foundation/json.h"

namespace tracker {

// One device of the "GetDeviceList" reply, read by key ("id", "name", "status", "sendCommand",
// "model").
using DeviceListEntry = platform::Json;
// One point of the "GetDevicesHistory" reply, read by key ("lat", "lng", "pt", "s", "c", "stop",
// "stm", "g").
using HistoryPoint = platform::Json;

// The in-memory store: the device list as last loaded and the points handed to the history
// playback. One process-wide instance, made on first use; main thread only.
class Config {
 public:
  Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  static Config& sharedInstance();

  // Empty until a load; a writer replaces the whole list (entries in reply order).
  const std::vector<DeviceListEntry>& deviceList() const { return deviceList_; }
  void setDeviceList(std::vector<DeviceListEntry> entries) { deviceList_ = std::move(entries); }

  // Absent until the first history or trip query sets it.
  const std::optional<std::vector<HistoryPoint>>& listHistory() const { return listHistory_; }
  void setListHistory(std::optional<std::vector<HistoryPoint>> points) {
    listHistory_ = std::move(points);
  }

 private:
  std::vector<DeviceListEntry> deviceList_;
  std::optional<std::vector<HistoryPoint>> listHistory_;
};

std::ostream& operator<<(std::ostream& out, const Config& config);

}  // namespace tracker
