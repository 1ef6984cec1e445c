// Commands sent from the tracker menu on the SMS path, through the driver: dialogs, the composer,
// its results and the log rows they leave.

#include <gtest/gtest.h>

#include "platform/foundation/credentials.h"
#include "platform/services/message_compose.h"
#include "platform/ui/window.h"
#include "sms/local_trackers.h"
#include "sms/sms_device_command_text.h"
#include "sms/sms_device_command_view_controller.h"
#include "sms/sms_support.h"

namespace tracker::sms_test {
namespace {

using platform::Application;
using platform::MessageComposeViewController;
using test::Harness;

// The serial and SIM given to menuScript; every composer here must address kSim.
constexpr const char* kSerial = "861234";
constexpr const char* kSim = "13900000001";

std::vector<std::string> placeholders() {
  // Empty when no alert is shown, so a missing dialog fails the comparison.
  std::vector<std::string> out;
  if (auto* alert = Application::shared().topAlert())
    for (auto* f : alert->textFields()) out.push_back(f->placeholder());
  return out;
}

using Rows = std::vector<std::vector<std::string>>;

// Set_Master_number on the SMS path asks for the device password and the phone number, and
// composes "adm" + password + "," + phone to the tracker's SIM.
TEST(CommandSend, ADialogCommandComposesItsTextToTheTrackersSim) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.run(menuScript(1, false, kSerial, kSim) + "row \"Set_Master_number\"").ok)
      << h.dump();
  auto* alert = Application::shared().topAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->className(), "SMSDeviceCommandTwoText");
  EXPECT_EQ(alert->title(), "Set_Master_number");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "confirm");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "cancel");
  EXPECT_EQ(placeholders(), (std::vector<std::string>{"Device_Password", "Phone_Number"}));

  ASSERT_TRUE(h.run("alert-type 0 4321\nalert-type 1 13511112222\nalert 0").ok);
  auto* composer = shownComposer();
  ASSERT_NE(composer, nullptr) << h.dump();
  EXPECT_EQ(composer->recipients(), std::vector<std::string>{kSim});
  EXPECT_EQ(composer->body(), "adm4321,13511112222");
  EXPECT_TRUE(h.dumpContains(kSim)) << h.dump();
  // No row is written while the composer is still open.
  EXPECT_TRUE(logged().empty());

  ASSERT_TRUE(h.run("sms send\nwait 0").ok);
  EXPECT_EQ(shownComposer(), nullptr);
  EXPECT_TRUE(h.logContains("Message sent"));
  // A password was typed: the row names the key, not the body.
  EXPECT_EQ(logged(), (Rows{{"SMS", "adm", "adm"}}));
  auto rows = tableRows("log");
  // Column 1 of the row holds the tracker's serial.
  EXPECT_EQ(rows[0][1], kSerial);
  EXPECT_EQ(rows[0][2], "2026/12/14 08:00:00");

  // The log screen lists it.
  ASSERT_TRUE(h.run("back\ntap uiButton_History").ok);
  // The log screen shows the title key for the "adm" row.
  EXPECT_TRUE(h.dumpContains("Set_Master_number")) << h.dump();
  EXPECT_TRUE(h.dumpContains("2026/12/14 08:00:00")) << h.dump();
}

TEST(CommandSend, TheRowHoldsTheBodyAsSentAndOnlyASentMessageWritesOne) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.run(menuScript(1, true, kSerial, kSim) + "row \"Shake_alarm_timespan\"").ok);
  EXPECT_EQ(placeholders(), std::vector<std::string>{"Time_1_30_minute"});
  EXPECT_EQ(Application::shared().topAlert()->className(), "SMSDeviceCommandText");
  // Cancels the first prompt, which was opened only to check its field and class.
  ASSERT_TRUE(h.run("alert 1").ok);
  for (std::string how : {"cancel", "fail"}) {
    // Each pass reopens the prompt, because cancel and fail both close the composer.
    ASSERT_TRUE(h.run("row \"Shake_alarm_timespan\"\nalert-type 0 15\nalert 0").ok) << how;
    ASSERT_NE(shownComposer(), nullptr) << how;
    EXPECT_EQ(shownComposer()->body(), "tim15");
    ASSERT_TRUE(h.run("sms " + how + "\nwait 0").ok);
    EXPECT_EQ(shownComposer(), nullptr);
    EXPECT_TRUE(logged().empty()) << how;
  }
  EXPECT_TRUE(h.logContains("Message cancelled"));
  EXPECT_TRUE(h.logContains("Message failed"));
  ASSERT_TRUE(
      h.run("row \"Shake_alarm_timespan\"\nalert-type 0 15\nalert 0\nsms send tim20\nwait 0").ok);
  EXPECT_EQ(logged(), (Rows{{"SMS", "tim", "tim20"}}));
}

TEST(CommandSend, ABodyEditedIntoBytesThatAreNotTextIsRefusedAndTheComposerStays) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.run(menuScript(1, true, kSerial, kSim) +
                    "row \"Shake_alarm_timespan\"\nalert-type 0 15\nalert 0")
                  .ok);
  // The string is split so the hex escape ends before "20".
  const auto refused = h.run(
      "sms send tim\xff\xfe"
      "20");
  // The run fails with a "not UTF-8" error, and the composer keeps its body unchanged.
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("not UTF-8"), std::string::npos) << refused.error;
  ASSERT_NE(shownComposer(), nullptr);
  EXPECT_EQ(shownComposer()->body(), "tim15");
  EXPECT_TRUE(logged().empty());
  ASSERT_TRUE(h.run("sms send\nwait 0").ok);
  EXPECT_EQ(logged(), (Rows{{"SMS", "tim", "tim15"}}));
}

// A row without input opens the composer with its key as the whole body.
TEST(CommandSend, AKeySentAtOnceOpensTheComposerWithItself) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.run(menuScript(1, false, kSerial, kSim) + "row \"Search_SOS_number\"").ok);
  ASSERT_NE(shownComposer(), nullptr);
  EXPECT_EQ(shownComposer()->body(), "SOS");
  ASSERT_TRUE(h.run("sms send\nwait 0").ok);
  EXPECT_EQ(logged(), (Rows{{"SMS", "SOS", "SOS"}}));
}

// A message that went out but whose log row cannot be written says so, once, whether it was sent
// from the menu or from a command screen; the message itself is sent.
TEST(CommandSend, ASentMessageWhoseRowCannotBeWrittenSaysSoOnce) {
  struct Case {
    const char* what;
    std::string opens;  // from the menu to the composer
    std::string body;
  } places[] = {
      {"menu", "row \"Search_SOS_number\"", "SOS"},
      {"command screen", "row \"Shake_alarm\"\ntap uiButton_OK", "vib0,"},
  };
  for (const auto& place : places)
    for (DatabaseFailure failure : {DatabaseFailure::Locked, DatabaseFailure::DiskFull}) {
      SCOPED_TRACE(std::string(place.what) + ", " + describe(failure));
      Harness h({.language = "keys"});
      ASSERT_TRUE(h.run(menuScript(1, false, kSerial, kSim) + place.opens).ok);
      ASSERT_NE(shownComposer(), nullptr) << h.dump();
      {
        // The failure wraps only the send, so the notice and the later checks run with a working
        // database.
        ScopedDatabaseFailure failing(failure, h.dataDir());
        ASSERT_TRUE(h.run("sms send\nwait 0").ok);
      }
      EXPECT_EQ(shownComposer(), nullptr);
      EXPECT_NE(shown<SMSDeviceCommandViewController>(), nullptr) << h.dump();
      std::string dump = h.dump();
      EXPECT_NE(dump.find("alert \"Notice\": \"Command_sent_not_recorded\""), std::string::npos)
          << dump;
      // The first and last "Notice" match only if there is exactly one.
      EXPECT_EQ(dump.find("alert \"Notice\""), dump.rfind("alert \"Notice\"")) << dump;
      EXPECT_TRUE(h.logContains("Message sent"));
      // The outbox file shows the message was sent although no row was written.
      EXPECT_NE(fileText(MessageComposeViewController::outboxFile(h.dataDir())).find(place.body),
                std::string::npos);
      EXPECT_TRUE(logged().empty());
      ASSERT_TRUE(h.run("alert 0").ok);
      EXPECT_EQ(Application::shared().topAlert(), nullptr) << h.dump();
    }
}

TEST(CommandSend, APhoneWithoutTextMessagesShowsNoComposerAndWritesNothing) {
  // With canSendText off, commands from either kind of row end with no composer, no alert and no
  // row.
  Harness h({.language = "keys", .canSendText = false});
  ASSERT_TRUE(h.run(menuScript(1, false, kSerial, kSim) + "row \"Search_SOS_number\"").ok);
  EXPECT_EQ(shownComposer(), nullptr);
  ASSERT_TRUE(h.run("row \"Set_Master_number\"\nalert-type 0 1\nalert-type 1 2\nalert 0").ok);
  EXPECT_EQ(shownComposer(), nullptr);
  EXPECT_EQ(Application::shared().topAlert(), nullptr);
  EXPECT_TRUE(logged().empty());
}

// When a required field is left empty, confirming brings back the same dialog with every field
// cleared and no composer. Revise_password is taken from a person tracker's menu.
TEST(CommandSend, EmptyInputBringsTheDialogBackEmpty) {
  struct Case {
    const char* row;
    bool general;
    std::string typed;
  } cases[] = {
      {"Set_Master_number", false, "alert-type 0 1234\n"},
      {"Set_Master_number", false, "alert-type 1 139\n"},
      {"Set_Move_Alarm", false, ""},
      {"Revise_password", false, "alert-type 0 1\n"},
  };
  for (const auto& c : cases) {
    Harness h({.language = "keys"});
    // A car's Common menu, or a person's for "pwd".
    bool person = std::string(c.row) == "Revise_password";
    ASSERT_TRUE(h.run(menuScript(person ? 0 : 1, person, kSerial, kSim) + "row \"" + c.row +
                      "\"\n" + c.typed + "alert 0")
                    .ok)
        << c.row;
    // Exactly one alert is shown, so the dialog is reshown rather than stacked.
    ASSERT_EQ(Application::shared().shownAlerts().size(), 1u) << c.row;
    EXPECT_EQ(Application::shared().topAlert()->title(), c.row);
    for (auto* f : Application::shared().topAlert()->textFields()) EXPECT_EQ(f->text(), "");
    EXPECT_EQ(shownComposer(), nullptr) << c.row;
  }
}

TEST(CommandSend, TheSOSNumbersMayBeEmpty) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.run(menuScript(1, false, kSerial, kSim) + "row \"Set_SOS_number\"").ok);
  EXPECT_EQ(placeholders(), (std::vector<std::string>{"Phone_Number1", "Phone_Number2"}));
  ASSERT_TRUE(h.run("alert 0").ok);
  ASSERT_NE(shownComposer(), nullptr);
  EXPECT_EQ(shownComposer()->body(), "sos,,");
}

// Oil commands check the typed SMS-mode password locally. An empty, wrong or padded entry reshows
// the field with the "Password_error" placeholder, still secure with the default keyboard. The
// default password composes "555".
TEST(CommandSend, OilCommandsNeedTheSMSModePassword) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.run(menuScript(1, false, kSerial, kSim) + "row \"Oil_off\"").ok);
  auto* field = Application::shared().topAlert()->textFields().at(0);
  EXPECT_EQ(field->placeholder(), "Login_Password");
  EXPECT_TRUE(field->isSecureTextEntry());
  EXPECT_EQ(field->keyboardType(), platform::KeyboardType::Default);
  for (const std::string& wrong :
       std::vector<std::string>{"", "000000x", defaultPassword() + " "}) {
    // Typed straight into the field: a script line would lose the trailing blank.
    Application::shared().topAlert()->textFields().at(0)->setText(wrong);
    ASSERT_TRUE(h.run("alert 0").ok);
    ASSERT_EQ(Application::shared().shownAlerts().size(), 1u) << wrong;
    field = Application::shared().topAlert()->textFields().at(0);
    EXPECT_EQ(field->placeholder(), "Password_error") << wrong;
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_EQ(field->keyboardType(), platform::KeyboardType::Default);
    EXPECT_EQ(shownComposer(), nullptr);
  }
  ASSERT_TRUE(h.run("alert-type 0 " + defaultPassword() + "\nalert 0").ok);
  ASSERT_NE(shownComposer(), nullptr);
  EXPECT_EQ(shownComposer()->body(), "555");
  ASSERT_TRUE(h.run("sms send\nwait 0").ok);
  EXPECT_EQ(logged(), (Rows{{"SMS", "555", "555"}}));
}

// Where the stored SMS-mode password cannot be read in this run, a guarded command says so and
// sends nothing, whatever is typed: neither the stored password nor the default can be checked.
TEST(CommandSend, AGuardedCommandSaysWhenTheStoredPasswordCannotBeRead) {
  // A credential store in a temporary folder holds a stored password before the harness starts. A
  // store over the same folder, with a key that cannot be reached, is then put in place for the
  // checks.
  test::TempDir folder;
  {
    auto earlier = platform::makeSodiumCredentialStore(folder.path());
    ASSERT_TRUE(earlier->write("SMSPassword", "Secret-7").ok());
  }
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.run(menuScript(1, false, kSerial, kSim)).ok);
  platform::ScopedCredentials locked(platform::makeSodiumCredentialStore(
      folder.path(), platform::makeUnreachableCredentialKey("the keyring", "it is locked")));
  // Both the default password and the stored one are refused, since neither can be checked.
  for (const std::string& typed : {defaultPassword(), std::string("Secret-7")}) {
    SCOPED_TRACE(typed);
    ASSERT_TRUE(h.run("row \"Oil_off\"\nalert-type 0 " + typed + "\nalert 0").ok);
    EXPECT_TRUE(h.dumpContains("\"Stored_password_cannot_be_read\"")) << h.dump();
    EXPECT_EQ(shownComposer(), nullptr);
    ASSERT_TRUE(h.run("alert 0").ok);
  }
  EXPECT_TRUE(logged().empty());
}

TEST(CommandSend, PickersSendTheChosenRow) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.run(menuScript(1, true, kSerial, kSim) + "row \"Timezone\"").ok);
  // A TableAlert picker; its only button, index 0, is cancel.
  auto* picker = dynamic_cast<platform::TableAlert*>(Application::shared().topAlert());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->title(), "Timezone");
  EXPECT_EQ(picker->buttonTitleAtIndex(0), "cancel");
  // Row 20 of the Timezone picker sends "time,8".
  ASSERT_TRUE(h.run("alert-row 20").ok);
  ASSERT_NE(shownComposer(), nullptr);
  EXPECT_EQ(shownComposer()->body(), "time,8");
  ASSERT_TRUE(h.run("sms cancel\nwait 0\nrow \"Language\"\nalert-row 1").ok);
  ASSERT_NE(shownComposer(), nullptr);
  // Row 1 of the Language picker sends "LAG2".
  EXPECT_EQ(shownComposer()->body(), "LAG2");
}

TEST(CommandSend, CancellingADialogOrAPickerSendsNothing) {
  struct Case {
    const char* row;
    int typeRow;
    bool general;
  } cases[] = {
      {"Set_Master_number", 1, false},
      {"Set_Move_Alarm", 1, false},
      {"Oil_on", 1, false},
      {"SOS_alarm", 1, true},
      {"Timezone", 1, true},
      {"set_device_timezone", 4, true},
  };
  for (const auto& c : cases) {
    Harness h({.language = "keys"});
    ASSERT_TRUE(h.run(menuScript(c.typeRow, c.general, kSerial, kSim) + "row \"" + c.row + "\"").ok)
        << c.row;
    const bool picker = dynamic_cast<platform::TableAlert*>(Application::shared().topAlert());
    // A picker's cancel button is index 0; a dialog's is index 1.
    ASSERT_TRUE(h.run(std::string("alert ") + (picker ? "0" : "1") + "\nwait 0").ok) << c.row;
    EXPECT_EQ(Application::shared().topAlert(), nullptr) << c.row;
    EXPECT_EQ(shownComposer(), nullptr) << c.row;
    EXPECT_TRUE(logged().empty()) << c.row;
    // Even the NX timezone dialog, when cancelled, stores no device password in defaults.
    EXPECT_EQ(h.defaults("NX_pwd"), "(absent)") << c.row;
  }
}

// NX timezone asks for a device password first; an empty one reshows the dialog. The password goes
// to the credential store only, then a picker sends "timezone" + password + " 8". The row logs the
// key "device_timezone_NX".
TEST(CommandSend, NXTimeZoneKeepsTheDevicePasswordInTheCredentialStoreOnly) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(
      h.run(menuScript(4, true, kSerial, kSim) + "row \"set_device_timezone\"\nalert 0").ok);
  // An empty device password: the dialog again.
  ASSERT_EQ(Application::shared().shownAlerts().size(), 1u);
  EXPECT_EQ(placeholders(), std::vector<std::string>{"Device_Password"});
  EXPECT_EQ(h.defaults("NX_pwd"), "(absent)");
  ASSERT_TRUE(h.run("alert-type 0 pw7391\nalert 0").ok);
  EXPECT_EQ(platform::CredentialStore::shared().read("NX_pwd"), "pw7391");
  auto* picker = dynamic_cast<platform::TableAlert*>(Application::shared().topAlert());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->title(), "set_device_timezone");
  ASSERT_TRUE(h.run("alert-row 20").ok);
  ASSERT_NE(shownComposer(), nullptr);
  EXPECT_EQ(shownComposer()->body(), "timezone" + std::string("pw7391") + " 8");
  ASSERT_TRUE(h.run("sms send\nwait 0").ok);
  EXPECT_EQ(logged(), (Rows{{"SMS", "device_timezone_NX", "device_timezone_NX"}}));

  // The SMS-mode password for "format" and the device passwords: never in the log table, the
  // settings file or the diagnostic log; the outbox holds a device password only inside the
  // message that carries it to the tracker, and never the SMS-mode password.
  ASSERT_TRUE(h.run("back\ntap uiButton_CommonCommands\nrow \"Set_Master_number\"\n"
                    "alert-type 0 pw5529\nalert-type 1 139\nalert 0\nsms send\nwait 0")
                  .ok);
  // A car tracker's "666" with the SMS-mode password.
  ASSERT_TRUE(h.run("back\nback\n" + addTrackerScript("Car", "861235", kSim, 1) +
                    "row 1\ntap uiButton_CommonCommands\nrow \"Oil_on\"\nalert-type 0 " +
                    defaultPassword() + "\nalert 0\nsms send\nwait 0")
                  .ok)
      << h.dump();
  // One row each for the timezone, Set_Master_number and "666" sends.
  EXPECT_EQ(logged().size(), 3u);
  std::string table;
  for (const auto& row : tableRows("log"))
    for (const auto& cell : row) table += cell + "\n";
  const std::string outbox = fileText(MessageComposeViewController::outboxFile(h.dataDir()));
  // The settings file is read only after the harness stops, and it must not be empty for the
  // checks below to mean anything.
  h.stop();
  const std::string settings = fileText(h.dataDir() / "settings.json");
  EXPECT_FALSE(settings.empty());
  std::string diagnostics;
  for (const auto& line : h.log().lines()) diagnostics += line + "\n";
  // Neither device password nor the SMS-mode password may appear in the log table, the settings
  // file or the diagnostic lines.
  for (const std::string& secret :
       std::vector<std::string>{"pw7391", "pw5529", defaultPassword()}) {
    EXPECT_EQ(table.find(secret), std::string::npos) << secret;
    EXPECT_EQ(settings.find(secret), std::string::npos) << secret;
    EXPECT_EQ(diagnostics.find(secret), std::string::npos) << secret;
  }
  // The outbox has the two device passwords only inside the bodies that carry them, and has no
  // SMS-mode password at all.
  EXPECT_EQ(outbox.find(defaultPassword()), std::string::npos);
  EXPECT_NE(outbox.find("\"timezonepw7391 8\""), std::string::npos) << outbox;
  EXPECT_NE(outbox.find("\"adminpw5529 139\""), std::string::npos) << outbox;
  EXPECT_NE(outbox.find("\"666\""), std::string::npos) << outbox;
}

TEST(CommandDialog, TheOneFieldAlertPutsItsButtonsBelowTheField) {
  Harness h({.language = "keys"});
  // The one-field dialog built directly: key "tim", its placeholder, no delegate, confirm and one
  // cancel button.
  auto alert = std::make_shared<SMSDeviceCommandText>("tim", "Time_1_30_minute", nullptr,
                                                      std::string("confirm"),
                                                      std::vector<std::string>{"cancel"});
  alert->show();
  alert->setNeedsLayout();
  alert->layoutIfNeeded();
  EXPECT_EQ(alert->message(), "") << "the message is not shown as text";
  EXPECT_EQ(alert->text->placeholder(), "Time_1_30_minute");
  // The field spans y 45 to 81, and both buttons sit at y 88. The alert's height of 131 leaves 43
  // points for the button row, so nothing follows the buttons.
  EXPECT_EQ(alert->text->frame(), platform::Rect(12, 45, 260, 36));
  EXPECT_EQ(alert->text->keyboardType(), platform::KeyboardType::NumberPad);
  ASSERT_EQ(alert->numberOfButtons(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(alert->buttonAtIndex(i)->frame().y(), 88) << i;
  EXPECT_EQ(alert->frame().height(), 131) << "the alert ends with its buttons";
  // A second layout pass yields the same frames.
  alert->setNeedsLayout();
  alert->layoutIfNeeded();
  EXPECT_EQ(alert->buttonAtIndex(1)->frame().y(), 88);
  EXPECT_EQ(alert->frame().height(), 131);
  alert->hide();
}

}  // namespace
}  // namespace tracker::sms_test
