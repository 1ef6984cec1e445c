// A walk through every screen of the client, driven by script against the demo platform: each
// stop is reached from the one before it, its dump shows what the stop expects, and its picture
// is not one colour. A new screen joins the walk as one more line of kWalk.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "demo/server/demo_platform.h"
#include "platform/ui/graphics.h"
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
};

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
    // A new tracker's log has no rows yet.
    {"sms-command-log", "back\ntap uiButton_History", "SMSDeviceLogViewController", false},
    {"signin-account", "back\nback\nback\nback\ntab 1", "LoginByUserNameViewController"},
    {"home",
     "tap map_select_Btn\nrow \"System map\"\ntype uiTextField_Server $HOST\n"
     "type uiTextFileld_UserName demo\ntype uiTextField_Password 123456\ntap uiButton_Login\n"
     "wait 1",
     "HomeViewController"},
    {"tracking-system-map", "tap uiButton_Tracking\nwait 1", "DeviceTrackingIOSViewController"},
    {"account", "back\ntap uiButton_User\nwait 1", "UserViewController"},
    {"device-list", "back\ntab 1\nwait 1", "ListViewController"},
    // Placeholders until their screens land.
    {"monitoring-tab", "tab 2\nwait 1", "MonitorSelectedViewController > MonitorIOSViewController", true},
    {"message-tab", "tab 3\nwait 1", "[tab 3 of 4] > NavigationController > MessageViewController", true},
    {"obd", "tab 1\nrow \"OBD Van 03\"\nwait 1\ntap \"OBD\"\nwait 1", "Current fault: P0301"},
    {"obd-readings", "tap \"Mileage\"\nwait 1", "18800km"},
    {"signed-out", "back\nback\ntap uiButton_Logout\nalert 0\nwait 1",
     "screen: LoginViewController"},
    {"tracking-map-kit",
     "tab 1\ntap map_select_Btn\nrow \"Map kit\"\ntype uiTextField_Server $HOST\n"
     "type uiTextFileld_UserName demo\ntype uiTextField_Password 123456\ntap uiButton_Login\n"
     "wait 1\ntap uiButton_Tracking\nwait 1",
     "DeviceTrackingViewController"},
};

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

TEST(Walk, EveryScreenIsReachedByScriptAndDrawn) {
  demo::DemoOptions options;
  options.clock = [] { return kNow; };
  options.log = [](std::string_view) {};
  demo::DemoPlatform demo(options);
  ASSERT_TRUE(demo.start(0)) << demo.error();
  Harness h({.language = "en",
             .timeZone = "Asia/Shanghai",
             .clock = std::make_shared<platform::ManualClock>(kNow)});
  ASSERT_TRUE(h.started().ok()) << h.started().message();

  for (const Stop& stop : kWalk) {
    SCOPED_TRACE(stop.screen);
    const std::string shot = (h.dataDir() / (std::string(stop.screen) + ".png")).string();
    auto r = h.run(expand(stop.reach, demo.host()) + "\nexpect " + stop.expect + "\nshot " + shot);
    ASSERT_TRUE(r.ok) << r << "\n" << h.dump();
    auto image = platform::Image::fromPngFile(shot);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isBlank());
    if (stop.drawn) EXPECT_TRUE(contentDrawn(*image)) << h.dump();
  }
}

}  // namespace
}  // namespace tracker
