#pragma once

#include <memory>
#include <optional>
#include <string>

#include "map/marker_rules.h"
#include "platform/foundation/json.h"
#include "platform/maps/geodesy.h"
#include "service/catalogue.h"
#include "service/web_service.h"

namespace tracker {

// The selected device's last position, as the tracking screen and the geofence pickers ask for
// it: "GetTracking" with the device id, "Model" "0", the time zone, `backend`'s "MapType" and the
// language, answered to `delegate` with `tag`.
void sendTracking(MapBackend backend, std::shared_ptr<WebServiceProtocol> delegate, int tag);

// A "GetTracking" reply with "state" 0: the reply itself (the screens' `device`) and its position.
struct TrackingReply {
  platform::Json device;
  platform::Coordinate at;
};
// Nothing for another "state", a reply that is not a JSON object, a position that is missing or
// out of range, or a shown field ("status", "isGPS", "positionTime", "speed", "course") that is
// neither a text nor a number; `screen` names the screen in the log line that says why.
std::optional<TrackingReply> readTrackingReply(const std::string& text, const char* screen);

}  // namespace tracker
