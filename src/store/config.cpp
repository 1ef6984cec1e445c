/*
 * Reads the device-list and history replies into compact records and holds them in one
 * process-wide store. DeviceListEntry::read and HistoryPoint::read pull fields from a JSON entry
 * and pack its text fields into PackedTexts. The store keeps each list behind a shared pointer to
 * a const vector. A writer therefore swaps in a whole new list, while readers that hold the old
 * pointer keep the old list.
 */
#include "store/config.h"

#include <algorithm>
#include <climits>

namespace tracker {

// A reply may list millions of records: each stays this small.
static_assert(sizeof(DeviceListEntry) <= 24);
static_assert(sizeof(HistoryPoint) <= 32);

DeviceListEntry DeviceListEntry::read(platform::JsonView entry) {
  const auto name = entry["name"].textValue();
  const auto status = entry["status"].textValue();
  const auto flags = entry["sendCommand"].textValue();
  const auto model = prefs::receivedNumber(entry["model"]);
  // Texts are packed in the order the accessors read them: 0 name, 1 status, 2 sendCommand, 3
  // model. An absent model leaves slot 3 empty and modelIsNumber false.
  return {entry["id"].integer(),
          PackedTexts({name, status, flags,
                       model ? std::optional<std::string_view>(model->text) : std::nullopt}),
          model && model->isNumber};
}

std::optional<prefs::ReceivedNumber> DeviceListEntry::model() const {
  // Rebuilds the settings' form of the model from slot 3 and the flag that was read with it.
  auto text = texts.at(3);
  if (!text) return std::nullopt;
  return prefs::ReceivedNumber{std::string(*text), modelIsNumber};
}

std::ostream& operator<<(std::ostream& out, const DeviceListEntry& entry) {
  return out << "DeviceListEntry{" << entry.id << ", " << entry.texts
             << (entry.modelIsNumber ? ", model a number" : "") << "}";
}

HistoryPoint HistoryPoint::read(platform::JsonView point) {
  HistoryPoint p;
  p.lat = static_cast<float>(point["lat"].number());
  p.lng = static_cast<float>(point["lng"].number());
  // The course goes through integer() before the cast to float, so only its integer value is kept.
  p.course = static_cast<float>(point["c"].integer());
  p.parkedMinutes = point["stm"].integer();
  // Only 0 and 2 name a source of their own, which clamping keeps.
  p.fix =
      static_cast<signed char>(std::clamp<long long>(point["g"].integer(), SCHAR_MIN, SCHAR_MAX));
  // Only exactly 1 counts as stopped; 2, or a missing field read as zero, counts as moving.
  p.stopped = point["stop"].integer() == 1;
  p.texts = PackedTexts(point, {"pt", "s"});
  return p;
}

std::ostream& operator<<(std::ostream& out, const HistoryPoint& p) {
  return out << "HistoryPoint{" << p.lat << "," << p.lng << ", c " << p.course << ", g "
             << static_cast<int>(p.fix)
             << (p.stopped ? ", parked " + std::to_string(p.parkedMinutes) : std::string()) << ", "
             << p.texts << "}";
}

Config& Config::sharedInstance() {
  static Config config;
  return config;
}

void Config::setDeviceList(std::vector<DeviceListEntry> entries) {
  // A new vector replaces the pointer. A screen that took sharedDeviceList() earlier keeps the old
  // list alive and unchanged.
  deviceList_ = std::make_shared<const std::vector<DeviceListEntry>>(std::move(entries));
}

std::ostream& operator<<(std::ostream& out, const Config& config) {
  out << "Config{deviceList: " << config.deviceList().size() << " entries [";
  const char* sep = "";
  for (const auto& entry : config.deviceList()) {
    // An entry with no name prints its id followed by a space.
    out << sep << entry.id << " " << entry.name().value_or("");
    sep = ", ";
  }
  out << "], listHistory: ";
  if (config.listHistory())
    out << config.listHistory()->size() << " points";
  else
    out << "absent";
  return out << "}";
}

}  // namespace tracker
