// The account and device records: sign-in, device list, status, account details, alarm switches,
// alarm list, device details and settings.

#include <algorithm>

#include "demo/server/service.h"
#include "demo/server/service_args.h"
#include "demo/server/values.h"

namespace demo {

namespace {
constexpr std::string_view kDefaultWarnStr = "0-0-0-1-1-1-1-1-1-1-1";

// Accepts exactly 21 characters: even positions must be '0' or '1' and odd positions '-', which
// gives 11 one-digit fields; for example "1-0-1-1-1-1-1-1-1-1-1" passes, and "1-0-1" fails on
// length.
bool isWarnString(const std::string& text) {
  if (text.size() != 21) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i % 2 ? text[i] != '-' : (text[i] != '0' && text[i] != '1')) return false;
  return true;
}
}  // namespace

// Signs in either the account or one device, chosen by LoginType, and answers with the record the
// client keeps for the session.
std::string Service::login(Args& a) {
  const std::string& name = a.text("Name");
  const std::string& pass = a.text("Pass");
  const std::string& type = a.text("LoginType");
  const AccountSeed& account = fleet_->account();
  // Account sign-in needs both the user name and the password to match the seed exactly.
  if (type == "0") {
    if (name != account.userName || pass != account.password) return stateReply(kStateFailed);
    Reply info;
    info["userID"] = account.userId;
    info["timeZone"] = account.timeZone;
    info["warnStr"] = accountWarnStr_;
    info["test"] = account.test;
    return dumpReply(Reply{{"state", kStateOk}, {"userInfo", info}});
  }
  // Device sign-in walks the fleet in seed order and answers for the first device whose login
  // password and name both match.
  if (type == "1") {
    for (const auto& d : fleet_->devices()) {
      const DeviceState& s = devices_.at(d.id);
      // Devices with no login password can never be signed in to, even with an empty Pass.
      if (d.loginPassword.empty() || pass != d.loginPassword) continue;
      // The name may be either the serial number or the current plate; plates edited through
      // updateDevice count at once, because they come from the live state.
      if (name.empty() || (name != d.sn && name != s.carNum)) continue;
      Reply info;
      info["deviceID"] = d.id;
      info["deviceName"] = s.name;
      // A device without its own time zone uses the account's.
      info["timeZone"] = d.timeZone.empty() ? account.timeZone : d.timeZone;
      info["model"] = d.model;
      info["sendCommand"] = d.sendCommand;
      info["warnStr"] = s.warnStr;
      info["test"] = account.test;
      return dumpReply(Reply{{"state", kStateOk}, {"deviceInfo", info}});
    }
    return stateReply(kStateFailed);
  }
  // Any other LoginType is reported on the arguments and fails like a wrong password.
  a.bad("LoginType", "is neither 0 nor 1");
  return stateReply(kStateFailed);
}

// Lists one page of the account's devices, each with a status worked out at the same moment.
std::string Service::deviceList(Args& a) {
  auto id = a.integer("ID");
  auto page = a.page();
  // TypeID only has to be a whole number; its value does not change the list, and it is reported
  // as bad only when ID and the page parsed.
  if (!id || !page || !parseInteger(a.text("TypeID"))) {
    if (id && page) a.bad("TypeID", "is not a whole number");
    return stateReply(kStateFailed);
  }
  // A user ID other than the account's gives the nothing-found state, not a failure.
  if (*id != fleet_->account().userId) return stateReply(kStateNothing);
  double now = clock_();
  const auto& all = fleet_->devices();
  Reply arr = Reply::array();
  // The page is a window over the fleet in seed order, cut at its end; with first 20, size 10 and
  // 25 devices, indexes 20 to 24 are sent.
  for (size_t i = page->first; i < all.size() && i < page->first + page->size; ++i) {
    const DeviceSeed& d = all[i];
    arr.push_back(Reply{{"id", d.id},
                        {"name", devices_.at(d.id).name},
                        {"status", statusOf(d, now)},
                        {"sendCommand", d.sendCommand},
                        {"model", d.model}});
  }
  return dumpReply(Reply{{"state", kStateOk}, {"arr", arr}});
}

std::string Service::deviceStatus(Args& a) {
  auto id = a.integer("DeviceID");
  auto zone = a.zone();
  const std::string& filter = a.text("FilterWarn");
  // FilterWarn is checked for form only: four characters, each '0' or '1'.
  bool filterOk = filter.size() == 4 && filter.find_first_not_of("01") == std::string::npos;
  if (!filterOk) a.bad("FilterWarn", "is not four characters of 0 and 1");
  if (!id || !zone || !filterOk) return stateReply(kStateFailed);
  const DeviceSeed* d = fleet_->device(*id);
  if (!d) return stateReply(kStateNothing);
  double now = clock_();
  // Due alarms are raised first, so an alarm falling due by now can appear as warnTxt.
  raiseDueAlarms(now);
  Reply reply{{"state", kStateOk}, {"status", statusOf(*d, now)}, {"sendCommand", d->sendCommand}};
  // The latest alarm is shown only for devices whose seed sets statusWarn; others get empty
  // warnTxt and warnTime.
  const Alarm* alarm = d->statusWarn ? latestAlarm(d->id) : nullptr;
  reply["warnTxt"] = alarm ? alarm->kind->in(a.language()) : "";
  reply["warnTime"] = alarm ? formatTime(alarm->time, *zone) : "";
  return dumpReply(reply);
}

std::string Service::userInfo(Args& a) {
  auto id = a.integer("UserID");
  auto zone = a.zone();
  if (!id || !zone) return stateReply(kStateFailed);
  const AccountSeed& account = fleet_->account();
  if (*id != account.userId) return stateReply(kStateNothing);
  return dumpReply(Reply{{"state", kStateOk},
                         {"name", account.name},
                         {"loginName", account.loginName},
                         {"contact", account.contact},
                         {"phone", account.phone},
                         {"email", account.email},
                         {"address", account.address}});
}

// Answers "1" when both ID and TypeID are whole numbers and "0" otherwise.
std::string Service::signOut(Args& a) {
  // Nothing is kept per session; the reply is not read.
  auto id = a.integer("ID");
  auto type = a.integer("TypeID");
  return id && type ? "1" : "0";
}

// Stores the 11 alarm switches for the account (TypeID "0") or for one device (TypeID "1"); "0"
// means stored and "1" means refused.
std::string Service::setWarn(Args& a) {
  auto id = a.integer("ID");
  const std::string& type = a.text("TypeID");
  const std::string& warn = a.text("WarnStr");
  // The switch text is checked before the ID, so a malformed WarnStr is reported even when the ID
  // is missing too.
  if (!isWarnString(warn)) {
    a.bad("WarnStr", "is not 11 fields of 0 or 1");
    return "1";
  }
  if (!id) return "1";
  if (type == "0") {
    if (*id != fleet_->account().userId) return "1";
    // Account sign-in reports this value from then on.
    accountWarnStr_ = warn;
    return "0";
  }
  if (type == "1") {
    auto it = devices_.find(*id);
    if (it == devices_.end()) return "1";
    // Device sign-in reports the device's own switches, set here.
    it->second.warnStr = warn;
    return "0";
  }
  a.bad("TypeID", "is neither 0 nor 1");
  return "1";
}

// Lists one page of alarms, for the whole account (TypeID "0") or for one device (TypeID "1"),
// with resSize counting every match.
std::string Service::warnList(Args& a) {
  auto id = a.integer("ID");
  auto page = a.page();
  auto zone = a.zone();
  const std::string& type = a.text("TypeID");
  if (type != "0" && type != "1") a.bad("TypeID", "is neither 0 nor 1");
  if (!id || !page || !zone || (type != "0" && type != "1")) return stateReply(kStateFailed);
  bool account = type == "0";
  // An unknown account or device gives the nothing-found state before any alarm is raised.
  if (account ? *id != fleet_->account().userId : !devices_.count(*id))
    return stateReply(kStateNothing);
  raiseDueAlarms(clock_());
  const Language language = a.language();
  size_t total = 0;
  Reply arr = Reply::array();
  // Each matching alarm is counted, but only those whose place among the matches falls in the page
  // are sent; with first 10 and size 10, matches 10 to 19 go out and resSize still holds the full
  // count.
  for (const auto& alarm : alarms_) {
    if (!account && alarm.deviceId != *id) continue;
    if (total >= page->first && total < page->first + page->size)
      arr.push_back(Reply{{"id", std::to_string(alarm.id)},
                          {"name", devices_.at(alarm.deviceId).name},
                          {"createDate", formatTime(alarm.time, *zone)},
                          {"warn", alarm.kind->in(language)}});
    ++total;
  }
  // No matching alarm at all gives the nothing-found state; a page past the end gives the ok state
  // with an empty arr.
  if (total == 0) return stateReply(kStateNothing);
  return dumpReply(Reply{{"state", kStateOk}, {"resSize", total}, {"arr", arr}});
}

// Removes one alarm and answers "1", or answers "0" on bad arguments or when nothing matches.
std::string Service::clearAlarm(Args& a) {
  auto id = a.integer("ID");
  auto alarmId = a.integer("ExceptionID");
  const std::string& type = a.text("TypeID");
  if (type != "0" && type != "1") a.bad("TypeID", "is neither 0 nor 1");
  if (!id || !alarmId || (type != "0" && type != "1")) return "0";
  if (type == "0" && *id != fleet_->account().userId) return "0";
  // For the account any device's alarm may go; for a device only an alarm of that device matches,
  // and only the first match is removed.
  auto it = std::find_if(alarms_.begin(), alarms_.end(), [&](const Alarm& x) {
    return x.id == *alarmId && (type == "0" || x.deviceId == *id);
  });
  if (it == alarms_.end()) return "0";
  alarms_.erase(it);
  return "1";
}

// Sends the device's settings from its seed, with no validation of their values.
std::string Service::setInfo(Args& a) {
  auto id = a.integer("DeviceID");
  if (!id) return stateReply(kStateFailed);
  const DeviceSeed* d = fleet_->device(*id);
  if (!d) return stateReply(kStateNothing);
  Reply reply{{"state", kStateOk}};
  static const char* order[] = {"sos1", "sos2",   "sos3", "centerPhone", "overspeed",
                                "lz",   "lowbat", "vib",  "led",         "uploadTime"};
  // The listed keys go in first, when the seed has them; any other seed key follows.
  for (const char* key : order)
    if (auto it = d->setInfo.find(key); it != d->setInfo.end()) reply[key] = it->second;
  // Keys already present are not overwritten, so a seed key named "state" cannot replace the ok
  // state.
  for (const auto& [key, value] : d->setInfo)
    if (!reply.contains(key)) reply[key] = value;
  return dumpReply(reply);
}

std::string Service::detail(Args& a) {
  auto id = a.integer("DeviceID");
  auto zone = a.zone();
  if (!id || !zone) return stateReply(kStateFailed);
  const DeviceSeed* d = fleet_->device(*id);
  if (!d) return stateReply(kStateNothing);
  const DeviceState& s = devices_.at(d->id);
  return dumpReply(Reply{{"state", kStateOk},
                         {"id", std::to_string(d->id)},
                         {"name", s.name},
                         {"sn", d->sn},
                         {"hireExpireTime", d->hireExpireTime},
                         {"carNum", s.carNum},
                         {"type", d->typeName},
                         {"phone", s.phone},
                         {"userName", s.userName},
                         {"cellPhone", s.cellPhone},
                         {"model", std::to_string(d->model)}});
}

// Replaces the five editable fields of one device; 2005 answers success and 2003 a plate already
// taken.
std::string Service::updateDevice(Args& a) {
  auto id = a.integer("DeviceID");
  auto name = a.storable("DeviceName");
  auto carNum = a.storable("CarNum");
  auto phone = a.storable("PhoneNumbe");
  auto user = a.storable("CarUserName");
  auto cell = a.storable("CellPhone");
  if (!id || !name || !carNum || !phone || !user || !cell) return stateReply(kStateFailed);
  auto it = devices_.find(*id);
  if (it == devices_.end()) return stateReply(kStateNothing);
  // Only a non-empty plate must be unique among the other devices; several devices may have none.
  if (!carNum->empty())
    for (const auto& [otherId, other] : devices_)
      if (otherId != *id && other.carNum == *carNum) return stateReply(2003);
  // Fields are written only after every check has passed, so a refused call leaves the device
  // unchanged.
  DeviceState& s = it->second;
  s.name = *name;
  s.carNum = *carNum;
  s.phone = *phone;
  s.userName = *user;
  s.cellPhone = *cell;
  return stateReply(2005);
}

}  // namespace demo
