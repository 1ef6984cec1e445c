#include "signin/device_selection.h"

#include "service/catalogue.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

std::vector<std::string> deviceListParameters() {
  return {parameter::accountId(), "1", "10000", "0", "true", parameter::language()};
}

void writeReplyText(TextKey key, platform::JsonView value) {
  if (value.isString() || value.isNumber()) {
    prefs::writeText(key, value.text());
  } else {
    prefs::removeText(key);
  }
}

namespace {

void writeNameAndFlags(const DeviceListEntry& entry) {
  writeReplyText(keys::kSelectedDeviceName, entry["name"]);
  writeReplyText(keys::kSendCommand, entry["sendCommand"]);
}

}  // namespace

void selectDevice(const DeviceListEntry& entry) {
  prefs::writeInteger(keys::kSelectedDevice, entry["id"].integer());
  writeNameAndFlags(entry);
}

void keepOrSelectFirstDevice(const std::vector<DeviceListEntry>& list) {
  const long long selected = prefs::readInteger(keys::kSelectedDevice);
  for (const DeviceListEntry& entry : list) {
    if (entry["id"].integer() == selected) return writeNameAndFlags(entry);
  }
  if (!list.empty()) selectDevice(list.front());
}

}  // namespace tracker
