#pragma once

#include <array>
#include <ostream>
#include <string_view>

namespace tracker {

// The client's settings keys: one flat set, persisting across launches. Each key has a type; the
// secure ones live in the credential store under the same name (see prefs.h, which routes them).
enum class KeyType { kText, kInteger, kBoolean, kNumber };
std::ostream& operator<<(std::ostream& out, KeyType type);

struct TextKey {
  std::string_view name;
  bool secure = false;
};
struct IntegerKey {
  std::string_view name;
};
struct BooleanKey {
  std::string_view name;
};
// A JSON number or text kept as received, read by its integer value.
struct NumberKey {
  std::string_view name;
};

struct KeyInfo {
  std::string_view name;
  KeyType type;
  bool secure;
};
std::ostream& operator<<(std::ostream& out, const KeyInfo& key);

constexpr KeyInfo info(TextKey k) {
  return {k.name, KeyType::kText, k.secure};
}
constexpr KeyInfo info(IntegerKey k) {
  return {k.name, KeyType::kInteger, false};
}
constexpr KeyInfo info(BooleanKey k) {
  return {k.name, KeyType::kBoolean, false};
}
constexpr KeyInfo info(NumberKey k) {
  return {k.name, KeyType::kNumber, false};
}

namespace keys {

inline constexpr TextKey kSysTime{"SysTime"};         // the phone's GMT offset text, every launch
inline constexpr TextKey kSysGMT{"SysGMT"};           // the same; sent as "GMT" at sign-in
inline constexpr TextKey kPToken{"pToken"};           // push token text; sent as "AppID"
inline constexpr IntegerKey kFistStart{"fistStart"};  // 1 once the sign-in tab bar was shown
inline constexpr IntegerKey kLoginType{"loginType"};  // 0 user name, 1 plate or IMEI
inline constexpr IntegerKey kMapType{"mapType"};      // 1 system map; any other value map kit
inline constexpr TextKey kMapTypeLogin{"MapTypeLogin"};  // "1" once a back-end was picked
inline constexpr BooleanKey kLoginOut2{"LoginOut2"};     // YES after sign-out until fields cleared
inline constexpr TextKey kServer{"server"};              // host of the last successful discovery
inline constexpr TextKey kServerUrl{"serverUrl"};        // the discovered service endpoint
inline constexpr BooleanKey kRemember{"remember"};       // remember user name and password
inline constexpr TextKey kUsername{"username"};          // user name, plate or IMEI of last sign-in
inline constexpr TextKey kPassword{"password", true};    // password of the last sign-in
inline constexpr IntegerKey kUserId{"userId"};           // account id; -1 after plate/IMEI sign-in
inline constexpr TextKey kTimeZone{"timeZone"};     // from the sign-in reply, sent as "TimeZones"
inline constexpr IntegerKey kViewType{"viewType"};  // sign-in "test"; OBD reading category
inline constexpr BooleanKey kAlarmAlert{"AlarmAlert"};
inline constexpr BooleanKey kAlertSound{"AlertSound"};
inline constexpr BooleanKey kAlertVibration{"AlertVibration"};
inline constexpr TextKey kAlarmset{"alarmset"};    // status filter text, sent as "FilterWarn"
inline constexpr TextKey kAlarmset2{"alarmset2"};  // the alarm switch text itself
inline constexpr IntegerKey kSelectedDevice{"selectedDevice"};
inline constexpr TextKey kSelectedDeviceName{"selectedDeviceName"};
inline constexpr TextKey kSendCommand{"sendCommand"};  // capability flags of the device
inline constexpr NumberKey kModel{"model"};            // model number of the device
inline constexpr TextKey kNaviPlace{"naviPlace"};
inline constexpr TextKey kNaviLat{"naviLat"};
inline constexpr TextKey kNaviLng{"naviLng"};
inline constexpr TextKey kNxPwd{"NX_pwd", true};             // device password for NX commands
inline constexpr TextKey kSmsPassword{"SMSPassword", true};  // SMS-mode password
inline constexpr TextKey kSos1{"sos1"};
inline constexpr TextKey kSos2{"sos2"};
inline constexpr TextKey kSos3{"sos3"};
inline constexpr TextKey kCenterPhone{"centerPhone"};
inline constexpr TextKey kOverspeed{"overspeed"};
inline constexpr TextKey kLz{"lz"};  // language index and time zone joined by ","

// Every key, in the order of the key list.
inline constexpr std::array kAll{
    info(kSysTime),
    info(kSysGMT),
    info(kPToken),
    info(kFistStart),
    info(kLoginType),
    info(kMapType),
    info(kMapTypeLogin),
    info(kLoginOut2),
    info(kServer),
    info(kServerUrl),
    info(kRemember),
    info(kUsername),
    info(kPassword),
    info(kUserId),
    info(kTimeZone),
    info(kViewType),
    info(kAlarmAlert),
    info(kAlertSound),
    info(kAlertVibration),
    info(kAlarmset),
    info(kAlarmset2),
    info(kSelectedDevice),
    info(kSelectedDeviceName),
    info(kSendCommand),
    info(kModel),
    info(kNaviPlace),
    info(kNaviLat),
    info(kNaviLng),
    info(kNxPwd),
    info(kSmsPassword),
    info(kSos1),
    info(kSos2),
    info(kSos3),
    info(kCenterPhone),
    info(kOverspeed),
    info(kLz),
};

// The key of that name, or nullptr.
const KeyInfo* find(std::string_view name);

}  // namespace keys
}  // namespace tracker
