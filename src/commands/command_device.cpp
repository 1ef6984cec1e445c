/*
 * Small readers over the CommandDevice record: entry access bounded by its length, the path choice
 * by entry count, and the codes for device type, menu kind and hand-over type.
 */
#include "commands/command_device.h"

#include "platform/foundation/text_values.h"

namespace tracker {

std::string commandDeviceEntry(const CommandDevice& device, size_t index) {
  return index < device.size() ? device[index] : std::string();
}

bool usesPlatformPath(const CommandDevice& device) {
  return device.size() >= 6;
}

DeviceType deviceTypeOfCode(std::string_view code) {
  long long c = platform::integerValue(code);
  // Codes 1..5 cast straight onto the enum's values: "3" gives Obd, "0" or "9" None.
  if (c < 1 || c > 5) return DeviceType::None;
  return static_cast<DeviceType>(c);
}

DeviceType deviceTypeOf(const CommandDevice& device) {
  // A record of two entries or fewer has no type entry.
  if (device.size() <= kCommandDeviceType) return DeviceType::None;
  return deviceTypeOfCode(device[kCommandDeviceType]);
}

MenuKind menuKindOf(std::string_view kindText) {
  return platform::integerValue(kindText) == 0 ? MenuKind::Common : MenuKind::General;
}

std::string handOverTypeCode(long long deviceModel) {
  switch (deviceModel) {
    case 71:
      return "2";
    case 72:
      return "3";
    case 123:
      return "4";
    default:
      return "1";
  }
}

}  // namespace tracker
