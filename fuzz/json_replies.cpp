// The JSON reply readers the screens use, on any reply text.

#include "fuzz_support.h"
#include "service/replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tracker;
  auto text = fuzz::text(data, size);
  JsonReply reply = readJsonReply(text);
  if (reply.json.isObject()) {
    DeviceStatus::read(reply.json["status"]).shownText();
    CapabilityFlags::read(reply.json["sendCommand"]);
    WarnString::fromSignIn(reply.json["warnStr"]).statusFilter();
    for (auto& item : reply.json["arr"].elements()) {
      DeviceStatus::read(item["status"]).wordKey();
      item["id"].text();
    }
  }
  // These readers take the raw text again, whatever readJsonReply made of it, so each one sees the
  // same input on its own.
  messageKey(readUpdateDeviceReply(text));
  readIntegerReply(text);
  for (auto screens : {CommandScreens::TrackerMenus, CommandScreens::ControlCatalogue,
                       CommandScreens::ControlOther})
    readCommandResult(text, screens);
  WarnString::read(text).text();
  return 0;
}
