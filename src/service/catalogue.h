#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "service/web_service.h"

namespace tracker {

// The service's actions; "SendCommandByAPP" has two forms with different parameter lists.
enum class Action {
  LoginByIphone,
  GetDeviceList,
  GetDeviceStatus,
  GetUserInfo,
  Exit,
  GetTracking,
  GetAddressByLatlng,
  GetMonitorByUserID,
  GetGeofence,
  DelGeofence,
  SaveGeofence,
  GetDevicesHistory,
  SendCommandByAPPFormA,
  SendCommandByAPPFormB,
  GetResponse,
  GetCommandList,
  GetWarnList,
  ClearExceptionMessageByID,
  SetWarn,
  GetDeviceSetInfo,
  GetDeviceDetail,
  UpdateDevice,
  GetCarNewOBDDetail,
  GetCarTodayOBD,
  GetTrip,
};

// How a reply's text is read.
enum class ReplyKind {
  Json,         // a JSON object with "state"
  BareInteger,  // the integer value of the text
  Text,         // plain text (an address)
  NotRead,      // the client does not read it
};

struct ActionDescription {
  Action action;
  std::string_view name;               // the action element and the end of "SOAPAction"
  std::vector<std::string_view> keys;  // parameter elements in wire order (a key may repeat)
  ReplyKind reply;
  // The action name followed by "Result".
  std::string resultElement() const { return std::string(name) + "Result"; }
};
std::ostream& operator<<(std::ostream& out, const ActionDescription& description);
std::ostream& operator<<(std::ostream& out, Action action);

// Every action, in the order of the enumeration (25 entries for 24 names).
const std::vector<ActionDescription>& actionCatalogue();
const ActionDescription& actionDescription(Action action);

// A request for `action` with its parameters in wire order, one value per key of the catalogue,
// the delegate and the tag; not yet started. Null (and a log line) when the number of values
// does not match: a programming error.
[[nodiscard]] std::shared_ptr<WebService> makeRequest(Action action,
                                                      std::vector<std::string> values,
                                                      std::shared_ptr<WebServiceProtocol> delegate,
                                                      int tag = 0);
// makeRequest, then started with the action's result element. The caller may drop the result.
std::shared_ptr<WebService> sendRequest(Action action, std::vector<std::string> values,
                                        std::shared_ptr<WebServiceProtocol> delegate, int tag = 0);

// How often a shown screen asks again for what changes while it is watched: the live tracking
// and monitor positions (counted down on screen), the home screen's device status and the
// geofence picker's device position.
inline constexpr int kLiveRefreshSeconds = 15;

// The map back-ends: the map kit and the system map.
enum class MapBackend { MapKit, SystemMap };
// The back-end in use, where a screen comes in two: the system map when "mapType" is 1, else the
// map kit.
MapBackend mapBackendInUse();
// The "MapType" value a back-end sends: "Baidu" for the map kit, "Google" for the system map.
std::string mapTypeValue(MapBackend backend);

// The common parameter values, read from the settings store and the device facts.
namespace parameter {
std::string deviceId();           // "selectedDevice" in decimal
std::string accountId();          // "userId" in decimal (-1 after a plate/IMEI sign-in)
std::string accountOrDeviceId();  // the device id when "loginType" is not 0, else the account id
std::string loginType();          // "loginType" in decimal
std::string timeZone();           // "timeZone" as stored
std::string language();           // the phone's first preferred language
// The "MapType" value of the back-end in use (screens shared by both map back-ends).
std::string mapType();
// "FilterWarn": the text under "alarmset", or "0000" when it is absent or empty.
std::string filterWarn();
}  // namespace parameter

}  // namespace tracker
