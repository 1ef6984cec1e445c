/*
 * Implements the SOAP service. handle checks the method, headers, envelope, action, parameters and
 * key in turn; answer then runs the named handler under the mutex, and the reply text is wrapped
 * in a SOAP envelope. Args gives handlers checked access to parameters and logs each rejected one
 * with the action's name. The constructor copies the fixed Fleet into mutable per-device state and
 * seeds past alarms and commands with ids in time order. liveOf derives current positions from
 * routes or fixed seeds, and raiseDueAlarms adds periodic alarms while keeping the list newest
 * first and capped.
 */
#include "demo/server/service.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>

#include "demo/server/command_names.h"
#include "demo/server/service_args.h"
#include "demo/server/soap.h"
#include "demo/server/values.h"

namespace demo {

std::ostream& operator<<(std::ostream& out, const HttpResponse& r) {
  return out << "HttpResponse{" << r.status << " " << r.contentType << ", " << r.body.size()
             << " bytes}";
}

// Writes compact JSON with non-ASCII text as raw UTF-8. Invalid UTF-8 is replaced instead of
// throwing.
std::string dumpReply(const Reply& reply) {
  return reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The smallest reply: an object holding only "state".
std::string stateReply(int state) {
  return dumpReply(Reply{{"state", state}});
}

// --- Args ---------------------------------------------------------------------------------

const std::string& Service::Args::text(std::string_view key) const {
  // Returns the first parameter with the key. A missing key returns a static empty string, so the
  // reference stays valid and missing cannot be told apart from empty.
  static const std::string empty;
  for (const auto& p : params_)
    if (p.first == key) return p.second;
  return empty;
}

// Indexes past the end give the shared empty string instead of throwing.
const std::string& Service::Args::keyAt(size_t index) const {
  static const std::string empty;
  return index < params_.size() ? params_[index].first : empty;
}

const std::string& Service::Args::at(size_t index) const {
  static const std::string empty;
  return index < params_.size() ? params_[index].second : empty;
}

void Service::Args::bad(std::string_view key, std::string_view what) {
  // Each rejection logs one line, for example: GetTracking: "PageNo" is out of range.
  service_.log(action_ + ": \"" + std::string(key) + "\" " + std::string(what));
}

std::optional<long long> Service::Args::integer(std::string_view key) {
  auto v = parseInteger(text(key));
  if (!v) bad(key, "is not a whole number");
  return v;
}

std::optional<double> Service::Args::decimal(std::string_view key, double min, double max) {
  auto v = parseDecimal(text(key));
  if (!v) {
    bad(key, "is not a decimal number");
    return std::nullopt;
  }
  // min and max are inclusive, and a value outside them is treated like an unparsable one.
  if (*v < min || *v > max) {
    bad(key, "is out of range");
    return std::nullopt;
  }
  return v;
}

std::optional<int> Service::Args::zone(std::string_view key) {
  auto v = parseZoneOffset(text(key));
  if (!v) bad(key, "is not a time zone offset");
  return v;
}

bool Service::Args::mapType(std::string_view key) {
  const std::string& v = text(key);
  if (v == "Google" || v == "Baidu") return true;
  bad(key, "is neither Google nor Baidu");
  return false;
}

std::optional<std::string> Service::Args::storable(std::string_view key) {
  const std::string& v = text(key);
  // The limit counts bytes, not characters, and a text of exactly kMaxTextBytes passes.
  if (v.size() > kMaxTextBytes) {
    bad(key, "is longer than " + std::to_string(kMaxTextBytes) + " bytes");
    return std::nullopt;
  }
  return v;
}

std::optional<Service::Args::Page> Service::Args::page() {
  auto no = integer("PageNo");
  auto count = integer("PageCount");
  // Both values are parsed before either range is checked, so two bad numbers log two lines.
  if (!no || !count) return std::nullopt;
  if (*no < 1 || *no > 1000000) {
    bad("PageNo", "is out of range");
    return std::nullopt;
  }
  if (*count < 1 || *count > 10000) {
    bad("PageCount", "is out of range");
    return std::nullopt;
  }
  // Page 3 of 20 gives offset 40 and count 20. The largest product, 999999 * 10000, fits in long
  // long.
  return Page{static_cast<size_t>((*no - 1) * *count), static_cast<size_t>(*count)};
}

// --- Service ------------------------------------------------------------------------------

Service::Service(std::shared_ptr<const Fleet> fleet, Deployment deployment, WallClock clock,
                 LogLine log)
    : fleet_(std::move(fleet)),
      deployment_(std::move(deployment)),
      clock_(std::move(clock)),
      log_(std::move(log)) {
  // Seeded history and the last-seen times of fixed devices are measured back from this moment.
  started_ = clock_();
  accountWarnStr_ = fleet_->account().warnStr;
  // Seeded commands cycle through these eight types, i % 8.
  static const char* seedTypes[] = {"DY", "HFY", "SF", "CF", "CR", "S7101", "S7122", "S7111"};
  std::vector<Alarm> seeded;
  int index = 0;
  for (const auto& d : fleet_->devices()) {
    // operator[] creates the state entry, so every fleet device has one before any request
    // arrives.
    DeviceState& s = devices_[d.id];
    s.name = d.name;
    s.carNum = d.carNum;
    s.phone = d.phone;
    s.userName = d.userName;
    s.cellPhone = d.cellPhone;
    s.warnStr = d.warnStr;
    // The first live alarm falls due alarmEveryMinutes after start. raiseDueAlarms skips devices
    // whose period is 0.
    s.nextAlarm = started_ + d.alarmEveryMinutes * 60.0;
    // Past alarms, one every 37 minutes or so, kinds taking turns.
    for (int i = 0; i < d.seedAlarms; ++i) {
      Alarm a;
      a.deviceId = d.id;
      // Offsetting by the device index varies the starting kind between devices. This needs
      // alarmKinds non-empty whenever seedAlarms is positive.
      a.kind = &d.alarmKinds[static_cast<size_t>(i + index) % d.alarmKinds.size()];
      // Alarm i of device number index is dated (i+1)*37 minutes plus index*97 seconds before the
      // whole-second start. For the second device, the first alarm is 37 min 97 s back.
      a.time = std::floor(started_) - (i + 1) * 37 * 60.0 - index * 97.0;
      seeded.push_back(a);
    }
    // Past commands, newest first: two still unanswered, some never passed on, the rest answered.
    for (int i = 0; i < d.seedCommands; ++i) {
      Command c;
      c.name = commandName(seedTypes[i % 8]);
      c.sent = std::floor(started_) - (i + 1) * 23 * 60.0 - index * 61.0;
      // Commands 5, 14, 23 and so on are marked not sent. Of the sent ones, i 0 and 1, the newest,
      // stay unanswered, and the rest are answered with "OK" 35 s after sending.
      c.isSend = !(i % 9 == 5);
      c.isResponse = c.isSend && i >= 2;
      if (c.isResponse) {
        c.answered = c.sent + 35;
        c.responseText = "OK";
      }
      s.commands.push_back(c);
    }
    ++index;
  }
  // Ids grow with time.
  std::sort(seeded.begin(), seeded.end(), [](const Alarm& x, const Alarm& y) {
    return x.time != y.time ? x.time < y.time : x.deviceId < y.deviceId;
  });
  for (auto& a : seeded) a.id = nextAlarmId_++;
  alarms_.assign(seeded.rbegin(), seeded.rend());
  // Collects every device's commands so that ids run across all devices in order of sending,
  // oldest first. std::sort is not stable, so commands sent at the same moment get ids in no fixed
  // order.
  std::vector<Command*> commands;
  for (auto& [id, s] : devices_)
    for (auto& c : s.commands) commands.push_back(&c);
  std::sort(commands.begin(), commands.end(),
            [](const Command* x, const Command* y) { return x->sent < y->sent; });
  for (Command* c : commands) c->id = nextCommandId_++;
}

void Service::log(const std::string& line) {
  if (log_) log_(line);
}

// Every rejection is logged and answered with status 500 and a SOAP fault carrying the reason.
HttpResponse Service::fault(const std::string& reason) {
  log("demo platform: rejected request: " + reason);
  return {500, "text/xml; charset=utf-8", faultEnvelope(reason)};
}

HttpResponse Service::handle(const HttpRequest& request) {
  // Gathers every header whose name matches case-insensitively. Each check below requires exactly
  // one, so a repeated header is rejected.
  auto headers = [&](std::string_view name) {
    std::vector<const std::string*> values;
    for (const auto& [k, v] : request.headers)
      if (k.size() == name.size() &&
          std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          }))
        values.push_back(&v);
    return values;
  };

  if (request.method != "POST")
    return fault("method " + request.method.substr(0, 16) + ", expected POST");

  auto type = headers("Content-Type");
  // Compared byte for byte, so "charset=UTF-8" or extra spaces are rejected.
  if (type.size() != 1 || *type[0] != "text/xml; charset=utf-8")
    return fault("\"Content-Type\" is not exactly \"text/xml; charset=utf-8\"");

  auto length = headers("Content-Length");
  if (length.size() != 1) return fault("\"Content-Length\" is missing");
  auto declared = parseInteger(*length[0]);
  // The '-' test also rejects "-0", which parses as 0.
  if (!declared || *declared < 0 || length[0]->front() == '-')
    return fault("\"Content-Length\" is not a decimal number");
  if (static_cast<unsigned long long>(*declared) != request.body.size())
    return fault("\"Content-Length\" " + std::to_string(*declared) + " is not the body's " +
                 std::to_string(request.body.size()) + " bytes");

  auto soapAction = headers("SOAPAction");
  if (soapAction.size() != 1) return fault("\"SOAPAction\" is missing");
  const std::string& ns = deployment_.serviceNamespace;
  // The header must start with the namespace, and the rest is the action name: the namespace
  // followed by GetTracking yields GetTracking.
  if (soapAction[0]->compare(0, ns.size(), ns) != 0)
    return fault("\"SOAPAction\" does not start with the service namespace URI");
  std::string headerAction = soapAction[0]->substr(ns.size());
  if (!findAction(headerAction)) return fault("\"SOAPAction\" names no action of the service");

  RequestEnvelope envelope;
  if (std::string error = readRequestEnvelope(request.body, envelope); !error.empty())
    return fault(error);
  // The body's action must be in the namespace, be known and match the header. Its parameters are
  // checked before the key.
  if (envelope.actionNamespace != ns)
    return fault("the action element is not in the service namespace");
  const ActionDescription* description = findAction(envelope.action);
  if (!description) return fault("the body holds no action of the service");
  if (envelope.action != headerAction)
    return fault("\"SOAPAction\" names " + headerAction + " but the body holds " + envelope.action);
  if (std::string error = checkParams(*description, envelope.params); !error.empty())
    return fault(error);
  // The key is checked last, only after the request's shape is valid.
  if (!envelope.key) return fault(envelope.action + ": the \"Key\" element is missing");
  if (*envelope.key != deployment_.requestKey)
    return fault(envelope.action + ": the request key is wrong");

  std::string text = answer(envelope.action, envelope.params);
  return {200, "text/xml; charset=utf-8",
          replyEnvelope(deployment_.serviceNamespace, envelope.action, text)};
}

std::string Service::answer(const std::string& action, const Params& params) {
  using Handler = std::string (Service::*)(Args&);
  static const std::map<std::string, Handler, std::less<>> handlers = {
      {"LoginByIphone", &Service::login},
      {"GetDeviceList", &Service::deviceList},
      {"GetDeviceStatus", &Service::deviceStatus},
      {"GetUserInfo", &Service::userInfo},
      {"Exit", &Service::signOut},
      {"GetTracking", &Service::tracking},
      {"GetAddressByLatlng", &Service::address},
      {"GetMonitorByUserID", &Service::monitor},
      {"GetGeofence", &Service::geofences},
      {"DelGeofence", &Service::deleteGeofence},
      {"SaveGeofence", &Service::saveGeofence},
      {"GetDevicesHistory", &Service::history},
      {"SendCommandByAPP", &Service::sendCommand},
      {"GetResponse", &Service::response},
      {"GetCommandList", &Service::commandList},
      {"GetWarnList", &Service::warnList},
      {"ClearExceptionMessageByID", &Service::clearAlarm},
      {"SetWarn", &Service::setWarn},
      {"GetDeviceSetInfo", &Service::setInfo},
      {"GetDeviceDetail", &Service::detail},
      {"UpdateDevice", &Service::updateDevice},
      {"GetCarNewOBDDetail", &Service::obdDetail},
      {"GetCarTodayOBD", &Service::obdToday},
      {"GetTrip", &Service::trips},
  };
  auto it = handlers.find(action);
  // An action that passed findAction but has no handler here gets a failed state reply rather than
  // a fault.
  if (it == handlers.end()) return stateReply(kStateFailed);
  // Handlers run one at a time, since they read and change devices_, alarms_ and the id counters.
  std::lock_guard lock(mutex_);
  Args args(action, params, *this);
  return (this->*(it->second))(args);
}

// --- Helpers ------------------------------------------------------------------------------

int Service::zoneOf(const DeviceSeed& d) const {
  // A device without its own zone uses the account's, and unparsable zone text counts as offset 0.
  const std::string& text = d.timeZone.empty() ? fleet_->account().timeZone : d.timeZone;
  return parseZoneOffset(text).value_or(0);
}

int Service::fixAt(const DeviceSeed& d, double reportTime) const {
  if (!d.mixedFix) return 1;
  // Reports are numbered by period. Of every ten consecutive reports, number 9 gets 0, number 4
  // gets 2 and the rest get 1. The double modulo keeps a negative k in 0..9, so -1 gives 9.
  long long k = static_cast<long long>(std::floor(reportTime / d.reportSeconds));
  long long m = ((k % 10) + 10) % 10;
  return m == 9 ? 0 : m == 4 ? 2 : 1;
}

std::optional<Service::Live> Service::liveOf(const DeviceSeed& d, double now) const {
  Live live;
  if (d.route) {
    // Positions snap to the report grid: at now 1234 with 10 s reports, the moment used is 1230.
    // Repeated calls within one period therefore agree.
    double report = std::floor(now / d.reportSeconds) * d.reportSeconds;
    Motion m = d.route->at(report, d.phaseSeconds);
    live.position = m.position;
    live.course = m.course;
    live.speed = m.speedKmh;
    live.parked = m.parked;
    live.parkedMinutes =
        m.parked ? static_cast<long long>(std::floor((report - m.parkStart) / 60.0)) : 0;
    live.time = report;
    live.fix = fixAt(d, report);
    if (m.parked)
      live.status = "2";
    else if (d.speedInStatus)
      live.status = "1-" + std::to_string(static_cast<long long>(std::lround(m.speedKmh)));
    else
      live.status = "1";
    return live;
  }
  // With neither route nor position there is no live data, and statusOf falls back to fixedStatus.
  if (!d.position) return std::nullopt;
  live.position = *d.position;
  live.course = d.course;
  // A fixed device last reported lastSeenMinutes before start, in whole seconds.
  live.time = std::floor(started_ - d.lastSeenMinutes * 60.0);
  live.status = d.fixedStatus;
  return live;
}

std::string Service::statusOf(const DeviceSeed& d, double now) const {
  if (auto live = liveOf(d, now)) return live->status;
  return d.fixedStatus;
}

void Service::raiseDueAlarms(double now) {
  bool raised = false;
  for (const auto& d : fleet_->devices()) {
    if (d.alarmEveryMinutes <= 0) continue;
    DeviceState& s = devices_[d.id];
    double every = d.alarmEveryMinutes * 60.0;
    // After a long pause only the alarms that can still be kept are raised.
    double earliest = now - every * static_cast<double>(kMaxAlarms);
    if (s.nextAlarm < earliest) s.nextAlarm += std::ceil((earliest - s.nextAlarm) / every) * every;
    while (s.nextAlarm <= now) {
      Alarm a;
      a.id = nextAlarmId_++;
      a.deviceId = d.id;
      // Live alarms choose their kind by id, so kinds rotate as ids grow.
      a.kind = &d.alarmKinds[static_cast<size_t>(a.id) % d.alarmKinds.size()];
      a.time = std::floor(s.nextAlarm);
      alarms_.push_front(a);
      s.nextAlarm += every;
      raised = true;
    }
  }
  if (!raised) return;
  // New alarms are pushed device by device, so the list is re-sorted newest first, with the larger
  // id first on equal times. The oldest are then trimmed beyond kMaxAlarms.
  std::stable_sort(alarms_.begin(), alarms_.end(), [](const Alarm& x, const Alarm& y) {
    return x.time != y.time ? x.time > y.time : x.id > y.id;
  });
  while (alarms_.size() > kMaxAlarms) alarms_.pop_back();
}

const Service::Alarm* Service::latestAlarm(long long deviceId) const {
  // alarms_ is kept newest first, so the first match is the device's latest. The pointer refers
  // into alarms_ and lasts only until the list next changes.
  for (const auto& a : alarms_)
    if (a.deviceId == deviceId) return &a;
  return nullptr;
}

}  // namespace demo
