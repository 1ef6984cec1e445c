#pragma once

#include <string>
#include <vector>

#include "store/config.h"
#include "store/keys.h"

namespace tracker {

// The values of a "GetDeviceList" request: every device of the signed-in account (page 1 of up
// to 10000, of any type), named in the phone's language.
std::vector<std::string> deviceListParameters();

// Makes `entry` the selected device: "selectedDevice", "selectedDeviceName", "sendCommand".
// A name or flags value that is neither text nor number removes its key.
void selectDevice(const DeviceListEntry& entry);

// The selection rule after a device list has been loaded: when the list holds the stored
// "selectedDevice", its "name" and "sendCommand" are written again; otherwise the first device
// becomes the selected one; an empty list keeps the stored selection. Does not synchronise.
void keepOrSelectFirstDevice(const std::vector<DeviceListEntry>& list);

}  // namespace tracker
