/*
 * Holds a fixed table of every action name with the ordered parameter-element lists it accepts,
 * and checks an incoming request against it. A caller looks the action up by name with findAction
 * and then passes it with the request's parameters to checkParams. A match needs the same keys in
 * the same order with the same count. The table is built once and never changed, so the pointers
 * findAction returns stay valid for the life of the program.
 */
#include "demo/server/catalogue.h"

namespace demo {

const std::vector<ActionDescription>& catalogue() {
  // A function-local static is built on the first call, and C++ makes that first build
  // thread-safe. Later calls return the same vector.
  static const std::vector<ActionDescription> actions = {
      {"LoginByIphone", {{"Name", "Pass", "LoginType", "AppID", "Project", "GMT"}}},
      {"GetDeviceList", {{"ID", "PageNo", "PageCount", "TypeID", "IsAll", "Language"}}},
      {"GetDeviceStatus", {{"DeviceID", "TimeZones", "FilterWarn", "Language"}}},
      {"GetUserInfo", {{"UserID", "TimeZones"}}},
      {"Exit", {{"ID", "TypeID"}}},
      {"GetTracking", {{"DeviceID", "Model", "TimeZones", "MapType", "Language"}}},
      {"GetAddressByLatlng", {{"Lat", "Lng", "MapType", "Language"}}},
      {"GetMonitorByUserID", {{"UserID", "TimeZones", "MapType", "Language"}}},
      {"GetGeofence", {{"DeviceID", "TimeZones", "MapType"}}},
      {"DelGeofence", {{"GeofenceID", "DeviceID"}}},
      {"SaveGeofence",
       {{"UserID", "DeviceID", "GeofenceName", "Lat", "Lng", "Radius", "GeofenceID", "MapType"}}},
      {"GetDevicesHistory",
       {{"DeviceID", "StartTime", "EndTime", "TimeZones", "MapType", "ShowLBS", "SelectCount"}}},
      {"SendCommandByAPP",
       {{"SN", "Paramter", "DeviceID", "SN", "CommandType"},
        {"SN", "DeviceID", "CommandType", "Model", "Paramter"}}},
      {"GetResponse", {{"CommandID", "TimeZones"}}},
      {"GetCommandList", {{"SN", "DeviceID", "PageNo", "PageCount", "TimeZones", "Language"}}},
      {"GetWarnList", {{"ID", "PageNo", "PageCount", "TypeID", "TimeZones", "Language"}}},
      {"ClearExceptionMessageByID", {{"ID", "TypeID", "ExceptionID"}}},
      {"SetWarn", {{"ID", "TypeID", "WarnStr"}}},
      {"GetDeviceSetInfo", {{"DeviceID"}}},
      {"GetDeviceDetail", {{"DeviceID", "TimeZones"}}},
      {"UpdateDevice",
       {{"DeviceID", "DeviceName", "CarNum", "PhoneNumbe", "CarUserName", "CellPhone"}}},
      {"GetCarNewOBDDetail", {{"DeviceID"}}},
      {"GetCarTodayOBD", {{"DeviceID"}}},
      {"GetTrip", {{"DeviceID", "Time", "TimeZones"}}},
  };
  // The vector is never modified after it is built, so references and element pointers into it
  // never dangle.
  return actions;
}

// This is a linear scan with an exact, case-sensitive comparison. The first entry with the name
// wins.
const ActionDescription* findAction(std::string_view name) {
  for (const auto& a : catalogue())
    if (a.name == name) return &a;
  return nullptr;
}

namespace {
// Keys are joined with ", ", and an empty list becomes "(none)". For example, {"UserID",
// "TimeZones"} gives "UserID, TimeZones".
std::string joined(const std::vector<std::string_view>& keys) {
  std::string out;
  for (auto k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
  return out.empty() ? "(none)" : out;
}
}  // namespace

// The views in `got` point into the strings of `params`, so they are only valid for this call.
std::string checkParams(const ActionDescription& action, const Params& params) {
  std::vector<std::string_view> got;
  for (const auto& p : params) got.push_back(p.first);
  // A form matches only if the whole vector is equal, so order, count and repeats all count. For
  // example, GetUserInfo sent as TimeZones, UserID fails and reports "GetUserInfo: parameters
  // TimeZones, UserID; expected UserID, TimeZones".
  for (const auto& form : action.forms)
    if (form == got) return "";
  std::string expected;
  // When an action has several forms, each form's list is joined by " or ".
  for (const auto& form : action.forms) expected += (expected.empty() ? "" : " or ") + joined(form);
  // The keys come from the request; keep them short in the report.
  std::string sent = joined(got);
  // The first 300 characters are kept and "..." is appended. The list of expected keys comes from
  // the table and is never cut.
  if (sent.size() > 300) sent = sent.substr(0, 300) + "...";
  return std::string(action.name) + ": parameters " + sent + "; expected " + expected;
}

}  // namespace demo
