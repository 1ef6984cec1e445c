// The main tab bar reached through the real sign-in screens against the demo platform: the home
// title, the device list, sign-out and a second sign-in.

#include "signin/home_fixture.h"

namespace tracker::test {
namespace {

std::string signInScript(int tab, const std::string& host, const std::string& name,
                         const std::string& password) {
  return "tab " + std::to_string(tab) + "\ntype uiTextField_Server " + host +
         "\ntype uiTextFileld_UserName " + name + "\ntype uiTextField_Password " + password +
         "\ntap uiButton_Login\nwait 1\n";
}

TEST_F(HomeTest, SignInByUserNameOpensHomeOnTheFirstDeviceThenListSelectsAndSignOutReturns) {
  start({.language = "en"});
  run("tab 1\ntap uiButton_Remember\n" + signInScript(1, demo_->host(), "demo", "123456"));
  ASSERT_NE(home(), nullptr) << h().dump();
  // No device was selected before: the first one of the account's list.
  EXPECT_EQ(h().defaults("selectedDevice"), "101");
  EXPECT_EQ(h().defaults("model"), "71");
  std::string dump = h().dump();
  EXPECT_NE(dump.find("nav bar  title \"Shuttle 01 Stationary \""), std::string::npos) << dump;
  EXPECT_NE(dump.find("Button uiButton_Alarm  title \"2026/12/14 15:23:00 SOS alarm\""),
            std::string::npos)
      << dump;
  // The system map and an English phone: nine items on one page.
  EXPECT_EQ(home()->viewItem().size(), 9u);

  // The list holds the account's devices as the sign-in loaded them; a tap selects one.
  run("tab 1");
  EXPECT_EQ(deviceList()->rows(), demo_->fleet()->devices().size());
  run("row 2\nwait 1");
  EXPECT_EQ(h().defaults("selectedDevice"), "103");
  EXPECT_EQ(h().defaults("selectedDeviceName"), "OBD Van 03");
  EXPECT_EQ(h().defaults("model"), "72");
  EXPECT_NE(home()->titleLabel()->text().rfind("OBD Van 03 ", 0), std::string::npos)
      << home()->titleLabel()->text();

  // Sign-out: back on the sign-in screen, whose fields are empty although "remember" was on.
  run("tap uiButton_Logout\nalert 0\nwait 1");
  EXPECT_EQ(mainTabBar(), nullptr);
  dump = h().dump();
  EXPECT_NE(dump.find("screen: LoginViewController [tab 1 of 2]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("uiTextFileld_UserName  text \"\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("uiTextField_Password  text \"\""), std::string::npos) << dump;
  EXPECT_EQ(h().defaults("remember"), "0");
  EXPECT_EQ(h().defaults("password"), "(absent)");

  // A second sign-in keeps the device chosen in the list.
  run("type uiTextFileld_UserName demo\ntype uiTextField_Password 123456\n"
      "tap uiButton_Login\nwait 1");
  ASSERT_NE(home(), nullptr) << h().dump();
  EXPECT_EQ(h().defaults("selectedDevice"), "103");
  EXPECT_NE(home()->titleLabel()->text().rfind("OBD Van 03 ", 0), std::string::npos);
}

TEST_F(HomeTest, SignInByPlateShowsEightItemsAndAnEmptyListUntilRefresh) {
  start({.language = "en"});
  run(signInScript(0, demo_->host(), "868120145678901", "123456"));
  ASSERT_NE(home(), nullptr) << h().dump();
  EXPECT_EQ(h().defaults("userId"), "-1");
  EXPECT_EQ(h().defaults("mapType"), "1");
  ASSERT_EQ(home()->viewItem().size(), 8u);
  EXPECT_EQ(home()->viewItem()[7].name, "Logout");
  EXPECT_EQ(home()->viewItem()[7].button->frame(), platform::Rect(129, 208, 60, 60));
  EXPECT_TRUE(h().dumpContains("nav bar  title \"Shuttle 01 Stationary \"")) << h().dump();

  run("tab 1");
  EXPECT_TRUE((deviceList()->rows() == 0));
  // The demo knows no account -1.
  run("tap nav.right\nwait 1");
  EXPECT_TRUE(h().dumpContains("toast: \"Could not get the data. Please try again.\""))
      << h().dump();
  EXPECT_TRUE((deviceList()->rows() == 0));
}

}  // namespace
}  // namespace tracker::test
