/*
 * Builds the position request for the selected device and turns its reply into the device record
 * plus a checked coordinate. sendTracking passes its five parameters, in order, to sendRequest.
 * readTrackingReply parses the text, drops replies whose position or listed fields have the wrong
 * shape, and logs why under the screen's name.
 */
#include "map/tracking_reply.h"

#include "platform/foundation/log.h"
#include "service/catalogue.h"
#include "service/replies.h"

namespace tracker {

using namespace platform;

void sendTracking(MapBackend backend, std::shared_ptr<WebServiceProtocol> delegate, int tag) {
  sendRequest(Action::GetTracking,
              {parameter::deviceId(), "0", parameter::timeZone(), mapTypeValue(backend),
               parameter::language()},
              std::move(delegate), tag);
}

std::optional<TrackingReply> readTrackingReply(const std::string& text, const char* screen) {
  JsonReply reply = readJsonReply(text);
  // A text that readJsonReply does not accept gives nothing with no log line here; only the later
  // checks log a reason.
  if (!reply.ok()) return std::nullopt;
  const Json& json = reply.json;
  auto dropped = [&](const std::string& why) {
    log(std::string(screen) + ": position reply dropped: " + why);
    return std::nullopt;
  };
  JsonView lat = json["lat"], lng = json["lng"];
  if (!lat.isTextLike() || !lng.isTextLike()) return dropped("no usable \"lat\" and \"lng\"");
  // A listed field may be absent; one that is present but neither a text nor a number drops the
  // whole reply.
  for (const char* key : {"status", "isGPS", "positionTime", "speed", "course"}) {
    JsonView v = json[key];
    if (v.exists() && !v.isTextLike())
      return dropped(std::string("\"") + key + "\" is not a text or number");
  }
  // Read in single precision, as every position reply is.
  const Coordinate at{static_cast<float>(lat.number()), static_cast<float>(lng.number())};
  if (!at.isValid()) return dropped("the position is out of range");
  return TrackingReply{json, at};
}

}  // namespace tracker
