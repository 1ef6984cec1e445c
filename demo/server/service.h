#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo/server/catalogue.h"
#include "demo/server/deployment.h"
#include "demo/server/fleet.h"
#include "demo/server/local_text.h"

namespace demo {

// Wall-clock seconds since the Unix epoch. Called on the server's threads.
using WallClock = std::function<double()>;
// One diagnostic line. Called on the server's threads, one call at a time.
using LogLine = std::function<void(std::string_view)>;

// One HTTP exchange with the service endpoint, free of any HTTP library.
struct HttpRequest {
  std::string method;
  std::vector<std::pair<std::string, std::string>> headers;  // names in any case
  std::string body;
};
struct HttpResponse {
  int status = 200;
  std::string contentType;
  std::string body;
};
std::ostream& operator<<(std::ostream& out, const HttpResponse& r);

// Bounds that keep memory flat however long the platform runs.
inline constexpr size_t kMaxGeofencesPerDevice = 20;
inline constexpr size_t kMaxCommandsPerDevice = 200;
inline constexpr size_t kMaxAlarms = 1000;
inline constexpr size_t kMaxHistoryPoints = 10000;
inline constexpr size_t kMaxTextBytes = 256;  // names and other texts a client may store

// The tracking service behind the endpoint: checks each request as the client must send it and
// answers the 24 actions from the seeded fleet and what clients have stored since (geofences,
// commands, alarm switches, device details, deleted alarms). Thread-safe: one lock over the
// state; positions are computed from the clock, never stored.
class Service {
 public:
  Service(std::shared_ptr<const Fleet> fleet, Deployment deployment, WallClock clock, LogLine log);

  // Checks the request (method, "Content-Type", "Content-Length", "SOAPAction", envelope,
  // namespace, parameters, request key); a malformed one gets HTTP 500 with a SOAP fault and one
  // log line naming what was wrong. A good one gets HTTP 200 with the action's reply.
  HttpResponse handle(const HttpRequest& request);

  // The reply text of one action whose envelope has been checked.
  std::string answer(const std::string& action, const Params& params);

  const Fleet& fleet() const { return *fleet_; }
  const Deployment& deployment() const { return deployment_; }

 private:
  struct Geofence {
    long long id = 0;
    std::string name, lat, lng, radius;
  };
  struct Command {
    long long id = 0;  // 0: kept for later, no id handed out
    const LocalText* name = nullptr;  // of its type, never null
    double sent = 0;
    bool isSend = false;
    bool isResponse = false;
    double answered = 0;
    std::string responseText;
    int polls = 0;
  };
  struct Alarm {
    long long id = 0;
    long long deviceId = 0;
    const LocalText* kind = nullptr;  // one of the fleet's, never null
    double time = 0;
  };
  struct DeviceState {
    std::string name, carNum, phone, userName, cellPhone, warnStr;
    std::vector<Geofence> geofences;
    std::deque<Command> commands;  // newest first
    double nextAlarm = 0;          // wall time of its next periodic alarm
  };
  // A live record: where a device was at its last report.
  struct Live {
    LatLng position;
    double course = 0;
    double speed = 0;
    bool parked = false;
    long long parkedMinutes = 0;
    double time = 0;
    int fix = 1;
    std::string status;
  };
  class Args;

  HttpResponse fault(const std::string& reason);
  void log(const std::string& line);

  // Actions (called with the lock held).
  std::string login(Args& a);
  std::string deviceList(Args& a);
  std::string deviceStatus(Args& a);
  std::string userInfo(Args& a);
  std::string signOut(Args& a);
  std::string tracking(Args& a);
  std::string address(Args& a);
  std::string monitor(Args& a);
  std::string geofences(Args& a);
  std::string deleteGeofence(Args& a);
  std::string saveGeofence(Args& a);
  std::string history(Args& a);
  std::string sendCommand(Args& a);
  std::string response(Args& a);
  std::string commandList(Args& a);
  std::string warnList(Args& a);
  std::string clearAlarm(Args& a);
  std::string setWarn(Args& a);
  std::string setInfo(Args& a);
  std::string detail(Args& a);
  std::string updateDevice(Args& a);
  std::string obdDetail(Args& a);
  std::string obdToday(Args& a);
  std::string trips(Args& a);

  // Helpers (lock held).
  int zoneOf(const DeviceSeed& d) const;
  std::string statusOf(const DeviceSeed& d, double now) const;
  std::optional<Live> liveOf(const DeviceSeed& d, double now) const;
  int fixAt(const DeviceSeed& d, double reportTime) const;
  void raiseDueAlarms(double now);
  const Alarm* latestAlarm(long long deviceId) const;

  std::shared_ptr<const Fleet> fleet_;
  Deployment deployment_;
  WallClock clock_;
  LogLine log_;
  double started_ = 0;

  std::mutex mutex_;
  std::map<long long, DeviceState> devices_;
  std::string accountWarnStr_;
  std::deque<Alarm> alarms_;  // newest first
  long long nextGeofenceId_ = 1;
  long long nextCommandId_ = 5001;
  long long nextAlarmId_ = 1;
};

}  // namespace demo
