// The catalogue's dialogs as a user works them: what they refuse, what they pre-fill and the
// command type and parameter they send.

#include <gtest/gtest.h>

#include "control/catalogue_fixture.h"
#include "platform/foundation/dates.h"
#include "widgets/picker_alert_view.h"

namespace tracker::test {
namespace {

class CatalogueDialogs : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // Every command send is answered "-3", which the screen shows as `command_send_failed`, so no
    // answer poll follows a send.
    service().replyAlways("SendCommandByAPP", "-3");  // refused: no poll in the way
  }
  // The form A parameters of the last send of `type` with `parameter`.
  static std::string sentForm(const std::string& parameter, const std::string& type) {
    // Device ID 118 is the fixture's default selected device, and the serial number is sent as 0.
    return "<SN></SN><Paramter>" + parameter + "</Paramter><DeviceID>118</DeviceID><SN>0</SN>" +
           "<CommandType>" + type + "</CommandType>";
  }
  // With no flags the send-command key is removed, so the entries come from the model alone.
  void openModel(long long model) { open({std::nullopt, model}); }
  // The texts of the fields of the shown input dialog.
  std::vector<std::string> fieldTexts() {
    std::vector<std::string> texts;
    if (auto* alert = topAlert())
      for (auto* f : alert->textFields()) texts.push_back(f->text());
    return texts;
  }
};

TEST_F(CatalogueDialogs, WorkingHoursAreCheckedAndSentAsTyped) {
  openModel(123);
  // Each of these is refused: 4 is below 5, the empty text, 4321 is above 4320, and "x" is not a
  // number.
  for (const char* refused : {"4", "", "4321", "x"}) {
    SCOPED_TRACE(refused);
    run("row \"GPS_work_hours\"");
    ASSERT_NE(topAlert(), nullptr);
    ASSERT_EQ(topAlert()->title(), "GPS_work_hours");
    EXPECT_EQ(fieldTexts(), std::vector<std::string>{""});
    // The empty case types nothing and leaves the field as it opened.
    if (*refused) run(std::string("alert-type 0 ") + refused);
    // The first tap confirms the dialog and brings up the refusal. The second tap dismisses the
    // refusal.
    alertButton(0);
    EXPECT_EQ(alertMessage(), "exceed_limit");
    alertButton(0);
  }
  EXPECT_EQ(service().requestsOf("SendCommandByAPP"), 0);
  run("row \"GPS_work_hours\"\nalert-type 0 0045\nalert 0\nwait 0.1");
  // The typed text is sent unchanged, leading zeros included.
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("0045", "330S711"));
  EXPECT_EQ(alertMessage(), "command_send_failed");
  alertButton(0);
  // "cancel" sends nothing, whatever was typed.
  run("row \"GPS_work_hours\"\nalert-type 0 4320\nalert 1\nwait 0.1");
  // The count is still the one send from above.
  EXPECT_EQ(service().requestsOf("SendCommandByAPP"), 1);
}

struct IntervalCase {
  long long model;
  const char* typed;
  bool sent;
};

TEST_F(CatalogueDialogs, UploadIntervalLimitsGoByModel) {
  // Model 127 accepts 1 to 240 and model 126 accepts 2 to 48. The placeholder names the range.
  const std::vector<IntervalCase> cases = {
      {127, "240", true}, {127, "241", false}, {127, "1", true},
      {126, "1", false},  {126, "48", true},   {126, "2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + " " + c.typed);
    // A fresh fixture for each case restarts the harness and the scripted service, so the request
    // count starts at zero.
    TearDown();
    SetUp();
    openModel(c.model);
    run("row \"upload_interval\"");
    ASSERT_NE(topAlert(), nullptr);
    ASSERT_EQ(topAlert()->textFields().size(), 1u);
    EXPECT_EQ(topAlert()->textFields()[0]->placeholder(),
              c.model == 127 ? "time_1_240_hour" : "time_2_48_hour");
    run(std::string("alert-type 0 ") + c.typed + "\nalert 0\nwait 0.1");
    EXPECT_EQ(service().requestsOf("SendCommandByAPP"), c.sent ? 1 : 0);
    if (c.sent) {
      EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm(c.typed, "330S714"));
    }
    EXPECT_EQ(alertMessage(), c.sent ? "command_send_failed" : "exceed_limit");
  }
}

TEST_F(CatalogueDialogs, TheTwoTimeDialogsShareTheirPairAndThePickerWritesTwentyFourHourTimes) {
  openModel(123);
  // Types 12 into the first field, then taps the second field, which opens a time picker instead
  // of the keyboard.
  run("row \"timing_tracking\"\nalert-type 0 12\ntap time2");
  auto* picker = dynamic_cast<PickerAlertView*>(topAlert());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->datePicker->mode(), platform::DatePickerMode::Time);
  // In the picker, button 1 writes the picked time into the field and button 0 cancels.
  run("pick 2026/12/14 08:30\nalert 1");
  // Only the time of day is written, as a 24-hour HH:mm, whatever date was picked.
  EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"12", "08:30"}));
  alertButton(0);
  run("wait 0.1");
  // The two fields are joined with a comma, and the screen keeps that pair in `timing` for the
  // other time dialog.
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("12,08:30", "330S715"));
  EXPECT_EQ(screen().timing, "12,08:30");
  alertButton(0);

  // The sentinel dialog opens on the pair; its picker starts at the field's time.
  run("row \"sentinel_tracking\"");
  // The sentinel dialog opens on the pair the timing dialog sent.
  EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"12", "08:30"}));
  run("tap time2");
  picker = dynamic_cast<PickerAlertView*>(topAlert());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(platform::formatDate(picker->datePicker->date(), "HH:mm"), "08:30");
  run("pick 2026/12/14 19:05\nalert 0");  // "cancel" keeps the field
  EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"12", "08:30"}));
  // In the sentinel dialog the first field is picked too.
  run("tap time1\npick 2026/12/14 07:45\nalert 1\ntap time2");
  picker = dynamic_cast<PickerAlertView*>(topAlert());
  ASSERT_NE(picker, nullptr);
  run("pick 2026/12/14 19:05\nalert 1");
  EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"07:45", "19:05"}));
  run("tap time1");
  picker = dynamic_cast<PickerAlertView*>(topAlert());
  EXPECT_EQ(platform::formatDate(picker->datePicker->date(), "HH:mm"), "07:45");
  // The first `alert 0` cancels the open picker and keeps 07:45. The second confirms the dialog
  // and sends.
  run("alert 0\nalert 0\nwait 0.1");
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("07:45,19:05", "330S7133"));
  EXPECT_EQ(screen().timing, "07:45,19:05");
}

// The sentinel dialog opens on the first two parts of the pair sent last, whatever the first
// field held.
TEST_F(CatalogueDialogs, TheSentinelDialogOpensOnThePairsFirstTwoParts) {
  struct Case {
    const char* first;  // typed into the timing dialog's first field
    std::vector<std::string> fields;
  };
  // "1,2" makes the pair "1,2,08:30", which splits into three parts, and only the first two fill
  // the fields. An empty first field gives ",08:30", so the first field opens empty.
  const Case cases[] = {
      {"12", {"12", "08:30"}},
      {"1,2", {"1", "2"}},
      {"", {"", "08:30"}},
  };
  openModel(123);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // The script picks 08:30, confirms the picker, confirms the dialog, then dismisses the failure
    // message after the send.
    run(std::string("row \"timing_tracking\"\nalert-type 0 ") + c.first +
        "\ntap time2\npick 2026/12/14 08:30\nalert 1\nalert 0\nwait 0.1\nalert 0");
    EXPECT_EQ(screen().timing, std::string(c.first) + ",08:30");
    run("row \"sentinel_tracking\"");
    EXPECT_EQ(fieldTexts(), c.fields);
    // Button 1 cancels the sentinel dialog, so nothing more is sent.
    alertButton(1);
  }
}

TEST_F(CatalogueDialogs, SosNumbersArePrefilledAndAnEmptyMiddleStaysEmpty) {
  // The dialog pre-fills its three fields from these stored numbers.
  prefs::writeText(keys::kSos1, "111");
  prefs::writeText(keys::kSos2, "222");
  prefs::writeText(keys::kSos3, "333");
  openModel(150);
  run("row \"sosnumber\"");
  EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"111", "222", "333"}));
  ASSERT_NE(topAlert(), nullptr);
  ASSERT_EQ(topAlert()->textFields().size(), 3u);
  EXPECT_EQ(topAlert()->textFields()[1]->placeholder(), "sosnumber");
  // Typing an empty text into field 1 clears it, and the empty part stays between the two commas.
  run("alert-type 1 \nalert 0\nwait 0.1");
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("111,,333", "SOS"));
}

TEST_F(CatalogueDialogs, CentreNumberAndSpeedLimitArePrefilled) {
  prefs::writeText(keys::kCenterPhone, "13900000000");
  prefs::writeText(keys::kOverspeed, "80");
  openModel(150);
  run("row \"center_number\"");
  EXPECT_EQ(fieldTexts(), std::vector<std::string>{"13900000000"});
  // Confirming without editing sends the pre-filled number. The trailing `alert 0` dismisses the
  // failure message.
  run("alert 0\nwait 0.1\nalert 0");
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("13900000000", "CENTER"));
  run("row \"set_overspeed\"");
  EXPECT_EQ(fieldTexts(), std::vector<std::string>{"80"});
  // The typed 100 replaces the pre-filled 80.
  run("alert-type 0 100\nalert 0\nwait 0.1\nalert 0");
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("100", "OVERSED"));
  // Listening in starts empty and sends what was typed, even nothing.
  run("row \"monitor\"");
  EXPECT_EQ(fieldTexts(), std::vector<std::string>{""});
  run("alert 0\nwait 0.1\nalert 0");
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("", "CALL"));
}

TEST_F(CatalogueDialogs, TheMasterNumberOfALongStandbyTrackerIsS7101) {
  // Model 126 sends the master number as S7101, as model 123 does in the rules.
  openModel(126);
  run("row \"Set_Master_number\"\nalert-type 0 13800138000\nalert 0\nwait 0.1");
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("13800138000", "S7101"));
}

TEST_F(CatalogueDialogs, PickersSendTheRowByModel) {
  openModel(150);
  run("row \"led\"");
  auto* picker = dynamic_cast<platform::TableAlert*>(topAlert());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->title(), "led");
  EXPECT_EQ(screen().listType, (std::vector<std::string>{"close", "open", "flash"}));
  // For `led` the row's value equals its index.
  run("alert-row 2\nwait 0.1");
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("2", "LEDSET"));
  run("alert 0\nrow \"work_pattern\"\nalert-row 1\nwait 0.1");
  // `work_pattern` sends the row's value, 3600 for row 1, and not its index.
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("3600", "UPLOAD"));
  run("alert 0\nrow \"vibration_alarm_switch\"\nalert-row 0\nwait 0.1");
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("0", "BT"));
  // Button 0 of this picker cancels, so the count stays at the three sends above.
  run("alert 0\nrow \"low_battery_alarm\"\nalert 0\nwait 0.1");  // cancelled
  EXPECT_EQ(service().requestsOf("SendCommandByAPP"), 3);

  // A fresh fixture for a second model, so the request count and the screen start over.
  TearDown();
  SetUp();
  openModel(104);
  run("row \"led\"");
  // Model 104 shows its own LED row texts and sends under S71LED.
  EXPECT_EQ(screen().listType, (std::vector<std::string>{"led_close", "led_open", "led_flicker"}));
  run("alert-row 1\nwait 0.1");
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("1", "S71LED"));
}

TEST_F(CatalogueDialogs, FactoryResetAsksTheSmsModePassword) {
  openModel(123);
  // Wrong: empty, a different six digits, one digit short and one digit too many. None of them is
  // sent.
  for (const char* wrong : {"", "654321", "12345", "1234567"}) {
    SCOPED_TRACE(wrong);
    run(std::string("row \"Restore_factory_settings\"\nalert-type 0 ") + wrong + "\nalert 0");
    EXPECT_EQ(alertMessage(), "Password_error");
    alertButton(0);
  }
  EXPECT_EQ(service().requestsOf("SendCommandByAPP"), 0);
  // Under this harness's setup, 123456 is the password that passes.
  run("row \"Restore_factory_settings\"\nalert-type 0 123456\nalert 0\nwait 0.1");
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("123456", "S7113"));
  // The typed password is never written to the log.
  EXPECT_FALSE(h().logContains("123456"));
}

TEST_F(CatalogueDialogs, ConfirmationsAndTheLanguageEntry) {
  openModel(151);
  run("row \"location\"");
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->title(), "location");
  // Button 0 confirms and button 1 cancels.
  EXPECT_EQ(topAlert()->buttonTitleAtIndex(0), "confirm");
  EXPECT_EQ(topAlert()->buttonTitleAtIndex(1), "cancel");
  run("alert 0\nwait 0.1");
  // A confirm dialog sends an empty parameter.
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"), sentForm("", "CR"));
  run("alert 0\nrow \"languageAndTimeZone\"\nwait 0.1");
  // This entry pushes a screen instead of showing a dialog, leaving two controllers on the stack.
  EXPECT_EQ(topAlert(), nullptr);
  EXPECT_TRUE(h().dumpContains("SettingViewController > CommandSendTimeZoneViewController"))
      << h().dump();
  EXPECT_EQ(nav().viewControllers().size(), 2u);
}

TEST_F(CatalogueDialogs, EditingMovesTheDialogAboveTheKeyboard) {
  openModel(150);
  run("row \"monitor\"");
  auto* dialog = screen().alertView.get();
  ASSERT_NE(dialog, nullptr);
  const double top = dialog->frame().y();
  auto* field = dialog->textFields()[0];
  // Calls the delegate methods directly, without a real keyboard.
  screen().textFieldDidBeginEditing(*field);
  // The screen records the dialog's original top in `offsetY`, then moves the dialog 216 points up
  // and puts it at x 0.
  EXPECT_EQ(screen().offsetY, static_cast<int>(top));
  EXPECT_EQ(dialog->frame().y(), static_cast<int>(top) - 216);
  EXPECT_EQ(dialog->frame().x(), 0);
  screen().textFieldDidEndEditing(*field);
  // Ending the edit puts the dialog back at the recorded top.
  EXPECT_EQ(dialog->frame().y(), static_cast<int>(top));
}

}  // namespace
}  // namespace tracker::test
