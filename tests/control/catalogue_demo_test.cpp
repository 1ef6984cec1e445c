// The command catalogue end to end: opened from the home menu's Command button against the
// demo platform, commands sent and their answers polled.

#include <gtest/gtest.h>

#include <string>

#include "control/setting_view_controller.h"
#include "signin/home_fixture.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

class CatalogueOnDemo : public HomeTest {
 protected:
  // Signs in by user name, picks the device named `name` from the device list (which stores
  // its model and flags) and opens the control menu and the catalogue, as a user does.
  void openFor(const std::string& name) {
    start();
    run("tab 1\ntype uiTextField_Server " + demo_->host() +
        "\ntype uiTextFileld_UserName demo\ntype uiTextField_Password 123456"
        "\ntap uiButton_Login\nwait 1\ntab 1\nrow \"" +
        name +
        "\"\nwait 0.5\ntab 0\nwait 0.5"
        "\ntap uiButton_Command\nwait 0.5\nexpect ControlViewController\n"
        "tap uiButton_Command\nwait 1");
  }
  std::string alertMessage() {
    const auto& shown = platform::Application::shared().shownAlerts();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (it->get() != LoadingView::sharedInstance().waittingAlert()) return (*it)->message();
    return "";
  }
  // Confirms the row showing `title`.
  void confirm(const std::string& title) {
    run("row \"" + title + "\"\nexpect Send this command?\nalert 0\nwait 0.5");
  }
};

TEST_F(CatalogueOnDemo, AWatchWithVehicleFlagsIsCommandedAndAnswers) {
  openFor("Kid 18");
  const std::string dump = h().dump();
  for (const char* row : {"row 0: \"Cut fuel and power\"", "row 1: \"Arm\"", "row 2: \"Disarm\"",
                          "row 3: \"Master number\"", "12 rows"})
    EXPECT_NE(dump.find(row), std::string::npos) << row << "\n" << dump;
  EXPECT_EQ(dump.find("uiButton_BtnHttp"), std::string::npos) << dump;
  EXPECT_EQ(h().defaults("centerPhone"), "13900000000");  // the demo's stored settings

  confirm("Arm");
  EXPECT_TRUE(h().dumpContains("Waiting for the answer")) << h().dump();
  run("wait 4");  // the demo answers at the second poll
  EXPECT_EQ(alertMessage(), "The device answered.");
  EXPECT_EQ(sent("GetResponse"), 2);
}

TEST_F(CatalogueOnDemo, AWatchThatNeverAnswersTimesOut) {
  openFor("Watch 10");
  EXPECT_TRUE(h().dumpContains("row 0: \"Locate now\"")) << h().dump();
  confirm("Locate now");
  run("wait 6");
  EXPECT_EQ(alertMessage(), "The device did not answer in time.");
  EXPECT_EQ(sent("GetResponse"), 3);
}

TEST_F(CatalogueOnDemo, RefusalsOfOfflineAndSleepingDevices) {
  openFor("Asset 08");
  confirm("GPS on");
  EXPECT_EQ(alertMessage(), "The device is offline.");
  EXPECT_EQ(sent("GetResponse"), 0);

  openFor("Standby 06");
  confirm("GPS off");
  EXPECT_EQ(alertMessage(), "The device is asleep; the command is kept until it wakes.");
}

TEST_F(CatalogueOnDemo, APersonalTrackerHandsOverToTheCommandMenu) {
  openFor("Wang Fang");
  EXPECT_TRUE(h().dumpContains("uiButton_BtnSMS")) << h().dump();
  run("tap uiButton_BtnHttp\nwait 0.5\nexpect SMSDeviceCommandViewController\nback\nwait 0.5\n"
      "expect SettingViewController\nback\nwait 0.5\nexpect ControlViewController\nback\n"
      "wait 0.5");
  EXPECT_FALSE(h().dumpContains("ControlViewController")) << h().dump();
}

}  // namespace
}  // namespace tracker::test
