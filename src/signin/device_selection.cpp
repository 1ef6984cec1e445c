#include "signin/device_selection.h"

#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

namespace {

void writeReplyText(TextKey key, const platform::Json& value) {
  if (value.isString() || value.isNumber()) {
    prefs::writeText(key, value.text());
  } else {
    prefs::removeText(key);
  }
}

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
