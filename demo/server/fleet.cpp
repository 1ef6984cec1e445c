/*
 * Parses a JSON fleet description into an immutable Fleet. The description holds the account, the
 * address places, the named routes, the alarm kinds, the shared setInfo defaults, and the devices.
 * A Reader keeps only the first problem, with its location, while reading goes on using fallback
 * values. Each section stops at its first failure, and any failure makes parse return nullptr.
 * Routes are read before devices because each device resolves its route name through a map of
 * Route pointers owned by the fleet. Once built, the fleet answers device lookups by id and lists
 * the sign-ins in the account-then-device order.
 */
#include "demo/server/fleet.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>

namespace demo {

using Json = nlohmann::ordered_json;

// This gives the full line with the password, for example "device ABC123 secret", unlike the
// stream operator below.
std::string SignIn::line() const {
  return (kind == Kind::Account ? "account " : "device ") + name + " " + password;
}

std::ostream& operator<<(std::ostream& out, const SignIn& s) {
  // The password is demo data printed at start; still, a record printed in a log hides it.
  return out << "SignIn{" << (s.kind == SignIn::Kind::Account ? "account " : "device ") << s.name
             << "}";
}

std::ostream& operator<<(std::ostream& out, const DeviceSeed& d) {
  // This prints, for example, Device{7 "Van" model 2 type 1 route loop} for a device on a route,
  // or Device{7 "Van" model 2 type 1 status 3} for a device with a fixed status.
  out << "Device{" << d.id << " \"" << d.name << "\" model " << d.model << " type " << d.deviceType;
  if (d.route)
    out << " route " << d.route->name();
  else
    out << " status " << d.fixedStatus;
  return out << "}";
}

namespace {

// Reads typed values out of the file, keeping the first problem with where it was found.
class Reader {
 public:
  // The first failure, as "where: what". Once it is set, later calls to fail() leave it unchanged.
  std::string error;

  bool failed() const { return !error.empty(); }
  void fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
  }

  // A missing member and a JSON null are treated the same way. Only a required member records a
  // failure. The returned pointer points into `obj`.
  const Json* member(const Json& obj, const std::string& where, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
      if (required) fail(where, std::string("\"") + key + "\" missing");
      return nullptr;
    }
    return &*it;
  }
  // A missing or wrongly typed value returns `fallback`, so the caller can go on reading fields
  // and keep only the first problem.
  std::string text(const Json& obj, const std::string& where, const char* key, bool required = true,
                   std::string fallback = "") {
    const Json* v = member(obj, where, key, required);
    if (!v) return fallback;
    if (!v->is_string()) {
      fail(where, std::string("\"") + key + "\" is not a text");
      return fallback;
    }
    return v->get<std::string>();
  }
  double number(const Json& obj, const std::string& where, const char* key, bool required = true,
                double fallback = 0) {
    const Json* v = member(obj, where, key, required);
    if (!v) return fallback;
    if (!v->is_number()) {
      fail(where, std::string("\"") + key + "\" is not a number");
      return fallback;
    }
    // This accepts integers as well as floating-point numbers.
    return v->get<double>();
  }
  long long integer(const Json& obj, const std::string& where, const char* key,
                    bool required = true, long long fallback = 0) {
    const Json* v = member(obj, where, key, required);
    if (!v) return fallback;
    // A JSON value written with a decimal point, such as 2.0, is stored as a float by nlohmann and
    // so is rejected here.
    if (!v->is_number_integer()) {
      fail(where, std::string("\"") + key + "\" is not a whole number");
      return fallback;
    }
    return v->get<long long>();
  }
  // A flag is always optional, and an absent flag reads as false.
  bool boolean(const Json& obj, const std::string& where, const char* key) {
    const Json* v = member(obj, where, key, false);
    if (!v) return false;
    if (!v->is_boolean()) {
      fail(where, std::string("\"") + key + "\" is not true or false");
      return false;
    }
    return v->get<bool>();
  }
  // A text in each language the platform answers in: {"en": "...", "zh": "..."}.
  LocalText localText(const Json& v, const std::string& where) {
    if (!v.is_object()) {
      fail(where, "a text in both languages is {\"en\": ..., \"zh\": ...}");
      return {};
    }
    // Both "en" and "zh" are required.
    return {text(v, where, "en"), text(v, where, "zh")};
  }
  std::optional<LatLng> latLng(const Json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      fail(where, "a position is [latitude, longitude]");
      return std::nullopt;
    }
    LatLng p{v[0].get<double>(), v[1].get<double>()};
    // The position is range-checked, so for example [91, 0] fails with "position out of range".
    if (p.lat < -90 || p.lat > 90 || p.lng < -180 || p.lng > 180) {
      fail(where, "position out of range");
      return std::nullopt;
    }
    return p;
  }
  // A non-text entry records a failure, but the other entries are still collected. The result is a
  // std::map, so its keys come out in sorted order.
  std::map<std::string, std::string> texts(const Json& obj, const std::string& where) {
    std::map<std::string, std::string> out;
    if (!obj.is_object()) {
      fail(where, "not an object");
      return out;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (!it.value().is_string())
        fail(where, "\"" + it.key() + "\" is not a text");
      else
        out[it.key()] = it.value().get<std::string>();
    }
    return out;
  }
};

// For example, "1-20-3" passes, while "1--2", "-1" and "1-" fail. The checks on the first and last
// characters guarantee that a '-' is never last, so text[i + 1] is always in range.
bool isCapabilityText(const std::string& text) {
  // Fields of digits joined by "-".
  if (text.empty() || text.front() == '-' || text.back() == '-') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '-' ? text[i + 1] == '-' : (c < '0' || c > '9')) return false;
  }
  return true;
}

// The string is 11 digits, each 0 or 1, at even positions, with '-' at the 10 odd positions, for
// example "1-0-1-1-0-0-1-0-1-0-1".
bool isWarnString(const std::string& text) {
  if (text.size() != 21) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i % 2 ? text[i] != '-' : (text[i] != '0' && text[i] != '1')) return false;
  return true;
}

}  // namespace

std::shared_ptr<const Fleet> Fleet::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "fleet: cannot read " + file.string();
    return nullptr;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  auto fleet = parse(buf.str(), error);
  // The file name is prefixed to the message from parse, giving "fleet <path>: <where>: <what>".
  if (!fleet) error = "fleet " + file.string() + ": " + error;
  return fleet;
}

std::shared_ptr<const Fleet> Fleet::parse(const std::string& text, std::string& error) {
  // ordered_json keeps the file's key order. Routes are therefore stored in file order, and OBD
  // readings keep their order.
  Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  auto fleet = std::make_shared<Fleet>();
  Reader r;

  // The account.
  const Json* account = r.member(root, "fleet", "account", true);
  // A missing account has already been recorded as a failure by member(). Only an account that is
  // present but not an object needs the branch below.
  if (account && account->is_object()) {
    AccountSeed& a = fleet->account_;
    a.userId = r.integer(*account, "account", "userId");
    a.userName = r.text(*account, "account", "userName");
    a.password = r.text(*account, "account", "password");
    a.timeZone = r.text(*account, "account", "timeZone");
    a.warnStr = r.text(*account, "account", "warnStr", false);
    // The "test" field is optional and defaults to 0.
    a.test = static_cast<int>(r.integer(*account, "account", "test", false));
    a.name = r.text(*account, "account", "name");
    a.loginName = r.text(*account, "account", "loginName");
    a.contact = r.text(*account, "account", "contact");
    a.phone = r.text(*account, "account", "phone");
    a.email = r.text(*account, "account", "email");
    a.address = r.text(*account, "account", "address");
    if (a.userId <= 0) r.fail("account", "\"userId\" must be positive");
    if (a.userName.empty() || a.password.empty()) r.fail("account", "empty user name or password");
    if (!a.warnStr.empty() && !isWarnString(a.warnStr))
      r.fail("account", "\"warnStr\" is not 11 fields of 0 or 1");
  } else if (account) {
    r.fail("account", "not an object");
  }

  // Places for addresses.
  if (const Json* places = r.member(root, "fleet", "places", true)) {
    if (!places->is_array() || places->empty())
      r.fail("places", "not a list of places");
    else
      for (size_t i = 0; i < places->size() && !r.failed(); ++i) {
        const Json& p = (*places)[i];
        std::string where = "places[" + std::to_string(i) + "]";
        if (!p.is_object()) {
          r.fail(where, "not an object");
          break;
        }
        Place place;
        if (const Json* name = r.member(p, where, "name", true))
          place.name = r.localText(*name, where + " name");
        // Both "lat" and "lng" are required numbers.
        place.position = {r.number(p, where, "lat"), r.number(p, where, "lng")};
        fleet->places_.push_back(place);
      }
  }

  // Routes by name.
  std::map<std::string, const Route*> routes;
  // routes_ holds unique_ptrs, so the Route pointers stored in the `routes` map stay valid as
  // routes_ grows.
  if (const Json* list = r.member(root, "fleet", "routes", true)) {
    if (!list->is_object())
      r.fail("routes", "not an object");
    else
      for (auto it = list->begin(); it != list->end() && !r.failed(); ++it) {
        std::string where = "route " + it.key();
        const Json& v = it.value();
        if (!v.is_object()) {
          r.fail(where, "not an object");
          break;
        }
        double speed = r.number(v, where, "speedKmh");
        std::vector<LatLng> points;
        std::vector<double> stops;
        if (const Json* pts = r.member(v, where, "points", true)) {
          if (!pts->is_array())
            r.fail(where, "\"points\" is not a list");
          else
            for (const Json& p : *pts)
              if (auto ll = r.latLng(p, where)) points.push_back(*ll);
        }
        if (const Json* st = r.member(v, where, "stopMinutes", true)) {
          // Exactly one stop is needed per point that was read. A point that failed to parse is
          // missing from `points`, but by then the Reader has already failed.
          if (!st->is_array() || st->size() != points.size())
            r.fail(where, "\"stopMinutes\" needs one number per point");
          else
            for (const Json& s : *st) {
              if (!s.is_number() || s.get<double>() < 0)
                r.fail(where, "a stop is minutes >= 0");
              else
                stops.push_back(s.get<double>());
            }
        }
        // A shape or type error is reported before the range checks below, which would otherwise
        // fail on fallback values.
        if (r.failed()) break;
        if (!(speed > 0) || speed > 300) r.fail(where, "\"speedKmh\" must be in (0, 300]");
        if (points.size() < 2) r.fail(where, "needs at least two points");
        // The closing leg from the last point back to the first is counted, so the route is a
        // loop. For example, two points 5 m apart give 5 + 5 = 10 m, which passes.
        double length = 0;
        for (size_t i = 0; i < points.size(); ++i)
          length += distanceMeters(points[i], points[(i + 1) % points.size()]);
        if (length < 10) r.fail(where, "is shorter than 10 m");
        if (r.failed()) break;
        fleet->routes_.push_back(std::make_unique<Route>(it.key(), points, stops, speed));
        routes[it.key()] = fleet->routes_.back().get();
      }
  }

  // Every device receives a copy of this list (see below).
  std::vector<LocalText> alarmKinds;
  if (const Json* kinds = r.member(root, "fleet", "alarmKinds", true)) {
    if (!kinds->is_array() || kinds->empty())
      r.fail("alarmKinds", "not a list of texts");
    else
      for (const Json& k : *kinds) alarmKinds.push_back(r.localText(k, "alarmKinds"));
  }
  std::map<std::string, std::string> setInfo;
  // These values are the defaults. A device's own "setInfo" overrides them key by key.
  if (const Json* s = r.member(root, "fleet", "setInfo", true)) setInfo = r.texts(*s, "setInfo");

  // Devices.
  const Json* devices = r.member(root, "fleet", "devices", true);
  if (devices && (!devices->is_array() || devices->empty()))
    r.fail("devices", "not a list of devices");
  std::set<long long> ids;
  std::set<std::string> logins;
  // The loop condition guards against a missing or non-array list, whose failure was recorded
  // above, and stops at the first failure.
  for (size_t i = 0; devices && devices->is_array() && i < devices->size() && !r.failed(); ++i) {
    const Json& v = (*devices)[i];
    std::string where = "devices[" + std::to_string(i) + "]";
    if (!v.is_object()) {
      r.fail(where, "not an object");
      break;
    }
    DeviceSeed d;
    d.id = r.integer(v, where, "id");
    where = "device " + std::to_string(d.id);
    d.name = r.text(v, where, "name");
    d.sn = r.text(v, where, "sn");
    d.carNum = r.text(v, where, "carNum");
    d.phone = r.text(v, where, "phone");
    d.model = static_cast<int>(r.integer(v, where, "model"));
    d.deviceType = static_cast<int>(r.integer(v, where, "deviceType"));
    d.typeName = r.text(v, where, "typeName");
    d.sendCommand = r.text(v, where, "sendCommand");
    d.timeZone = r.text(v, where, "timeZone", false);
    d.userName = r.text(v, where, "userName");
    d.cellPhone = r.text(v, where, "cellPhone");
    d.hireExpireTime = r.text(v, where, "hireExpireTime");
    d.loginPassword = r.text(v, where, "loginPassword", false);
    d.warnStr = r.text(v, where, "warnStr", false);
    // A device either follows a route, taking its status from it, or has a fixed status. It cannot
    // have both.
    if (v.contains("route")) {
      std::string route = r.text(v, where, "route");
      auto it = routes.find(route);
      if (it == routes.end())
        r.fail(where, "unknown route \"" + route + "\"");
      else
        d.route = it->second;
      // "phaseMinutes" is converted to seconds. "reportSeconds" defaults to 10 and must lie in [1,
      // 3600].
      d.phaseSeconds = r.number(v, where, "phaseMinutes", false) * 60.0;
      d.reportSeconds = r.number(v, where, "reportSeconds", false, 10);
      d.speedInStatus = r.boolean(v, where, "speedInStatus");
      d.mixedFix = r.boolean(v, where, "mixedFix");
      if (!(d.reportSeconds >= 1 && d.reportSeconds <= 3600))
        r.fail(where, "\"reportSeconds\" must be in [1, 3600]");
      if (v.contains("status")) r.fail(where, "a device on a route takes its status from it");
    } else {
      d.fixedStatus = r.text(v, where, "status");
      // A device without a route must have one of exactly three status texts.
      if (d.fixedStatus != "0" && d.fixedStatus != "3" && d.fixedStatus != "4")
        r.fail(where, "a device without a route has status \"0\", \"3\" or \"4\"");
      // The position is optional. A malformed position records a failure and leaves d.position
      // empty.
      if (const Json* p = r.member(v, where, "position", false)) d.position = r.latLng(*p, where);
      d.course = r.number(v, where, "course", false);
      d.lastSeenMinutes = r.number(v, where, "lastSeenMinutes", false);
    }
    // When "commands" is absent, the fallback is "answers".
    std::string commands = r.text(v, where, "commands", false, "answers");
    if (commands == "answers")
      d.commands = CommandBehaviour::Answers;
    else if (commands == "never")
      d.commands = CommandBehaviour::Never;
    else if (commands == "offline")
      d.commands = CommandBehaviour::Offline;
    else if (commands == "saved")
      d.commands = CommandBehaviour::Saved;
    else
      r.fail(where, "\"commands\" is one of answers, never, offline, saved");
    // When "answerAfterPolls" is absent, it defaults to 2 and must lie in 1 to 100.
    d.answerAfterPolls = static_cast<int>(r.integer(v, where, "answerAfterPolls", false, 2));
    d.setInfo = setInfo;
    if (const Json* s = r.member(v, where, "setInfo", false))
      for (auto& [k, val] : r.texts(*s, where + " setInfo")) d.setInfo[k] = val;
    if (const Json* o = r.member(v, where, "obd", false)) {
      ObdSeed obd;
      std::string w = where + " obd";
      obd.totalKm = r.number(*o, w, "totalKm");
      obd.allOil = r.text(*o, w, "allOil");
      obd.oil100 = r.number(*o, w, "oil100");
      obd.score = static_cast<int>(r.integer(*o, w, "score"));
      obd.pid = r.text(*o, w, "pid");
      if (const Json* rd = r.member(*o, w, "readings", true)) {
        if (!rd->is_object())
          r.fail(w, "\"readings\" is not an object");
        else
          for (auto it = rd->begin(); it != rd->end(); ++it) {
            if (!it.value().is_string())
              r.fail(w, "reading \"" + it.key() + "\" is not a text");
            else
              obd.readings.emplace_back(it.key(), it.value().get<std::string>());
          }
      }
      d.obd = std::move(obd);
    }
    d.statusWarn = r.boolean(v, where, "statusWarn");
    d.alarmKinds = alarmKinds;
    d.seedAlarms = static_cast<int>(r.integer(v, where, "seedAlarms", false));
    d.alarmEveryMinutes = r.number(v, where, "alarmEveryMinutes", false);
    d.seedCommands = static_cast<int>(r.integer(v, where, "seedCommands", false));
    // A read error skips the value checks below, for the same reason as with routes.
    if (r.failed()) break;

    // Short-circuit evaluation means only positive ids are inserted. The set then catches
    // duplicates.
    if (d.id <= 0 || !ids.insert(d.id).second) r.fail(where, "ids are positive and unique");
    if (d.deviceType < 1 || d.deviceType > 5) r.fail(where, "\"deviceType\" is 1 to 5");
    if (!isCapabilityText(d.sendCommand)) r.fail(where, "\"sendCommand\" is digits joined by -");
    if (!d.warnStr.empty() && !isWarnString(d.warnStr))
      r.fail(where, "\"warnStr\" is not 11 fields of 0 or 1");
    if (d.seedAlarms < 0 || d.seedAlarms > 500 || d.seedCommands < 0 || d.seedCommands > 500)
      r.fail(where, "at most 500 seeded alarms and commands");
    // A value of 0 is allowed, as is any value of 1 or more. Something in between, such as 0.5,
    // fails.
    if (d.alarmEveryMinutes < 0 || (d.alarmEveryMinutes > 0 && d.alarmEveryMinutes < 1))
      r.fail(where, "\"alarmEveryMinutes\" is 0 or at least 1");
    if (d.answerAfterPolls < 1 || d.answerAfterPolls > 100)
      r.fail(where, "\"answerAfterPolls\" is 1 to 100");
    if (!d.loginPassword.empty()) {
      // The sign-in name is the plate, or the sn when the plate is empty, the same rule signIns()
      // uses. It is checked for uniqueness only among devices that have a password.
      std::string name = d.carNum.empty() ? d.sn : d.carNum;
      if (name.empty() || name.find(' ') != std::string::npos || !logins.insert(name).second)
        r.fail(where, "a device sign-in needs a unique plate or IMEI without blanks");
    }
    // A device that just failed validation is still stored, but the loop then stops, and the whole
    // fleet is discarded below.
    fleet->devices_.push_back(std::move(d));
  }

  if (r.failed()) {
    error = r.error;
    return nullptr;
  }
  return fleet;
}

// This is a linear scan. parse keeps ids unique, so at most one device matches.
const DeviceSeed* Fleet::device(long long id) const {
  for (const auto& d : devices_)
    if (d.id == id) return &d;
  return nullptr;
}

// The account comes first, followed by each device that has a login password, in file order.
std::vector<SignIn> Fleet::signIns() const {
  std::vector<SignIn> out;
  out.push_back({SignIn::Kind::Account, account_.userName, account_.password});
  for (const auto& d : devices_)
    if (!d.loginPassword.empty())
      out.push_back({SignIn::Kind::Device, d.carNum.empty() ? d.sn : d.carNum, d.loginPassword});
  return out;
}

}  // namespace demo
