// A walk through every screen of the client, driven by script against the demo platform: each
// stop is reached from the one before it, its dump shows what the stop expects, and its picture
// is not one colour. A new screen joins the walk as one more line of kWalk; the walk fails while
// a scene of a screen graph is never shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "demo/server/demo_platform.h"
#include "platform/foundation/json.h"
#include "platform/ui/graphics.h"
#include "platform/ui/resources.h"
#include "service/deployment.h"
#include "support/harness.h"

namespace tracker {
namespace {

using test::Harness;

// 2026-12-14 08:00:00 UTC, the demo platform's clock and the client's.
constexpr double kNow = 1797235200.0;

struct Stop {
  const char* screen;  // names the stop and its picture
  // Commands that lead here from the previous stop. "$HOST" is the demo platform's host and
  // "$SMS" the SMS-mode password.
  const char* reach;
  const char* expect;  // a text the dump shows here
  // The area between the bars has something drawn on it (off for a placeholder or an empty list).
  bool drawn = true;
  // When set, the client is started again in this language before the stop is reached.
  const char* language = nullptr;
};

// Signs in by user name on the map back-end whose picker row shows `MAP`.
#define SIGN_IN(MAP)                                                     \
  "tab 1\ntap map_select_Btn\nrow \"" MAP                                \
  "\"\ntype uiTextField_Server $HOST\ntype uiTextFileld_UserName demo\n" \
  "type uiTextField_Password 123456\ntap uiButton_Login\nwait 1"

constexpr Stop kWalk[] = {
    {"signin-plate", "", "LoginByCarNoViewController"},
    {"sms-lock", "tap uiButton_SMS", "SMSLoginViewController"},
    {"sms-password", "tap uiButton_Password", "SMSPasswordViewController"},
    {"sms-trackers", "back\ntype uiTextField_Password $SMS\ntap uiButton_Login",
     "SMSHomeViewController"},
    {"sms-new-tracker", "tap uiButton_New", "SMSNewDeviceViewController"},
    {"sms-tracker-menu",
     "type uiTextField_DeviceName Walk van\ntype uiTextField_DeviceSerialNumber 861230\n"
     "type uiTextField_DevicePhoneNumber 13912345678\ntap uiButton_DeviceType\nalert-row 1\n"
     "tap uiBUtton_OK\nrow 0",
     "SMSDeviceViewController"},
    {"sms-commands", "tap uiButton_CommonCommands", "SMSDeviceCommandViewController"},
    {"sms-command-dialog", "row \"Set master number\"", "alert \"Set master number\""},
    {"sms-composer", "alert-type 0 4321\nalert-type 1 13511112222\nalert 0",
     "MessageComposeViewController"},
    {"sms-sent", "sms send\nwait 0", "SMSDeviceCommandViewController"},
    {"sms-vibration", "row \"Vibration alarm\"", "SMSDeviceCommandVIBViewController"},
    {"sms-apn", "back\nback\ntap uiButton_OrdinaryCommands\nrow \"Set APN\"",
     "SMSDeviceCommandAPNViewController"},
    // The geofence and sleep commands are offered to other kinds of tracker.
    {"sms-geofence",
     "back\nback\nback\ntap uiButton_New\ntype uiTextField_DeviceName Walk car\n"
     "type uiTextField_DeviceSerialNumber 861231\ntype uiTextField_DevicePhoneNumber 13912345679\n"
     "tap uiButton_DeviceType\nalert-row 2\ntap uiBUtton_OK\nrow \"Walk car\"\n"
     "tap uiButton_CommonCommands\nrow \"Set geofence\"",
     "SMSDeviceCommandStockadeViewController"},
    {"sms-sleep",
     "back\nback\nback\ntap uiButton_New\ntype uiTextField_DeviceName Walk pet\n"
     "type uiTextField_DeviceSerialNumber 861232\ntype uiTextField_DevicePhoneNumber 13912345670\n"
     "tap uiButton_DeviceType\nalert-row 0\ntap uiBUtton_OK\nrow \"Walk pet\"\n"
     "tap uiButton_CommonCommands\nrow \"Set sleep mode\"",
     "SMSDeviceCommandSLPViewController"},
    {"sms-command-log", "back\nback\nback\nwait 0.5\nrow \"Walk van\"\ntap uiButton_History",
     "row 0:"},
    {"sms-trackers-editing", "back\nback\ntap nav.right", "DeleteControl"},
    {"sms-tracker-deleted", "row-delete \"Walk pet\"", "2 rows  editing=yes"},
    {"signin-account", "back\nback\ntab 1", "LoginByUserNameViewController"},
    {"home", SIGN_IN("System map"), "HomeViewController"},
    {"tracking-system-map", "tap uiButton_Tracking\nwait 1", "DeviceTrackingIOSViewController"},
    {"account", "back\ntap uiButton_User\nwait 1", "UserViewController"},
    {"history-query", "back\ntap uiButton_History\nwait 1", "DeviceHistoryViewController"},
    {"playback-system-map", "tap uiButton_Search\nwait 1", "DeviceHistoryShowIOSViewController"},
    // The demo device has no geofence yet.
    {"geofence-list", "back\nback\ntap uiButton_Electronic\nwait 0.5", "DeviceZoneViewController",
     false},
    {"geofence-form", "tap nav.right\ntype uiTextField_Name Depot", "DeviceZoneEditViewController"},
    {"geofence-picker-system-map", "tap uiButton_EditPoint\nwait 0.5",
     "DeviceZonePointIOSViewController"},
    {"device-details", "back\nback\nback\ntap uiButton_Device\nwait 1", "DeviceInfoViewController"},
    {"device-details-edit", "tap nav.right", "uiTextField_Contact"},
    {"device-alarms", "back\nwait 1\ntap uiButton_Message\nwait 1", "DeviceMessageViewController"},
    {"alarm-settings", "back\nwait 1\ntap uiButton_AlarmSet\nwait 1",
     "AlarmSettingTableViewController"},
    {"device-list", "back\nwait 1\ntab 1\nwait 1", "ListViewController"},
    {"control-menu", "row \"Watch 09\"\nwait 0.5\ntab 0\nwait 0.5\ntap uiButton_Command\nwait 0.5",
     "ControlViewController"},
    {"command-catalogue", "tap uiButton_Command\nwait 1", "SettingViewController"},
    {"command-history", "tap nav.right\nwait 1", "SettingRecordViewController"},
    {"language-time-zone", "back\nwait 1\nrow \"Language and time zone\"\nwait 0.5",
     "CommandSendTimeZoneViewController"},
    {"monitoring-system-map", "back\nwait 1\nback\nwait 1\nback\nwait 1\ntab 2\nwait 1",
     "MonitorSelectedViewController > MonitorIOSViewController"},
    {"message-tab", "tab 3\nwait 1", "MessageViewController"},
    {"obd", "tab 1\nrow \"OBD Van 03\"\nwait 1\ntab 0\ntap uiButton_OBD\nwait 1",
     "Current fault: P0301"},
    {"obd-readings", "tap \"Mileage\"\nwait 1", "18800km"},
    {"signed-out", "back\nback\ntap uiButton_Logout\nalert 0\nwait 1",
     "screen: LoginViewController"},
    {"tracking-map-kit", SIGN_IN("Map kit") "\ntap uiButton_Tracking\nwait 1",
     "DeviceTrackingViewController"},
    {"playback-map-kit", "back\ntap uiButton_History\nwait 1\ntap uiButton_Search\nwait 1",
     "DeviceHistoryShowViewController"},
    {"geofence-picker-map-kit",
     "back\nback\ntap uiButton_Electronic\nwait 0.5\ntap nav.right\n"
     "tap uiButton_EditPoint\nwait 0.5",
     "DeviceZonePointViewController"},
    {"monitoring-map-kit", "back\nback\nback\nwait 0.5\ntab 2\nwait 1",
     "MonitorSelectedViewController > MonitorViewController"},
    // Navigation and offline maps are offered on the map kit in Chinese.
    {"navigation-menu", SIGN_IN("第三方地图") "\ntap uiButton_Navi\nwait 0.5", "NaviViewController",
     true, "zh-Hans"},
    // The demo platform serves the place-search page.
    {"place-search", "locate 22.5 114.05\ntap uiButton_bank\nwait 1", "page \"工商银行"},
    {"offline-maps", "back\nback\npage uiScrollView 2\ntap uiButton_OfflineMap\nwait 0.5",
     "OfflineMapViewController"},
};

#undef SIGN_IN

std::string expand(std::string text, const std::string& host) {
  auto put = [&](const std::string& name, const std::string& value) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
      text.replace(at, name.size(), value);
  };
  put("$HOST", host);
  put("$SMS", Deployment::current().smsModePassword);
  return text;
}

// Whether the picture's band between the navigation bar and the tab bar holds two colours.
bool contentDrawn(const platform::Image& image) {
  // The window is 480 points high, whatever the pixels per point.
  const double scale = image.pixelHeight() / 480.0;
  const int top = static_cast<int>(70 * scale);
  const int bottom = static_cast<int>(425 * scale);
  const platform::Color first = image.pixel(0, top);
  for (int y = top; y < bottom && y < image.pixelHeight(); ++y)
    for (int x = 0; x < image.pixelWidth(); ++x)
      if (!(image.pixel(x, y) == first)) return true;
  return false;
}

// The words of a dump (letters, digits and "_"), where the class of every shown controller is one.
void addWords(const std::string& dump, std::set<std::string>& words) {
  std::string word;
  for (char c : dump + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
}

// Scenes a walk cannot show by their own class, with the reason. A container (a navigation or a
// tab scene) needs no line here: it counts as visited when a scene it holds was.
const std::map<std::string, std::string> kReachedWithin = {};

// "graph/scene" of every scene of every screen graph that the walk did not show.
std::vector<std::string> scenesNotVisited(const std::set<std::string>& shown) {
  std::vector<std::string> missed;
  for (const auto& file : std::filesystem::directory_iterator(platform::storyboardDir())) {
    if (file.path().extension() != ".json") continue;
    std::ifstream in(file.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const platform::Json graph = platform::Json::parse(text);
    const platform::JsonView scenes = platform::JsonView(graph)["scenes"];
    EXPECT_TRUE(scenes.isArray()) << file.path();
    // A scene is visited when its class was shown, a container when a scene it holds was.
    std::map<std::string, bool> visited;
    for (const platform::JsonView scene : scenes)
      visited[scene["id"].text()] = shown.count(scene["class"].text()) > 0;
    for (const platform::JsonView scene : scenes) {
      auto holds = [&](const std::string& id) {
        auto it = visited.find(id);
        return it != visited.end() && it->second;
      };
      bool held = holds(scene["root"].text());
      for (const platform::JsonView tab : scene["tabs"]) held = held || holds(tab.text());
      const std::string kind = scene["kind"].text();
      if (kind == "navigation" || kind == "tabs") visited[scene["id"].text()] = held;
    }
    const std::string graphName = file.path().stem().string();
    for (const auto& [id, seen] : visited) {
      const std::string name = graphName + "/" + id;
      if (!seen && !kReachedWithin.count(name)) missed.push_back(name);
    }
  }
  std::sort(missed.begin(), missed.end());
  return missed;
}

TEST(Walk, EveryScreenIsReachedByScriptAndDrawn) {
  demo::DemoOptions options;
  options.clock = [] { return kNow; };
  options.log = [](std::string_view) {};
  demo::DemoPlatform demo(options);
  ASSERT_TRUE(demo.start(0)) << demo.error();
  // The place-search page is the demo platform's too.
  auto deployment = Deployment::load(Deployment::defaultFile());
  ASSERT_TRUE(deployment) << deployment.status().message();
  Deployment walked = *deployment;
  walked.placeSearchHost = demo.host();
  auto clock = std::make_shared<platform::ManualClock>(kNow);
  shell::SessionSetup setup{
      .deployment = walked, .language = "en", .timeZone = "Asia/Shanghai", .clock = clock};
  Harness h(setup);
  ASSERT_TRUE(h.started().ok()) << h.started().message();

  std::set<std::string> shown;
  for (const Stop& stop : kWalk) {
    SCOPED_TRACE(stop.screen);
    if (stop.language) {
      setup.language = stop.language;
      ASSERT_TRUE(h.restart(setup).ok()) << h.started().message();
    }
    const std::string shot = (h.dataDir() / (std::string(stop.screen) + ".png")).string();
    auto r = h.run(expand(stop.reach, demo.host()) + "\nexpect " + stop.expect + "\nshot " + shot);
    ASSERT_TRUE(r.ok) << r << "\n" << h.dump();
    auto image = platform::Image::fromPngFile(shot);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isBlank());
    if (stop.drawn) {
      EXPECT_TRUE(contentDrawn(*image)) << h.dump();
    }
    addWords(h.dump(), shown);
  }

  // A screen added to a graph joins the walk.
  const std::vector<std::string> missed = scenesNotVisited(shown);
  EXPECT_TRUE(missed.empty()) << "not visited: " << ::testing::PrintToString(missed);
}

}  // namespace
}  // namespace tracker
