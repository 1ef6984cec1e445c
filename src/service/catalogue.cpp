/*
 * Describes each service action by its wire name, its parameter keys in order and its reply kind,
 * and turns a list of values into a request for one of them. The catalogue is a static table
 * indexed by the enumeration's value, so actionDescription, the stream operators, makeRequest and
 * sendRequest all read it through that index. makeRequest pairs values with keys, and sendRequest
 * also starts the request. The parameter functions build common values from the settings store and
 * the device facts.
 */
#include "service/catalogue.h"

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

const std::vector<ActionDescription>& actionCatalogue() {
  using enum Action;
  using R = ReplyKind;
  // Entries must stay in enumeration order, because actionDescription indexes by the enum value.
  // Both SendCommandByAPP forms share one wire name and differ only in their keys; form A lists
  // "SN" twice, so it takes five values.
  static const std::vector<ActionDescription> catalogue = {
      {LoginByIphone,
       "LoginByIphone",
       {"Name", "Pass", "LoginType", "AppID", "Project", "GMT"},
       R::Json},
      {GetDeviceList,
       "GetDeviceList",
       {"ID", "PageNo", "PageCount", "TypeID", "IsAll", "Language"},
       R::Json},
      {GetDeviceStatus,
       "GetDeviceStatus",
       {"DeviceID", "TimeZones", "FilterWarn", "Language"},
       R::Json},
      {GetUserInfo, "GetUserInfo", {"UserID", "TimeZones"}, R::Json},
      {Exit, "Exit", {"ID", "TypeID"}, R::NotRead},
      {GetTracking,
       "GetTracking",
       {"DeviceID", "Model", "TimeZones", "MapType", "Language"},
       R::Json},
      {GetAddressByLatlng, "GetAddressByLatlng", {"Lat", "Lng", "MapType", "Language"}, R::Text},
      {GetMonitorByUserID,
       "GetMonitorByUserID",
       {"UserID", "TimeZones", "MapType", "Language"},
       R::Json},
      {GetGeofence, "GetGeofence", {"DeviceID", "TimeZones", "MapType"}, R::Json},
      {DelGeofence, "DelGeofence", {"GeofenceID", "DeviceID"}, R::BareInteger},
      {SaveGeofence,
       "SaveGeofence",
       {"UserID", "DeviceID", "GeofenceName", "Lat", "Lng", "Radius", "GeofenceID", "MapType"},
       R::BareInteger},
      {GetDevicesHistory,
       "GetDevicesHistory",
       {"DeviceID", "StartTime", "EndTime", "TimeZones", "MapType", "ShowLBS", "SelectCount"},
       R::Json},
      {SendCommandByAPPFormA,
       "SendCommandByAPP",
       {"SN", "Paramter", "DeviceID", "SN", "CommandType"},
       R::BareInteger},
      {SendCommandByAPPFormB,
       "SendCommandByAPP",
       {"SN", "DeviceID", "CommandType", "Model", "Paramter"},
       R::BareInteger},
      {GetResponse, "GetResponse", {"CommandID", "TimeZones"}, R::Json},
      {GetCommandList,
       "GetCommandList",
       {"SN", "DeviceID", "PageNo", "PageCount", "TimeZones", "Language"},
       R::Json},
      {GetWarnList,
       "GetWarnList",
       {"ID", "PageNo", "PageCount", "TypeID", "TimeZones", "Language"},
       R::Json},
      {ClearExceptionMessageByID,
       "ClearExceptionMessageByID",
       {"ID", "TypeID", "ExceptionID"},
       R::NotRead},
      {SetWarn, "SetWarn", {"ID", "TypeID", "WarnStr"}, R::BareInteger},
      {GetDeviceSetInfo, "GetDeviceSetInfo", {"DeviceID"}, R::Json},
      {GetDeviceDetail, "GetDeviceDetail", {"DeviceID", "TimeZones"}, R::Json},
      {UpdateDevice,
       "UpdateDevice",
       {"DeviceID", "DeviceName", "CarNum", "PhoneNumbe", "CarUserName", "CellPhone"},
       R::Json},
      {GetCarNewOBDDetail, "GetCarNewOBDDetail", {"DeviceID"}, R::Json},
      {GetCarTodayOBD, "GetCarTodayOBD", {"DeviceID"}, R::Json},
      {GetTrip, "GetTrip", {"DeviceID", "Time", "TimeZones"}, R::Json},
  };
  return catalogue;
}

const ActionDescription& actionDescription(Action action) {
  // at throws std::out_of_range when an enumerator has no entry, for example one appended to
  // Action without a catalogue line.
  return actionCatalogue().at(static_cast<size_t>(action));
}

std::ostream& operator<<(std::ostream& out, Action action) {
  const auto& description = actionDescription(action);
  out << description.name;
  if (action == Action::SendCommandByAPPFormA) out << " (form A)";
  if (action == Action::SendCommandByAPPFormB) out << " (form B)";
  return out;
}

std::ostream& operator<<(std::ostream& out, const ActionDescription& description) {
  // Example: GetUserInfo prints as "GetUserInfo(UserID, TimeZones) -> GetUserInfoResult"; form A
  // prints with " (form A)" after the wire name and "SendCommandByAPPResult" at the end.
  out << description.action << "(";
  for (size_t i = 0; i < description.keys.size(); ++i)
    out << (i ? ", " : "") << description.keys[i];
  return out << ") -> " << description.resultElement();
}

std::shared_ptr<WebService> makeRequest(Action action, std::vector<std::string> values,
                                        std::shared_ptr<WebServiceProtocol> delegate, int tag) {
  const auto& description = actionDescription(action);
  // A count mismatch is rejected before anything is built: GetUserInfo given three values logs
  // "takes 2 values, got 3" and returns null.
  if (values.size() != description.keys.size()) {
    platform::log("service: " + std::string(description.name) + " takes " +
                  std::to_string(description.keys.size()) + " values, got " +
                  std::to_string(values.size()));
    return nullptr;
  }
  std::vector<WebServiceParameter> parameters;
  parameters.reserve(values.size());
  // Keys and values pair by position, so GetUserInfo with {"7", "+8"} sends UserID=7 then
  // TimeZones=+8. Values are moved out because this call owns the vector.
  for (size_t i = 0; i < values.size(); ++i)
    parameters.emplace_back(std::string(description.keys[i]), std::move(values[i]));
  auto request =
      WebService::newWithWebServiceAction(std::string(description.name), std::move(delegate));
  request->setTag(tag);
  request->setWebServiceParameter(std::move(parameters));
  return request;
}

std::shared_ptr<WebService> sendRequest(Action action, std::vector<std::string> values,
                                        std::shared_ptr<WebServiceProtocol> delegate, int tag) {
  auto request = makeRequest(action, std::move(values), std::move(delegate), tag);
  // A null from makeRequest is passed on without starting anything; otherwise the result element
  // is the name plus "Result", e.g. "GetTrackingResult".
  if (request) request->getWebServiceResult(actionDescription(action).resultElement());
  return request;
}

MapBackend mapBackendInUse() {
  // Any stored value other than 1 selects the map kit.
  return prefs::readInteger(keys::kMapType) == 1 ? MapBackend::SystemMap : MapBackend::MapKit;
}

std::string mapTypeValue(MapBackend backend) {
  return backend == MapBackend::MapKit ? "Baidu" : "Google";
}

namespace parameter {

std::string deviceId() {
  return std::to_string(prefs::readInteger(keys::kSelectedDevice));
}

std::string accountId() {
  return std::to_string(prefs::readInteger(keys::kUserId));
}

std::string accountOrDeviceId() {
  // Any non-zero login type sends the device id; 0 sends the account id.
  return prefs::readInteger(keys::kLoginType) != 0 ? deviceId() : accountId();
}

std::string loginType() {
  return std::to_string(prefs::readInteger(keys::kLoginType));
}

std::string timeZone() {
  // An absent time zone is sent as an empty value rather than failing the request.
  return prefs::readText(keys::kTimeZone).value_or("");
}

std::string language() {
  return platform::DeviceFacts::current().firstLanguage();
}

std::string mapType() {
  return mapTypeValue(mapBackendInUse());
}

std::string filterWarn() {
  auto stored = prefs::readText(keys::kAlarmset);
  // A stored but empty text is treated like an absent one.
  return stored && !stored->empty() ? *stored : "0000";
}

}  // namespace parameter

}  // namespace tracker
