/*
 * Maps each command-type code the platform accepts to its display name in English and Chinese,
 * covering both the device-control codes and the tracker menu codes. The lookup is an exact,
 * case-sensitive match on the code. Several codes share one name, for example "DY" and "S201". A
 * null result means the code is unknown.
 */
#include "demo/server/command_names.h"

#include <map>
#include <string>

namespace demo {

// The map is a function-local static, built once on the first call in a thread-safe way and never
// changed afterwards. The returned pointer therefore stays valid for the life of the program.
const LocalText* commandName(std::string_view type) {
  // The commands trackers take through the platform: the device-control screens' and the
  // tracker command menus'. A type that takes several settings is named for what it sets.
  static const std::map<std::string, LocalText, std::less<>> names = {
      // Device control.
      {"DY", {"Cut fuel and power", "断油断电"}},
      {"HFY", {"Restore fuel and power", "恢复油电"}},
      {"SF", {"Arm", "设防"}},
      {"CF", {"Disarm", "撤防"}},
      {"CR", {"Locate now", "立即定位"}},
      {"S71S", {"Real-time tracking", "实时追踪"}},
      {"S71DM", {"Locate once", "单次定位"}},
      {"S71G", {"Stop tracking", "关闭追踪"}},
      {"S71GJ", {"Shut down", "关机"}},
      {"S71330K", {"Timed GPS on", "定时开启GPS"}},
      {"S71330G", {"Timed GPS off", "定时关闭GPS"}},
      {"S71330DDG", {"Stop sentinel tracking", "关闭哨兵追踪"}},
      {"330S711", {"GPS working hours", "GPS工作时段"}},
      {"330S712", {"GPS on", "打开GPS"}},
      {"330S713", {"GPS off", "关闭GPS"}},
      {"330S714", {"Upload interval", "上传间隔"}},
      {"330S715", {"Timed tracking", "定时追踪"}},
      {"330S7133", {"Sentinel tracking", "哨兵追踪"}},
      {"S71LED", {"LED light", "LED灯"}},
      {"LEDSET", {"LED light", "LED灯"}},
      {"CENTER", {"Master number", "主号码"}},
      {"SOS", {"SOS numbers", "SOS号码"}},
      {"OVERSED", {"Overspeed alarm", "超速报警"}},
      {"LOWBAT", {"Low battery alarm", "低电报警"}},
      {"BT", {"Vibration alarm", "震动报警"}},
      {"CALL", {"Listen in", "监听"}},
      {"UPLOAD", {"Working mode", "工作模式"}},
      {"LZ", {"Language and time zone", "语言和时区"}},
      // Tracker command menus.
      {"S200", {"Restore fuel and power", "恢复油电"}},
      {"S201", {"Cut fuel and power", "断油断电"}},
      {"SCF0", {"Arm", "设防"}},
      {"SCF1", {"Disarm", "撤防"}},
      {"S21", {"Geofence", "电子围栏"}},
      {"R1", {"Restart", "重启"}},
      {"R8", {"Listen in", "监听"}},
      {"S7101", {"Master number", "主号码"}},
      {"S7102", {"SOS numbers", "SOS号码"}},
      {"S7103", {"Change tracker password", "修改设备密码"}},
      {"S7106111", {"Auto arm after 10 min at rest", "静止10分钟后自动设防"}},
      {"S7106000", {"No auto arm after rest", "关闭静止自动设防"}},
      {"S7107111", {"Cut engine and arm on power loss", "断外电断油设防"}},
      {"S7107000", {"No engine cut on power loss", "关闭断外电断油设防"}},
      {"S7108", {"Vibration alarm interval", "震动报警间隔"}},
      {"S7109", {"Vibration alarm", "震动报警"}},
      {"S7109SOS", {"SOS alarm", "SOS报警"}},
      {"S7110", {"Move alarm", "位移报警"}},
      {"S7111", {"Overspeed alarm", "超速报警"}},
      {"S7112", {"SMS/GPRS mode", "短信/GPRS模式"}},
      {"S7113", {"Restore factory settings", "恢复出厂设置"}},
      {"S7114", {"Language", "语言"}},
      {"S7115", {"Time zone", "时区"}},
      {"S7116", {"Sleep mode", "休眠模式"}},
      {"S71170", {"Positioning mode", "定位模式"}},
      {"S71171", {"Monitor mode", "监听模式"}},
      {"S7118", {"Query network settings", "查询网络参数"}},
      {"S7119", {"Query other settings", "查询其他参数"}},
      {"S7120", {"Auto arm delay", "自动设防时间"}},
      {"S7121", {"Auto disarm delay", "自动撤防时间"}},
      {"S7122", {"Upload interval moving", "运动上传频率"}},
      {"S7123", {"Upload interval at rest", "静止上传频率"}},
      {"S7124", {"ACC on", "ACC开"}},
      {"S7125", {"ACC off", "ACC关"}},
  };
  // Because the comparator is std::less<>, the map is transparent and find accepts the string_view
  // directly, without building a temporary std::string for each lookup.
  auto it = names.find(type);
  // Returns the address of the stored value, or nullptr for any code not in the table, including
  // the empty string.
  return it == names.end() ? nullptr : &it->second;
}

}  // namespace demo
