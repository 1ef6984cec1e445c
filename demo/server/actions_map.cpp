// Positions and what is drawn on maps: live tracking, the monitor, addresses, geofences,
// history, trips and OBD readings.

#include <algorithm>
#include <cmath>

#include "demo/server/service.h"
#include "demo/server/service_args.h"
#include "demo/server/values.h"

namespace demo {

namespace {
// Rounds to the nearest whole number, halves away from zero: 12.5 gives "13" and -2.5 gives "-3".
std::string wholeText(double v) {
  return std::to_string(static_cast<long long>(std::lround(v)));
}
}  // namespace

std::string Service::tracking(Args& a) {
  auto id = a.integer("DeviceID");
  auto zone = a.zone();
  bool map = a.mapType();
  if (!id || !zone || !map) return stateReply(kStateFailed);
  const DeviceSeed* d = fleet_->device(*id);
  if (!d) return stateReply(kStateNothing);
  // A device with no live position gives the nothing-found state.
  auto live = liveOf(*d, clock_());
  if (!live) return stateReply(kStateNothing);
  return dumpReply(Reply{{"state", kStateOk},
                         {"lat", fixed(live->position.lat, 6)},
                         {"lng", fixed(live->position.lng, 6)},
                         {"status", live->status},
                         {"isGPS", std::to_string(live->fix)},
                         {"positionTime", formatTime(live->time, *zone)},
                         {"speed", wholeText(live->speed)},
                         {"course", wholeText(live->course)}});
}

// Answers the name of the seed place nearest to the point, as plain text rather than a JSON reply,
// and an empty text on bad input or when there are no places.
std::string Service::address(Args& a) {
  auto lat = a.decimal("Lat", -90, 90);
  auto lng = a.decimal("Lng", -180, 180);
  bool map = a.mapType();
  if (!lat || !lng || !map) return "";
  LatLng at{*lat, *lng};
  const Place* nearest = nullptr;
  double best = 0;
  for (const auto& p : fleet_->places()) {
    double d = distanceMeters(at, p.position);
    // A strict comparison keeps the first of equally near places.
    if (!nearest || d < best) nearest = &p, best = d;
  }
  if (!nearest) return "";
  const Language language = a.language();
  const std::string& name = nearest->name.in(language);
  // Within 50 metres the bare name is given; farther away the rounded distance is added, so 1234.4
  // m reads "(about 1234 m)".
  if (best < 50) return name;
  if (language == Language::Chinese) return name + "（约" + wholeText(best) + "米）";
  return name + " (about " + wholeText(best) + " m)";
}

// Gives every device that has a live position, all worked out at one moment, and skips the rest.
std::string Service::monitor(Args& a) {
  auto id = a.integer("UserID");
  auto zone = a.zone();
  bool map = a.mapType();
  if (!id || !zone || !map) return stateReply(kStateFailed);
  if (*id != fleet_->account().userId) return stateReply(kStateNothing);
  double now = clock_();
  Reply list = Reply::array();
  for (const auto& d : fleet_->devices()) {
    auto live = liveOf(d, now);
    if (!live) continue;
    list.push_back(Reply{{"id", std::to_string(d.id)},
                         {"name", devices_.at(d.id).name},
                         {"lat", fixed(live->position.lat, 6)},
                         {"lng", fixed(live->position.lng, 6)},
                         {"status", live->status},
                         {"isGPS", std::to_string(live->fix)},
                         {"positionTime", formatTime(live->time, *zone)},
                         {"speed", wholeText(live->speed)},
                         {"course", wholeText(live->course)},
                         {"isStop", live->parked ? "1" : "0"},
                         {"stm", std::to_string(live->parkedMinutes)}});
  }
  if (list.empty()) return stateReply(kStateNothing);
  return dumpReply(Reply{{"state", kStateOk}, {"devices", list}});
}

// The stored latitude, longitude and radius texts are sent back as they were saved.
std::string Service::geofences(Args& a) {
  auto id = a.integer("DeviceID");
  auto zone = a.zone();
  bool map = a.mapType();
  if (!id || !zone || !map) return stateReply(kStateFailed);
  auto it = devices_.find(*id);
  if (it == devices_.end() || it->second.geofences.empty()) return stateReply(kStateNothing);
  Reply list = Reply::array();
  for (const auto& g : it->second.geofences)
    list.push_back(Reply{{"geofenceID", std::to_string(g.id)},
                         {"fenceName", g.name},
                         {"lat", g.lat},
                         {"lng", g.lng},
                         {"radius", g.radius}});
  return dumpReply(Reply{{"state", kStateOk}, {"geofences", list}});
}

std::string Service::deleteGeofence(Args& a) {
  auto fence = a.integer("GeofenceID");
  auto id = a.integer("DeviceID");
  if (!fence || !id) return "0";
  auto it = devices_.find(*id);
  if (it == devices_.end()) return "0";
  auto& list = it->second.geofences;
  auto g =
      std::find_if(list.begin(), list.end(), [&](const Geofence& x) { return x.id == *fence; });
  if (g == list.end()) return "0";
  list.erase(g);
  return "1";
}

// Creates a geofence when GeofenceID is 0 and otherwise replaces the one with that ID; answers the
// geofence's ID, or "0" on any refusal.
std::string Service::saveGeofence(Args& a) {
  auto user = a.integer("UserID");
  auto id = a.integer("DeviceID");
  auto name = a.storable("GeofenceName");
  auto lat = a.decimal("Lat", -90, 90);
  auto lng = a.decimal("Lng", -180, 180);
  auto radius = a.decimal("Radius", 0, 1e7);
  auto fence = a.integer("GeofenceID");
  bool map = a.mapType();
  if (!user || !id || !name || !lat || !lng || !radius || !fence || !map) return "0";
  // The account, or -1 after a sign-in by plate or IMEI.
  if (*user != fleet_->account().userId && *user != -1) {
    a.bad("UserID", "is not the account");
    return "0";
  }
  if (name->empty()) {
    a.bad("GeofenceName", "is empty");
    return "0";
  }
  if (*radius <= 0) {
    a.bad("Radius", "is not above 0");
    return "0";
  }
  auto it = devices_.find(*id);
  if (it == devices_.end()) return "0";
  auto& list = it->second.geofences;
  // The latitude, longitude and radius are kept as the request's own text, not as the parsed
  // numbers, so a later listing sends them back unchanged.
  Geofence g{0, *name, a.text("Lat"), a.text("Lng"), a.text("Radius")};
  if (*fence == 0) {
    // A new geofence is refused once the device holds kMaxGeofencesPerDevice of them.
    if (list.size() >= kMaxGeofencesPerDevice) {
      a.bad("GeofenceID", "asks for a new geofence on a device that has the most it may keep");
      return "0";
    }
    g.id = nextGeofenceId_++;
    list.push_back(g);
    return std::to_string(g.id);
  }
  auto old =
      std::find_if(list.begin(), list.end(), [&](const Geofence& x) { return x.id == *fence; });
  if (old == list.end()) return "0";
  // The replacement keeps the old ID.
  g.id = old->id;
  *old = g;
  return std::to_string(g.id);
}

// Builds the device's track between two minutes, as points at the device's report interval, capped
// by SelectCount and kMaxHistoryPoints.
std::string Service::history(Args& a) {
  auto id = a.integer("DeviceID");
  auto zone = a.zone();
  bool map = a.mapType();
  const std::string& lbs = a.text("ShowLBS");
  if (lbs != "0" && lbs != "1") a.bad("ShowLBS", "is neither 0 nor 1");
  std::optional<long long> selected = a.integer("SelectCount");
  long long count = selected.value_or(0);
  // A missing SelectCount becomes 0, which fails the check below like a count under 1.
  if (selected && count < 1) a.bad("SelectCount", "is not above 0");
  if (!id || !zone || !map || (lbs != "0" && lbs != "1") || count < 1)
    return stateReply(kStateFailed);
  auto start = parseTime(a.text("StartTime"), *zone);
  auto end = parseTime(a.text("EndTime"), *zone);
  if (!start) a.bad("StartTime", "is not a time yyyy/MM/dd HH:mm");
  if (!end) a.bad("EndTime", "is not a time yyyy/MM/dd HH:mm");
  if (!start || !end) return stateReply(kStateFailed);
  const DeviceSeed* d = fleet_->device(*id);
  if (!d || !d->route) return stateReply(kStateNothing);

  double now = clock_();
  // The span ends now at the latest, so no point is made for a future time.
  double last = std::min(*end, now);
  size_t limit = static_cast<size_t>(std::min<long long>(count, kMaxHistoryPoints));
  bool withLbs = lbs == "1";
  double step = d->reportSeconds;
  // Up to 10000 points: filled in place, every value a text as the platform sends them.
  Reply points = Reply::array();
  auto& list = points.get_ref<Reply::array_t&>();
  // The first allocation is capped at 1024 so a large SelectCount does not reserve room up front.
  list.reserve(std::min<size_t>(limit, 1024));
  auto addPoint = [&](const Motion& m, double t, const char* stop, std::string stm, int fix) {
    Reply& p = list.emplace_back(Reply::value_t::object);
    p["lat"] = fixed(m.position.lat, 6);
    p["lng"] = fixed(m.position.lng, 6);
    p["pt"] = formatTime(t, *zone);
    p["s"] = wholeText(m.speedKmh);
    p["c"] = wholeText(m.course);
    p["stop"] = stop;
    p["stm"] = std::move(stm);
    p["g"] = std::to_string(fix);
  };
  // Starting the leg at -1 makes the first stop always count as new.
  long long lastParkCycle = 0;
  int lastParkLeg = -1;
  // Times fall on multiples of the report interval; with a step of 30 s and a start at 1000 s the
  // first point is at 1020 s. The loop only moves forward when reportSeconds is above 0.
  for (double t = std::ceil(*start / step) * step; t <= last && list.size() < limit;) {
    Motion m = d->route->at(t, d->phaseSeconds);
    int fix = fixAt(*d, t);
    if (m.parked) {
      // One point for a whole stop, with its length in minutes (so far, if it goes on).
      if (m.cycle != lastParkCycle || m.leg != lastParkLeg) {
        // A stop still going on is measured up to now; 750 s becomes "12" minutes after
        // truncation.
        double parked = std::min(m.parkEnd, now) - m.parkStart;
        addPoint(m, t, "1", std::to_string(static_cast<long long>(parked / 60)), fix);
        lastParkCycle = m.cycle;
        lastParkLeg = m.leg;
      }
      // After a stop the walk jumps to the first step at or after its end, and always by at least
      // one step.
      t = std::max(t + step, std::ceil(m.parkEnd / step) * step);
      continue;
    }
    // Moving points without a fix appear only when ShowLBS is "1".
    if (withLbs || fix != 0) addPoint(m, t, "0", "0", fix);
    t += step;
  }
  if (list.empty()) return stateReply(kStateNothing);
  Reply reply{{"state", kStateOk}};
  reply["devices"] = std::move(points);
  return dumpReply(reply);
}

// Lists the trips on the calendar day, in the request's time zone, that holds Time.
std::string Service::trips(Args& a) {
  auto id = a.integer("DeviceID");
  auto zone = a.zone();
  if (!id || !zone) return stateReply(kStateFailed);
  auto time = parseTime(a.text("Time"), *zone);
  if (!time) {
    a.bad("Time", "is not a time yyyy/MM/dd HH:mm");
    return stateReply(kStateFailed);
  }
  const DeviceSeed* d = fleet_->device(*id);
  if (!d || !d->route) return stateReply(kStateNothing);
  double day = startOfDay(*time, *zone);
  auto found = d->route->trips(day, day + 86400, clock_(), d->phaseSeconds, 500);
  if (found.empty()) return stateReply(kStateNothing);
  Reply arr = Reply::array();
  for (const Trip& t : found)
    // Whole minutes that hold the trip, so a replay of the span gets all of its points.
    arr.push_back(Reply{{"startTime", formatTime(std::floor(t.start / 60) * 60, *zone, false)},
                        {"endTime", formatTime(std::ceil(t.end / 60) * 60, *zone, false)}});
  return dumpReply(Reply{{"state", kStateOk}, {"arr", arr}});
}

// Sends the seed OBD readings, with "cs" replaced by the live speed when the device has a live
// position.
std::string Service::obdDetail(Args& a) {
  auto id = a.integer("DeviceID");
  if (!id) return stateReply(kStateFailed);
  const DeviceSeed* d = fleet_->device(*id);
  if (!d || !d->obd) return stateReply(kStateNothing);
  auto live = liveOf(*d, clock_());
  Reply reply{{"state", kStateOk}};
  for (const auto& [key, value] : d->obd->readings)
    reply[key] = key == "cs" && live ? wholeText(live->speed) : value;
  return dumpReply(reply);
}

std::string Service::obdToday(Args& a) {
  auto id = a.integer("DeviceID");
  if (!id) return stateReply(kStateFailed);
  const DeviceSeed* d = fleet_->device(*id);
  if (!d || !d->obd) return stateReply(kStateNothing);
  double now = clock_();
  // Today's distance is the route's metres since midnight in the device's own zone; without a
  // route it is 0.
  double todayKm =
      d->route ? d->route->metersBetween(startOfDay(now, zoneOf(*d)), now, d->phaseSeconds) / 1000
               : 0;
  const ObdSeed& obd = *d->obd;
  // Today's fuel is kilometres times the per-100 km rate over 100; 42 km at 8.0 gives 3.36 before
  // it is written with one decimal.
  return dumpReply(Reply{{"state", kStateOk},
                         {"allDistance", fixed(obd.totalKm + todayKm, 1)},
                         {"todayDistance", fixed(todayKm, 1)},
                         {"allOIL", obd.allOil},
                         {"todayOil", fixed(todayKm * obd.oil100 / 100, 1)},
                         {"Oil100", fixed(obd.oil100, 1)},
                         {"score", std::to_string(obd.score)},
                         {"pid", obd.pid}});
}

}  // namespace demo
