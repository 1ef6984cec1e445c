/*
 * Keeps the selected device in the preferences. selectDevice stores its id, name and command
 * flags. keepOrSelectFirstDevice reuses the stored id when a loaded list still holds it.
 */
#include "signin/device_selection.h"

#include "service/catalogue.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

std::vector<std::string> deviceListParameters() {
  return {parameter::accountId(), "1", "10000", "0", "true", parameter::language()};
}

namespace {

void writeNameAndFlags(const DeviceListEntry& entry) {
  prefs::writeOptionalText(keys::kSelectedDeviceName, entry.name());
  prefs::writeOptionalText(keys::kSendCommand, entry.sendCommand());
}

}  // namespace

void selectDevice(const DeviceListEntry& entry) {
  prefs::writeInteger(keys::kSelectedDevice, entry.id);
  writeNameAndFlags(entry);
}

void keepOrSelectFirstDevice(const std::vector<DeviceListEntry>& list) {
  const long long selected = prefs::readInteger(keys::kSelectedDevice);
  for (const DeviceListEntry& entry : list) {
    // A match only rewrites name and flags; the id is already stored.
    if (entry.id == selected) return writeNameAndFlags(entry);
  }
  // With no match and an empty list, the stored id stays even though no listed device has it.
  if (!list.empty()) selectDevice(list.front());
}

}  // namespace tracker
