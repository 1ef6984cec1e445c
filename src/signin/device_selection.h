#pragma once

#include <vector>

#include "store/config.h"

namespace tracker {

// Makes `entry` the selected device: "selectedDevice", "selectedDeviceName", "sendCommand".
// A name or flags value that is neither text nor number removes its key.
void selectDevice(const DeviceListEntry& entry);

// The selection rule after a device list has been loaded: when the list holds the stored
// "selectedDevice", its "name" and "sendCommand" are written again; otherwise the first device
// becomes the selected one; an empty list keeps the stored selection. Does not synchronise.
void keepOrSelectFirstDevice(const std::vector<DeviceListEntry>& list);

}  // namespace tracker
