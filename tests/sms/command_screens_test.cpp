// The geofence, APN, sleep-mode and vibration-alarm screens on the SMS path, through the driver.

#include "sms/command_screens.h"

#include <gtest/gtest.h>

#include "platform/services/message_compose.h"
#include "platform/ui/window.h"
#include "sms/sms_device_command_view_controller.h"
#include "sms/sms_support.h"

namespace tracker::sms_test {
namespace {

using platform::Application;
using platform::MessageComposeViewController;
using test::Harness;

// The serial and SIM given to menuScript; the composer must address kScreensSim.
constexpr const char* kScreensSerial = "861299";
constexpr const char* kScreensSim = "13900000002";

using Rows = std::vector<std::vector<std::string>>;

struct ScreenCase {
  const char* what;
  int typeRow;
  // Picks which of the two command menus menuScript opens.
  bool general;
  const char* row;  // the menu row that opens the screen
  std::string script;
  std::string body;
  // The rows in logged() form (path, command, description), read after the message is sent.
  Rows rows;  // after "sms send"
};

TEST(CommandScreens, EachScreenComposesItsTextAndLogsWhatItMay) {
  // An empty fence still sends its separators. APN rows log only "apn", never the body, which can
  // hold a user name and password. A user name alone leaves an empty password after a trailing
  // comma, and a password alone leaves an empty user. The car's sleep screen defaults to
  // vibration, while the person's defaults to time. Vibration logs its whole body.
  const ScreenCase cases[] = {
      {"fence, all empty",
       2,
       false,
       "Set_GEO_Fence",
       "",
       "stockade ,;,",
       {{"SMS", "stockade", "stockade ,;,"}}},
      {"fence",
       2,
       false,
       "Set_GEO_Fence",
       "type uiTextField_Text1 22.5\ntype uiTextField_Text2 113.9\ntype uiTextField_Text3 "
       "22.6\ntype uiTextField_Text4 114.1\n",
       "stockade 22.5,113.9;22.6,114.1",
       {{"SMS", "stockade", "stockade 22.5,113.9;22.6,114.1"}}},
      {"APN alone",
       1,
       true,
       "Set_APN",
       "type uiTextField_Text1 cmnet\n",
       "apn,cmnet",
       {{"SMS", "apn", "apn"}}},
      {"APN with a user name",
       1,
       true,
       "Set_APN",
       "type uiTextField_Text1 cmnet\ntype uiTextField_Text2 u1\n",
       "apn,cmnet,u1,",
       {{"SMS", "apn", "apn"}}},
      {"APN with a password",
       1,
       true,
       "Set_APN",
       "type uiTextField_Text1 cmnet\ntype uiTextField_Text3 s3cret\n",
       "apn,cmnet,,s3cret",
       {{"SMS", "apn", "apn"}}},
      {"car sleep: vibration only",
       1,
       false,
       "Set_Sleep_mode",
       "type uiTextFiled_Password 1234\n",
       "sleep1234 shock5",
       {{"SMS", "SLP", "SLP"}}},
      {"person sleep: time first",
       0,
       false,
       "Set_Sleep_mode",
       "type uiTextFiled_Password 1234\ntype uiTextField_Time 10\n",
       "sleep1234 time10",
       {{"SMS", "SLP", "SLP"}}},
      {"person sleep: vibration picked",
       0,
       false,
       "Set_Sleep_mode",
       "tap uiButton_Model\nalert-row 1\ntype uiTextFiled_Password 1234\n",
       "sleep1234 shock5",
       {{"SMS", "SLP", "SLP"}}},
      {"vibration default", 1, false, "Shake_alarm", "", "vib0,", {{"SMS", "vib", "vib0,"}}},
      {"vibration SMS then call",
       1,
       false,
       "Shake_alarm",
       "tap uiButton_Model\nalert-row \"First_SMS_and_then_call\"\ntype uiTextField_Time 9\n",
       "vib3,9",
       {{"SMS", "vib", "vib3,9"}}},
  };
  for (const auto& c : cases) {
    // A fresh harness per case, so the UI and the log table start empty each time.
    Harness h({.language = "keys"});
    ASSERT_TRUE(h.run(menuScript(c.typeRow, c.general, kScreensSerial, kScreensSim) + "row \"" +
                      c.row + "\"")
                    .ok)
        << c.what;
    auto* screen = shown<SMSDeviceCommandScreen>();
    ASSERT_NE(screen, nullptr) << c.what << "\n" << h.dump();
    // On the SMS path the screen receives a five-field device record.
    EXPECT_EQ(screen->device.size(), 5u);
    ASSERT_TRUE(h.run(c.script + "tap uiButton_OK").ok) << c.what;
    ASSERT_NE(shownComposer(), nullptr) << c.what;
    EXPECT_EQ(shownComposer()->body(), c.body) << c.what;
    EXPECT_EQ(shownComposer()->recipients(), std::vector<std::string>{kScreensSim});
    // "wait 0" lets the composer's completion write the row and close before the log is read.
    ASSERT_TRUE(h.run("sms send\nwait 0").ok);
    EXPECT_EQ(logged(), c.rows) << c.what;
    // Back on the menu once the composer has closed.
    EXPECT_NE(shown<SMSDeviceCommandViewController>(), nullptr) << c.what << "\n" << h.dump();
  }
}

TEST(CommandScreens, ACancelledOrFailedMessageWritesNothingAndStillReturnsToTheMenu) {
  for (std::string how : {"cancel", "fail"}) {
    Harness h({.language = "keys"});
    ASSERT_TRUE(h.run(menuScript(1, false, kScreensSerial, kScreensSim) +
                      "row \"Shake_alarm\"\ntap uiButton_OK\nsms " + how + "\nwait 0")
                    .ok)
        << how;
    EXPECT_EQ(shownComposer(), nullptr);
    EXPECT_NE(shown<SMSDeviceCommandViewController>(), nullptr) << how;
    EXPECT_TRUE(logged().empty()) << how;
  }
}

TEST(CommandScreens, FieldsPickersAndTexts) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(
      h.run(menuScript(0, false, kScreensSerial, kScreensSim) + "row \"Set_Sleep_mode\"").ok);
  auto* sleep = shown<SMSDeviceCommandSLPViewController>();
  ASSERT_NE(sleep, nullptr);
  EXPECT_TRUE(h.dumpContains("nav bar  title \"Set_Sleep_mode\"")) << h.dump();
  EXPECT_EQ(sleep->uiTextFiled_Password->placeholder(), "Device_Password");
  EXPECT_EQ(sleep->uiTextField_Time->placeholder(), "Sleep_interval_minutes_hour");
  EXPECT_EQ(sleep->uiButton_OK->titleForState(platform::ControlState::Normal), "confirm");
  // Picker row 1 sets model 2, so model is the row index plus one.
  EXPECT_EQ(sleep->modelList,
            (std::vector<std::string>{"Sleep_Model_Time", "Sleep_Model_Vibration"}));
  EXPECT_EQ(sleep->uiButton_Model->titleForState(platform::ControlState::Normal),
            "Sleep_Model_Time");
  ASSERT_TRUE(h.run("tap uiButton_Model").ok);
  auto* picker = Application::shared().topAlert();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->title(), "Sleep_Model");
  ASSERT_TRUE(h.run("alert-row 1").ok);
  EXPECT_EQ(sleep->model, 2);
  EXPECT_EQ(sleep->uiButton_Model->titleForState(platform::ControlState::Normal),
            "Sleep_Model_Vibration");
  // Dismissed with its cancel button: the choice stays.
  ASSERT_TRUE(h.run("tap uiButton_Model\nalert 0").ok);
  EXPECT_EQ(sleep->model, 2);
  // An empty interval sends "5" and leaves it in the field.
  ASSERT_TRUE(h.run("tap uiButton_OK").ok);
  // The default interval is written back into the field when the form is confirmed.
  EXPECT_EQ(sleep->uiTextField_Time->text(), "5");
  // Cancels the composer, reopens the sleep screen, then goes back twice to reach the screen that
  // offers the other command list.
  ASSERT_TRUE(h.run("sms cancel\nwait 0\nrow \"Set_Sleep_mode\"\nback\nback").ok);

  ASSERT_TRUE(h.run("tap uiButton_OrdinaryCommands\nrow \"Set_APN\"").ok);
  auto* apn = shown<SMSDeviceCommandAPNViewController>();
  ASSERT_NE(apn, nullptr) << h.dump();
  EXPECT_TRUE(h.dumpContains("nav bar  title \"Set_APN\""));
  EXPECT_EQ(apn->uiTextField_Text1->placeholder(), "Apn");
  EXPECT_EQ(apn->uiTextField_Text2->placeholder(), "Username");
  EXPECT_EQ(apn->uiTextField_Text3->placeholder(), "password");
  // The APN password field hides what is typed.
  EXPECT_TRUE(apn->uiTextField_Text3->isSecureTextEntry());
}

TEST(CommandScreens, TheVibrationAndFenceScreensShowTheirModesAndCorners) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.run(menuScript(2, false, kScreensSerial, kScreensSim) + "row \"Shake_alarm\"").ok);
  auto* vib = shown<SMSDeviceCommandVIBViewController>();
  ASSERT_NE(vib, nullptr);
  EXPECT_TRUE(h.dumpContains("nav bar  title \"Shake_alarm\""));
  EXPECT_EQ(vib->modelList,
            (std::vector<std::string>{"Close", "SMS", "Call", "First_SMS_and_then_call"}));
  EXPECT_EQ(vib->uiButton_Model->titleForState(platform::ControlState::Normal), "Close");
  EXPECT_EQ(vib->uiTextField_Time->placeholder(),
            "Vibration_Sensitivity_1_9,_9_the_most_sensitive");
  ASSERT_TRUE(h.run("tap uiButton_Model").ok);
  // The vibration picker has an empty title, unlike the sleep picker.
  EXPECT_EQ(Application::shared().topAlert()->title(), "");
  ASSERT_TRUE(h.run("alert-row 2").ok);
  // Row 2 gives model 3: again the row index plus one, with the button showing that row's title.
  EXPECT_EQ(vib->model, 3);
  EXPECT_EQ(vib->uiButton_Model->titleForState(platform::ControlState::Normal), "Call");
  ASSERT_TRUE(h.run("back\nrow \"Set_GEO_Fence\"").ok);
  auto* fence = shown<SMSDeviceCommandStockadeViewController>();
  ASSERT_NE(fence, nullptr);
  EXPECT_TRUE(h.dumpContains("nav bar  title \"Set_GEO_Fence\""));
  EXPECT_EQ(fence->uiTextField_Text1->placeholder(), "Lat_1");
  EXPECT_EQ(fence->uiTextField_Text2->placeholder(), "Lng_1");
  EXPECT_EQ(fence->uiTextField_Text3->placeholder(), "Lat_2");
  EXPECT_EQ(fence->uiTextField_Text4->placeholder(), "Lng_2");
}

}  // namespace
}  // namespace tracker::sms_test
