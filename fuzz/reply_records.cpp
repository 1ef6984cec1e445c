// The compact records that the screens read reply lists into (devices, history points, trips,
// command history, geofences, alarms, monitor entries), on any reply text: every list of the
// reply is read as every kind of record. A record keeps each text as the reply field reads, its
// copy equals it, and a list keeps one record for each object of the reply list, in order.

#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "control/device_obd_view_controller.h"
#include "control/message_view_controller.h"
#include "control/setting_record_view_controller.h"
#include "fuzz_support.h"
#include "map/device_zone_rules.h"
#include "map/monitor_screen.h"
#include "service/replies.h"
#include "store/config.h"
#include "store/records.h"

namespace {

using platform::JsonView;
using tracker::PackedTexts;

void require(bool holds) {
  if (!holds) std::abort();
}

// The fields named by `keys` as a reply reads them.
std::vector<std::optional<std::string>> fields(JsonView element,
                                               std::initializer_list<std::string_view> keys) {
  std::vector<std::optional<std::string>> texts;
  for (std::string_view key : keys) texts.push_back(element[key].textValue());
  return texts;
}

// A record's packed texts hold `expected`, no more, and copy whole.
void checkTexts(const PackedTexts& texts, const std::vector<std::optional<std::string>>& expected) {
  bool any = false;
  for (size_t i = 0; i < expected.size(); ++i) {
    require(texts.at(i) == expected[i]);
    any = any || expected[i].has_value();
  }
  require(texts.count() == (any ? expected.size() : 0));
  require(!texts.at(expected.size()));
  PackedTexts copy;
  copy = texts;
  require(copy == texts && PackedTexts(texts) == texts);
}

// Reads `list` as records of `Record`, checks each against its element and prints it.
template <typename Record, typename Check>
void readAs(JsonView list, std::ostream& out, Check check) {
  std::vector<Record> records = tracker::readRecords<Record>(list);
  size_t index = 0;
  for (JsonView element : list) {
    if (!element.isObject()) continue;
    require(index < records.size());
    check(records[index], element);
    ++index;
  }
  require(index == records.size());
  // A second page goes after the first.
  const size_t first = records.size();
  tracker::appendRecords(records, tracker::readRecords<Record>(list));
  require(records.size() == 2 * first);
  for (const Record& record : records) out << record.texts;
}

void readEveryKind(JsonView list) {
  using namespace tracker;
  std::ostringstream out;
  readAs<DeviceListEntry>(list, out, [&](const DeviceListEntry& entry, JsonView element) {
    require(entry.id == element["id"].integer());
    auto expected = fields(element, {"name", "status", "sendCommand"});
    const auto model = prefs::receivedNumber(element["model"]);
    expected.push_back(model ? std::optional(model->text) : std::nullopt);
    checkTexts(entry.texts, expected);
    require(entry.model().has_value() == model.has_value());
    if (model) require(entry.model()->isNumber == model->isNumber);
    out << entry;
  });
  readAs<HistoryPoint>(list, out, [&](const HistoryPoint& point, JsonView element) {
    checkTexts(point.texts, fields(element, {"pt", "s"}));
    out << point;
  });
  readAs<TripEntry>(list, out, [&](const TripEntry& trip, JsonView element) {
    checkTexts(trip.texts, fields(element, {"startTime", "endTime"}));
  });
  readAs<CommandRecord>(list, out, [&](const CommandRecord& record, JsonView element) {
    checkTexts(record.texts,
               fields(element, {"commandName", "sendDate", "responseDate", "responseText"}));
  });
  readAs<GeofenceEntry>(list, out, [&](const GeofenceEntry& entry, JsonView element) {
    require(entry.id == element["geofenceID"].integer());
    checkTexts(entry.texts, fields(element, {"geofenceID", "fenceName", "lat", "lng", "radius"}));
    out << entry;
  });
  readAs<ExceptionMessage>(list, out, [&](const ExceptionMessage& alarm, JsonView element) {
    checkTexts(alarm.texts, fields(element, {"id", "name", "createDate", "warn"}));
  });
  for (JsonView element : list) {
    const MonitorEntry entry = MonitorEntry::read(element);
    require(entry.id == element["id"].text() && entry.name == element["name"].text());
    out << entry << entry.position().isValid();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tracker::JsonReply reply = tracker::readJsonReply(tracker::fuzz::text(data, size));
  for (const auto& [key, value] : reply.json.members()) readEveryKind(value);
  return 0;
}
