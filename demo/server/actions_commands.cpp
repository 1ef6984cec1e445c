// Commands sent through the platform: sending, the tracker's answer, the command history.

#include <algorithm>

#include "demo/server/command_names.h"
#include "demo/server/service.h"
#include "demo/server/service_args.h"
#include "demo/server/values.h"

namespace demo {

// Records a command for one device and answers its new command ID, or a negative code: -1 for a
// bad device or serial, -4 for an unknown command, -2 for an offline device, -5 when it is only
// saved.
std::string Service::sendCommand(Args& a) {
  // Form A: SN "", Paramter, DeviceID, SN "0", CommandType.
  // Form B: SN (IMEI), DeviceID, CommandType, Model, Paramter.
  // The parameter text is passed on to the tracker and never kept: it may hold a password.
  bool formA = a.keyAt(1) == "Paramter";
  // The arguments are read by position; form A is told apart by Paramter standing second, so
  // DeviceID is third and CommandType fifth, while form B has them second and third.
  const std::string& deviceText = a.at(formA ? 2 : 1);
  const std::string& type = a.at(formA ? 4 : 2);
  const std::string* sn = formA ? nullptr : &a.at(0);
  auto id = parseInteger(deviceText);
  if (!id) {
    a.bad("DeviceID", "is not a whole number");
    return "-1";
  }
  const DeviceSeed* d = fleet_->device(*id);
  if (!d) return "-1";
  // Only form B carries a serial to check, and an empty one skips the check.
  if (sn && !sn->empty() && *sn != d->sn) {
    a.bad("SN", "is not the device's serial number");
    return "-1";
  }
  // Only the commands it can name pass on to a tracker.
  const LocalText* name = commandName(type);
  if (!name) {
    a.bad("CommandType", "names no command the platform knows");
    return "-4";
  }
  // Offline devices keep no record of the attempt.
  if (d->commands == CommandBehaviour::Offline) return "-2";
  DeviceState& s = devices_.at(d->id);
  Command c;
  c.name = name;
  c.sent = clock_();
  std::string reply;
  // A saved command takes no ID from nextCommandId_ and is not marked sent, so response cannot
  // find it by ID.
  if (d->commands == CommandBehaviour::Saved) {
    reply = "-5";
  } else {
    c.id = nextCommandId_++;
    c.isSend = true;
    reply = std::to_string(c.id);
  }
  // The newest command goes first; past kMaxCommandsPerDevice the oldest ones are dropped.
  s.commands.push_front(c);
  while (s.commands.size() > kMaxCommandsPerDevice) s.commands.pop_back();
  return reply;
}

// Looks up a command by ID across every device and counts the poll, which is what makes answering
// devices reply.
std::string Service::response(Args& a) {
  auto id = a.integer("CommandID");
  auto zone = a.zone();
  if (!id || !zone) return stateReply(kStateFailed);
  for (const auto& d : fleet_->devices()) {
    DeviceState& s = devices_.at(d.id);
    auto it = std::find_if(s.commands.begin(), s.commands.end(),
                           [&](const Command& c) { return c.id != 0 && c.id == *id; });
    if (it == s.commands.end()) continue;
    ++it->polls;
    // A device that answers does so on the poll that reaches answerAfterPolls; with 3, the first
    // two polls give isResponse 0 and the third gives 1, which stays.
    if (!it->isResponse && d.commands == CommandBehaviour::Answers &&
        it->polls >= d.answerAfterPolls) {
      it->isResponse = true;
      it->answered = clock_();
      it->responseText = "OK";
    }
    return dumpReply(Reply{{"state", kStateOk}, {"isResponse", it->isResponse ? 1 : 0}});
  }
  return stateReply(kStateNothing);
}

// Pages through one device's command history, newest first, with resSize the length of the whole
// history.
std::string Service::commandList(Args& a) {
  auto id = a.integer("DeviceID");
  auto page = a.page();
  auto zone = a.zone();
  if (!id || !page || !zone) return stateReply(kStateFailed);
  auto it = devices_.find(*id);
  if (it == devices_.end() || it->second.commands.empty()) return stateReply(kStateNothing);
  const auto& all = it->second.commands;
  const Language language = a.language();
  Reply arr = Reply::array();
  for (size_t i = page->first; i < all.size() && i < page->first + page->size; ++i) {
    const Command& c = all[i];
    arr.push_back(Reply{{"commandName", c.name->in(language)},
                        {"sendDate", formatTime(c.sent, *zone)},
                        {"responseDate", c.isResponse ? formatTime(c.answered, *zone) : ""},
                        {"isResponse", c.isResponse ? 1 : 0},
                        {"isSend", c.isSend ? 1 : 0},
                        {"responseText", c.responseText}});
  }
  return dumpReply(Reply{{"state", kStateOk}, {"resSize", all.size()}, {"commandArr", arr}});
}

}  // namespace demo
