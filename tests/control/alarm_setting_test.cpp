// The alarm settings screen, opened from the home menu's "AlarmSet" item: the switches as the
// settings store holds them, the alert switch's hold on sound and vibration, and what a save
// sends and stores.

#include "control/alarm_setting_table_view_controller.h"
#include "platform/ui/alerts.h"
#include "signin/home_fixture.h"
#include "support/shown_ui.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

// Walks from the window's root controller to what it presents, then to the navigation controller
// that presents over that, then to its top controller. It returns null if any step is missing or
// is of another type, so a caller can use it to tell whether the alarm screen is the one showing.
AlarmSettingTableViewController* alarmScreen() {
  auto* root = platform::Application::shared().window()->rootViewController();
  auto* main = root ? root->presentedViewController() : nullptr;
  auto* nav = main ? dynamic_cast<platform::NavigationController*>(main->presentedViewController())
                   : nullptr;
  return nav ? dynamic_cast<AlarmSettingTableViewController*>(nav->topViewController()) : nullptr;
}

// The switches as a `WarnString`, with the enabled state of sound and vibration.
struct Shown {
  // The eleven switches, in table order, joined as a dash-separated text of 0s and 1s.
  std::string warn;
  // True only when the sound switch and the vibration switch are both enabled, so one enabled and
  // one disabled reads as disabled.
  bool alertsEnabled;
  bool operator==(const Shown&) const = default;
};
// Lets gtest print a `Shown` in a failure message, with the text and the enabled state.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << s.warn << (s.alertsEnabled ? " (alerts enabled)" : " (alerts disabled)");
}
Shown shown() {
  auto* screen = alarmScreen();
  // Returns a value that matches no expected case, so a missing screen fails the comparison with a
  // readable message and does not dereference null.
  if (!screen) return {"no screen", false};
  return {screen->shownWarnString().text(),
          screen->switchFor(WarnString::AlertSound)->isEnabled() &&
              screen->switchFor(WarnString::AlertVibration)->isEnabled()};
}

TEST_F(HomeTest, AlarmSettingsOpenFromTheHomeMenuWithTheirElevenSwitches) {
  start();
  signIn({});
  // `scroll 1.2` brings section 1, row 2 into view, and the second `show` then dumps the rows
  // below the first screenful.
  std::string dump = run("tap uiButton_AlarmSet\nwait 1\nshow\nscroll 1.2\nshow");
  EXPECT_NE(dump.find("presents MainViewController [tab 0 of 4] > NavigationController > "
                      "HomeViewController | presents NavigationController > "
                      "AlarmSettingTableViewController"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("nav bar  title \"Alarm settings\"  nav.left:  image \"back.png\""),
            std::string::npos)
      << dump;
  // Eight alarm types in section 0 and three alert rows in section 1 make the eleven switches.
  for (const char* text :
       {"SOS alarm", "Offline alarm", "Low battery alarm", "Geofence entry alarm",
        "Geofence exit alarm", "Power cut alarm", "Service expiry alarm", "Vibration alarm",
        "Alerts on this phone", "Sound", "Vibrate"})
    EXPECT_NE(dump.find(std::string("\"") + text + "\""), std::string::npos) << text << dump;
  // The two section headers.
  auto* screen = alarmScreen();
  ASSERT_NE(screen, nullptr);
  // Each header is a 40-point band with a single label, and the label's vertical middle sits at
  // 20.
  for (auto [section, text] : {std::pair{0, "Alarm types"}, std::pair{1, "Alerts"}}) {
    auto header = screen->viewForHeader(screen->tableView(), section);
    ASSERT_TRUE(header && header->subviews().size() == 1u);
    auto* label = dynamic_cast<platform::Label*>(header->subviews()[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(header->frame().height(), 40);
    EXPECT_EQ(label->frame().midY(), 20) << "the title stands in the middle of its band";
  }
  // The dump shows each header before its section's first row, as the picture does.
  EXPECT_NE(dump.find("header 0: \"Alarm types\"\n       row 0.0: \"SOS alarm\""),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("header 1: \"Alerts\"\n       row 1.0: \"Alerts on this phone\""),
            std::string::npos)
      << dump;
  // No request is made by opening it.
  EXPECT_EQ(sent("SetWarn"), 0);
  // Going back removes the screen from the presentation chain, so the dump no longer names it.
  dump = run("back\nshow");
  EXPECT_EQ(dump.find("AlarmSettingTableViewController"), std::string::npos) << dump;
}

// What the screen shows from what the settings store holds.
TEST_F(HomeTest, SwitchesShowTheStoredTextWithShortTextsReadAsOff) {
  struct Case {
    const char* name;
    // A `nullopt` removes the key, which is not the same as storing an empty text.
    std::optional<std::string> alarmset2;  // nullopt: absent
    bool alert, sound, vibration;
    Shown expected;
  };
  // The first three fields come from the alert, sound and vibration keys and never from the stored
  // text. For example, "1-1-1-0-…" shows as "0-0-0-0-…". Missing and empty texts show the default
  // 1s for fields four to eleven. A short text such as "1-1-1-1-0" gives field four 1 and field
  // five 0, and every later field reads 0. Fields that are not numbers read 0. With the alert key
  // false, sound and vibration show 0 and disabled even when their keys are true.
  const Case cases[] = {
      {"nothing stored", std::nullopt, false, false, false, {"0-0-0-1-1-1-1-1-1-1-1", false}},
      {"empty text", "", false, false, false, {"0-0-0-1-1-1-1-1-1-1-1", false}},
      {"stored text",
       "1-1-1-0-1-0-1-0-1-0-1",
       false,
       false,
       false,
       {"0-0-0-0-1-0-1-0-1-0-1", false}},
      {"five fields", "1-1-1-1-0", false, false, false, {"0-0-0-1-0-0-0-0-0-0-0", false}},
      {"not numbers", "x-y", false, false, false, {"0-0-0-0-0-0-0-0-0-0-0", false}},
      {"alerts from their keys",
       "0-0-0-1-1-1-1-1-1-1-1",
       true,
       true,
       false,
       {"1-1-0-1-1-1-1-1-1-1-1", true}},
      {"sound without the alert",
       "0-0-0-1-1-1-1-1-1-1-1",
       false,
       true,
       true,
       {"0-0-0-1-1-1-1-1-1-1-1", false}},
  };
  start();
  signIn({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.alarmset2)
      prefs::writeText(keys::kAlarmset2, *c.alarmset2);
    else
      prefs::removeText(keys::kAlarmset2);
    prefs::writeBoolean(keys::kAlarmAlert, c.alert);
    prefs::writeBoolean(keys::kAlertSound, c.sound);
    prefs::writeBoolean(keys::kAlertVibration, c.vibration);
    // Each case reopens the screen so that it reads the store again. The `back` below closes it
    // before the next case writes.
    run("tap uiButton_AlarmSet\nwait 1");
    EXPECT_EQ(shown(), c.expected);
    run("back\nwait 1");
  }
}

TEST_F(HomeTest, TheAlertSwitchHoldsSoundAndVibration) {
  start();
  signIn({});
  prefs::writeBoolean(keys::kAlarmAlert, true);
  prefs::writeBoolean(keys::kAlertSound, true);
  prefs::writeBoolean(keys::kAlertVibration, true);
  run("tap uiButton_AlarmSet\nwait 1\nscroll 1.2");
  // With all three keys true, the first three fields show 1 and both alert switches are enabled.
  EXPECT_EQ(shown(), (Shown{"1-1-1-1-1-1-1-1-1-1-0", true}));
  // `h().run` does not fail the test on an error the way `run` would, so the error text can be
  // checked. The table has only sections 0 and 1.
  auto noSection = h().run("scroll 2.0");
  EXPECT_NE(noSection.error.find("scroll: no section 2 (the table has 2)"), std::string::npos)
      << noSection;
  // Off turns both off and disables them; on enables them without turning them on.
  run("switch uiSwitch_AlarmAlert off");
  // Turning the alert off clears fields one to three and disables sound and vibration.
  EXPECT_EQ(shown(), (Shown{"0-0-0-1-1-1-1-1-1-1-0", false}));
  // A disabled switch refuses the change, so the script reports failure.
  EXPECT_FALSE(h().run("switch uiSwitch_AlarmSound on").ok);
  run("switch uiSwitch_AlarmAlert on");
  // Turning the alert back on sets field one and enables the other two, but leaves them at 0.
  EXPECT_EQ(shown(), (Shown{"1-0-0-1-1-1-1-1-1-1-0", true}));
  run("switch uiSwitch_AlarmSound on");
  EXPECT_EQ(shown(), (Shown{"1-1-0-1-1-1-1-1-1-1-0", true}));
}

// Saved against the demo platform: what is stored after the platform accepts.
TEST_F(HomeTest, ASaveStoresTheSwitchesAndTheStatusFilter) {
  struct Case {
    const char* name;
    const char* script;
    const char* alarmset;
    const char* alarmset2;
    const char* alert;
  };
  // The cases run in order on the same store, so each one starts from what the one before saved.
  // As these cases show, the first character of `alarmset` is 1 when the vibration alarm is off
  // and the second is 1 when the offline alarm is off. Turning the alert off stores "0" under
  // `AlarmAlert` and zeros the first three fields.
  const Case cases[] = {
      {"vibration alarm off, offline on", "switch uiSwitch_alarmVibration off\n", "1011",
       "1-1-0-1-1-1-1-1-1-1-0", "1"},
      {"both on", "switch uiSwitch_alarmVibration on\n", "0011", "1-1-0-1-1-1-1-1-1-1-1", "1"},
      {"offline off, alert off",
       "switch uiSwitch_alarmOffline off\nswitch uiSwitch_alarmVibration on\n"
       "scroll 1.0\nswitch uiSwitch_AlarmAlert off\n",
       "0111", "0-0-0-1-0-1-1-1-1-1-1", "0"},
  };
  start();
  signIn({});
  prefs::writeBoolean(keys::kAlarmAlert, true);
  prefs::writeBoolean(keys::kAlertSound, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run("tap uiButton_AlarmSet\nwait 1");
    run(c.script);
    run("tap nav.right");
    // The busy message is shown as soon as the save is sent, before the reply arrives.
    EXPECT_EQ(LoadingView::sharedInstance().shownMessage(), "Loading…");
    run("wait 1");
    // Once the reply is handled, the busy alert is gone.
    EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
    EXPECT_EQ(toastText(), "Saved");
    EXPECT_EQ(h().defaults("alarmset"), c.alarmset);
    EXPECT_EQ(h().defaults("alarmset2"), c.alarmset2);
    EXPECT_EQ(h().defaults("AlarmAlert"), c.alert);
    // The screen stays open after a save.
    EXPECT_NE(alarmScreen(), nullptr);
    // Closing the screen makes the next case open it afresh from what was stored.
    run("back\nwait 4");
  }
  // One SetWarn request for each of the three saves.
  EXPECT_EQ(sent("SetWarn"), 3);
}

class AlarmSettingOnPeerTest : public HomeTest {
 protected:
  // Only starts the app. Each test signs in with its own login type through `signInOnPeer`.
  void SetUp() override {
    HomeTest::SetUp();
    start();
  }
  // Signs in against the loopback peer, then opens the alarm screen from the home menu.
  void signInOnPeer(int loginType) {
    signInAt(peer_, {.loginType = loginType});
    run("wait 1\ntap uiButton_AlarmSet\nwait 1");
  }
  LoopbackPeer peer_;
};

TEST_F(AlarmSettingOnPeerTest, TheAlertSwitchOffSendsAWarnStringBeginningWithThreeZeros) {
  signInOnPeer(0);
  peer_.answer(soapReply("SetWarn", "0"));
  run("scroll 1.0\nswitch uiSwitch_AlarmAlert off\ntap nav.right\nwait 1");
  auto requests = peer_.requests();
  // The first request is the sign-in and the second is the save.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requestName(requests[1]), "SetWarn");
  // Login type 0 sends ID 1001 with TypeID 0. With the alert off, the warn text begins with three
  // zeros.
  EXPECT_EQ(parametersOf(requests[1]),
            "<ID>1001</ID><TypeID>0</TypeID><WarnStr>0-0-0-1-1-1-1-1-1-1-0</WarnStr>");
}

TEST_F(AlarmSettingOnPeerTest, ADeviceSignInSavesForTheDevice) {
  signInOnPeer(1);
  peer_.answer(soapReply("SetWarn", "0"));
  run("tap nav.right\nwait 1");
  auto requests = peer_.requests();
  ASSERT_EQ(requests.size(), 2u);
  // Login type 1 sends the device's ID 101 with TypeID 1. The alert keys are not written in this
  // fixture, so the first three fields are 0 without any switch being touched.
  EXPECT_EQ(parametersOf(requests[1]),
            "<ID>101</ID><TypeID>1</TypeID><WarnStr>0-0-0-1-1-1-1-1-1-1-0</WarnStr>");
}

// A refused or failed save stores nothing: reopening shows the switches as they were.
TEST_F(AlarmSettingOnPeerTest, AFailedSaveStoresNothing) {
  struct Case {
    const char* name;
    std::string reply;  // "" : the connection closes without a reply
    const char* toast;
  };
  // A reply of "1" is refused. A reply that is not a number reads as 0 and counts as accepted. An
  // empty reply closes the connection and shows no toast.
  const Case cases[] = {
      {"refused", soapReply("SetWarn", "1"), "Saving failed"},
      {"not a number", soapReply("SetWarn", "saved"), "Saved"},
      {"no reply", "", ""},
  };
  signInOnPeer(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the store, so a save accepted in an earlier case cannot hide a failure in
    // this one.
    prefs::writeText(keys::kAlarmset, "1011");
    prefs::writeText(keys::kAlarmset2, "1-1-0-1-1-1-1-1-1-1-0");
    peer_.answer(c.reply);
    // Turns SOS (field four) off and the vibration alarm (field eleven) on before saving.
    run("switch uiSwitch_alarmSOS off\nswitch uiSwitch_alarmVibration on\ntap nav.right\nwait 1");
    EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
    EXPECT_EQ(toastText(), c.toast);
    if (std::string(c.toast) == "Saved") {
      // A text that is not a number reads as 0: accepted.
      EXPECT_EQ(h().defaults("alarmset2"), "0-0-0-0-1-1-1-1-1-1-1");
      EXPECT_EQ(h().defaults("alarmset"), "0011");
    } else {
      EXPECT_EQ(h().defaults("alarmset2"), "1-1-0-1-1-1-1-1-1-1-0");
      EXPECT_EQ(h().defaults("alarmset"), "1011");
      run("back\nwait 1\ntap uiButton_AlarmSet\nwait 1");
      // The reopened screen shows the stored fields four to eleven, and the first three again come
      // from the unset alert keys as 0.
      EXPECT_EQ(shown().warn, "0-0-0-1-1-1-1-1-1-1-0");
    }
    run("wait 4");
  }
}

}  // namespace
}  // namespace tracker::test
