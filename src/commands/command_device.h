#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tracker {

// The record that names the target tracker, handed from screen to screen by the key "device":
// [0] device id (the platform's on the platform path; the local "device" row id or "1" on the SMS
// path), [1] name, [2] type code, [3] serial number (IMEI, the key of its log rows), [4] the
// tracker's SIM number, [5] model number (platform path only). Read only once made.
using CommandDevice = std::vector<std::string>;

inline constexpr size_t kCommandDeviceName = 1;
inline constexpr size_t kCommandDeviceType = 2;
inline constexpr size_t kCommandDeviceSerial = 3;
inline constexpr size_t kCommandDevicePhone = 4;
inline constexpr size_t kCommandDeviceModel = 5;

// The entry at `index`, or "" when the record is shorter.
std::string commandDeviceEntry(const CommandDevice& device, size_t index);

// Six entries or more take the platform path (one "SendCommandByAPP" per command); fewer take
// the SMS path (a text message to entry [4]).
bool usesPlatformPath(const CommandDevice& device);

// The device type codes of entry [2].
enum class DeviceType { None = 0, Person = 1, Car = 2, Obd = 3, LongStandby = 4, Nx = 5 };
// Entry [2] read as the platform reads a text as an integer; any value outside 1..5 is None.
DeviceType deviceTypeOf(const CommandDevice& device);
DeviceType deviceTypeOfCode(std::string_view code);

// The two menus of a tracker: the menu kind text "0" (or none) is Common, any other integer
// General.
enum class MenuKind { Common, General };
MenuKind menuKindOf(std::string_view kindText);

// The type code a record handed over by the command catalogue gets from the device's model:
// 71 "2", 72 "3", 123 "4", anything else "1".
std::string handOverTypeCode(long long deviceModel);

}  // namespace tracker
