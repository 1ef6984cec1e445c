// Commands of the tracker menu and its screens sent through the platform: the exact
// "SendCommandByAPP", the result alerts and the log rows, against scripted replies and the demo
// platform.

#include <gtest/gtest.h>

#include "platform/ui/containers.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "signin/home_fixture.h"
#include "sms/command_screens.h"
#include "sms/sms_device_command_view_controller.h"
#include "sms/sms_support.h"

namespace tracker::sms_test {
namespace {

using platform::Application;
using test::LoopbackPeer;
using test::parametersOf;
using test::soapReply;

// Demo devices: a car that answers, an OBD van, an offline one, one whose commands are saved.
const CommandDevice kCar{"101", "Shuttle 01", "2", "868120145678901", "13712340101", "71"};
// Each device record lists, in order, the values sent as DeviceID, a name, a type, SN, the SIM and
// Model. The expected requests below take the first field as DeviceID, the fourth as SN and the
// last as Model.
const CommandDevice kObd{"103", "OBD Van 03", "3", "868120145678903", "13712340103", "72"};
const CommandDevice kOffline{"108", "Asset 08", "2", "868120145678908", "13712340108", "127"};
const CommandDevice kSaved{"106", "Standby 06", "2", "868120145678906", "13712340106", "123"};
// An id and an empty serial that the demo platform does not know; it answers with the not-found
// message.
const CommandDevice kUnknown{"999", "Gone", "2", "", "13700000000", "71"};

using Rows = std::vector<std::vector<std::string>>;
// The log rows as (serialnumber, commandtype, command, description).
Rows loggedWithSerial() {
  Rows out;
  // Keeps columns 1, 3, 4 and 5. Column 0 and column 2 (the send time, per the SMS tests) are
  // dropped, so rows compare the same way on each run.
  for (const auto& row : tableRows("log")) out.push_back({row[1], row[3], row[4], row[5]});
  return out;
}

// A signed-in home screen on which each test pushes SMS screens and drives them with script lines.
class PlatformCommands : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // With the "keys" language, the titles and messages compared below are the localization keys
    // rather than translated text.
    start({.language = "keys"});
    signIn({});
    // Lets the work queued by sign-in finish before a test pushes anything.
    run("wait 0");
  }

  // Pushes `scene` of the SMS graph on the home tab's stack with the record (and menu kind).
  template <class C>
  C* push(const std::string& scene, const CommandDevice& device, const std::string& kind = "") {
    // The storyboard is loaded on each push and kept in graph_, so it lives as long as the
    // fixture.
    auto graph = platform::Storyboard::load("sms");
    EXPECT_TRUE(graph.ok());
    // A failed load or instantiation returns null after a non-fatal check, so the caller's
    // ASSERT_NE ends the test.
    if (!graph.ok()) return nullptr;
    graph_ = graph.value();
    auto screen = graph_->instantiateViewController(scene);
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    screen->setValue("device", device);
    // The kind is set only when given; screens pushed without one keep their own default.
    if (!kind.empty()) screen->setValue("type", kind);
    home()->navigationController()->pushViewController(screen, false);
    // Pushed without animation; "wait 0" runs the push and whatever it queues before the screen is
    // used.
    run("wait 0");
    // Null when the scene is of another class. The raw pointer stays valid because the navigation
    // stack holds the screen.
    return dynamic_cast<C*>(screen.get());
  }
  SMSDeviceCommandViewController* menu(const CommandDevice& device, const std::string& kind) {
    return push<SMSDeviceCommandViewController>("SMSDeviceCommandViewController", device, kind);
  }
  // The message of the alert on top, or "(none)".
  std::string notice() {
    // Each call also checks the title and the first button, so every result alert must be a
    // one-button "Notice".
    auto* alert = Application::shared().topAlert();
    if (!alert) return "(none)";
    EXPECT_EQ(alert->title(), "Notice");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "confirm");
    return alert->message();
  }

  std::shared_ptr<platform::Storyboard> graph_;
};

// Maps each SendCommandByAPP result to its alert: -1 to -5 have their own messages, and an empty
// result shows no alert. Anything else, including -6, 0, non-numbers and ids, counts as accepted
// and is the only case that writes a log row.
TEST_F(PlatformCommands, ResultCodesShowTheirAlertsAndOnlyACommandIdIsLogged) {
  ASSERT_NE(menu(kCar, "0"), nullptr);
  LoopbackPeer peer;
  // Set after the menu is pushed, so only the commands sent below reach the peer.
  prefs::writeText(keys::kServerUrl, peer.url());
  struct Case {
    std::string reply;
    std::string message;
    bool logged;
  } cases[] = {
      {"-5", "command_save", false},
      {"-4", "Command_is_invalid", false},
      {"-3", "Command_send_failed", false},
      {"-2", "The_device_is_off_line", false},
      {"-1", "Thd_device_is_not_exits", false},
      {"", "(none)", false},
      {"-6", "Command_send_ok", true},
      {"0", "Command_send_ok", true},
      {"abc", "Command_send_ok", true},
      {"1234", "Command_send_ok", true},
  };
  // Counts the expected rows across iterations, because the log is never cleared inside the loop.
  size_t rows = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Queues one reply for the next request only.
    peer.answer(test::LoopbackPeer::response(
        200, test::soapEnvelope("<SendCommandByAPPResponse xmlns=\"x\">"
                                "<SendCommandByAPPResult>" +
                                c.reply +
                                "</SendCommandByAPPResult>"
                                "</SendCommandByAPPResponse>")));
    run("row \"Set_Master_number\"");
    // On this path Set_Master_number asks for the phone number alone.
    EXPECT_EQ(Application::shared().topAlert()->textFields().at(0)->placeholder(), "Phone_Number");
    run("alert-type 0 139\nalert 0\nwait 0");
    // Requests accumulate, so the i-th case waits for i+1 of them and reads requests()[i].
    ASSERT_TRUE(peer.waitForRequests(i + 1));
    EXPECT_EQ(parametersOf(peer.requests()[i]),
              "<SN>868120145678901</SN><DeviceID>101</DeviceID><CommandType>S7101</CommandType>"
              "<Model>71</Model><Paramter>139</Paramter>")
        << c.reply;
    // The case's reply is streamed on failure so the failing case can be told apart.
    EXPECT_EQ(notice(), c.message) << c.reply;
    if (c.logged) ++rows;
    ASSERT_EQ(loggedWithSerial().size(), rows) << c.reply;
    if (c.logged) {
      // Every logged case sends the same command, so the first row stands for all of them. The row
      // holds the key "adm", not the typed parameter.
      EXPECT_EQ(loggedWithSerial().front(),
                (std::vector<std::string>{"868120145678901", "HTTP", "adm", "adm"}));
    }
    // The empty result leaves no alert, so a dismissal is sent only when one is shown.
    if (Application::shared().topAlert()) run("alert 0");
  }
}

// An accepted command whose log row cannot be written says so in one notice, in place of the
// success notice; the command went out all the same.
TEST_F(PlatformCommands, AnAcceptedCommandWhoseRowCannotBeWrittenSaysSoOnce) {
  ASSERT_NE(menu(kCar, "0"), nullptr);
  LoopbackPeer peer;
  prefs::writeText(keys::kServerUrl, peer.url());
  // Touches the log table before any failure is injected, so the failures below strike an existing
  // database.
  ASSERT_TRUE(loggedWithSerial().empty());  // the database is there, with its tables
  const DatabaseFailure failures[] = {DatabaseFailure::Locked, DatabaseFailure::DiskFull};
  for (size_t i = 0; i < std::size(failures); ++i) {
    SCOPED_TRACE(describe(failures[i]));
    peer.answer(LoopbackPeer::response(
        200, test::soapEnvelope("<SendCommandByAPPResponse xmlns=\"x\"><SendCommandByAPPResult>1234"
                                "</SendCommandByAPPResult></SendCommandByAPPResponse>")));
    {
      // The failure lives only in this block. The send, the reply and "wait 1" all run inside it,
      // so the row write meets the failure, while the checks run after it is lifted.
      ScopedDatabaseFailure failing(failures[i], h().dataDir());
      run("row \"Set_Master_number\"\nalert-type 0 139\nalert 0\nwait 0");
      ASSERT_TRUE(peer.waitForRequests(i + 1));
      run("wait 1");
    }
    // The failed write replaces "Command_send_ok" rather than adding to it.
    EXPECT_EQ(notice(), "Command_sent_not_recorded");
    run("alert 0");
    // Dismissing the one notice leaves no second alert.
    EXPECT_EQ(notice(), "(none)");
    // No row appears later either, once the database works again.
    EXPECT_TRUE(loggedWithSerial().empty());
  }
}

TEST_F(PlatformCommands, EachReplyIsLoggedUnderTheCommandItAnswers) {
  ASSERT_NE(menu(kCar, "0"), nullptr);
  LoopbackPeer peer;
  prefs::writeText(keys::kServerUrl, peer.url());
  const std::string accepted = LoopbackPeer::response(
      200, test::soapEnvelope("<SendCommandByAPPResponse xmlns=\"x\"><SendCommandByAPPResult>7"
                              "</SendCommandByAPPResult></SendCommandByAPPResponse>"));
  // Both replies are held until release(), so both commands are in flight at the same time.
  peer.answerWhenReleased(accepted);
  peer.answerWhenReleased(accepted);
  // Both go out before either is answered; the second row stays the one tapped last.
  run("row \"Set_Master_number\"\nalert-type 0 139\nalert 0\nwait 0");
  ASSERT_TRUE(peer.waitForRequests(1));
  // Delete_SOS_number needs only the confirmation, so its request goes out while the first is
  // still unanswered.
  run("row \"Delete_SOS_number\"\nalert 0\nwait 0");
  ASSERT_TRUE(peer.waitForRequests(2));
  for (int reply = 0; reply < 2; ++reply) {
    // Frees one held reply at a time; each must bring its own notice before the next is freed.
    peer.release();
    run("wait 1");
    EXPECT_EQ(notice(), "Command_send_ok") << reply;
    run("alert 0");
  }
  // Rows follow the commands they answer: "adm" first, then "sos,,".
  EXPECT_EQ(loggedWithSerial(), (Rows{{"868120145678901", "HTTP", "adm", "adm"},
                                      {"868120145678901", "HTTP", "sos,,", "sos,,"}}));
}

// The OBD device (model 72) checks the command type and the parameter each menu row puts on the
// wire.
TEST_F(PlatformCommands, TheWireCarriesTheSplitCommandAndTheTextAsTyped) {
  ASSERT_NE(menu(kObd, "0"), nullptr);
  LoopbackPeer peer;
  prefs::writeText(keys::kServerUrl, peer.url());
  struct Case {
    std::string script;
    std::string parameters;
  } cases[] = {
      {"row \"Delete_SOS_number\"\nalert 0",
       "<CommandType>S7102</CommandType><Model>72</Model><Paramter>-</Paramter>"},
      {"row \"Delete_GEO_Fence\"\nalert 0",
       "<CommandType>S21</CommandType><Model>72</Model><Paramter>---</Paramter>"},
      {"row \"Disable_Move_Alarm\"\nalert 0",
       "<CommandType>S7110</CommandType><Model>72</Model><Paramter>0</Paramter>"},
      {"row \"Delete_Master_number\"\nalert 0",
       "<CommandType>S7101</CommandType><Model>72</Model><Paramter></Paramter>"},
      {"row \"Oil_off\"\nalert-type 0 " + defaultPassword() + "\nalert 0",
       "<CommandType>S201</CommandType><Model>72</Model><Paramter></Paramter>"},
      {"row \"Set_SOS_number\"\nalert-type 0 1,\"\xE4\xB8\xAD\nalert-type 1 a&b\nalert 0",
       "<CommandType>S7102</CommandType><Model>72</Model>"
       "<Paramter>1,\"\xE4\xB8\xAD-a&amp;b</Paramter>"},
      {"row \"Set_OverSpeed_alarm\"\nalert-type 0 80\nalert 0",
       "<CommandType>S7111</CommandType><Model>72</Model><Paramter>80</Paramter>"},
  };
  // The Delete rows send fixed parameters ("-", "---", "0" or empty). Oil_off checks the password
  // locally and sends an empty parameter. Set_SOS_number joins its two fields with "-", and only
  // the ampersand is escaped for XML.
  for (size_t i = 0; i < std::size(cases); ++i) {
    peer.answer(LoopbackPeer::response(
        200, test::soapEnvelope("<SendCommandByAPPResponse xmlns=\"x\"><SendCommandByAPPResult>7"
                                "</SendCommandByAPPResult></SendCommandByAPPResponse>")));
    // Every script gets "wait 0" so the request leaves before the peer is polled.
    run(cases[i].script + "\nwait 0");
    ASSERT_TRUE(peer.waitForRequests(i + 1)) << cases[i].script;
    EXPECT_EQ(parametersOf(peer.requests()[i]),
              "<SN>868120145678903</SN><DeviceID>103</DeviceID>" + cases[i].parameters)
        << cases[i].script;
    EXPECT_EQ(notice(), "Command_send_ok");
    run("alert 0");
  }
  // The doors are not offered on this path.
  auto* screen = dynamic_cast<SMSDeviceCommandViewController*>(
      home()->navigationController()->topViewController());
  ASSERT_NE(screen, nullptr);
  // The "DC" entry is never in this menu's command list.
  EXPECT_EQ(std::count(screen->commandList.begin(), screen->commandList.end(), "DC"), 0);
}

// Runs without a peer, so the demo platform answers, and the calls are counted with sent().
TEST_F(PlatformCommands, TheDemoPlatformAnswersCommandIdsAndFailures) {
  struct Case {
    CommandDevice device;
    std::string message;
  } cases[] = {
      {kCar, "Command_send_ok"},
      {kOffline, "The_device_is_off_line"},
      {kUnknown, "Thd_device_is_not_exits"},
      {kSaved, "command_save"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(menu(c.device, "0"), nullptr);
    // The count is read per device because it keeps growing across iterations.
    const int before = sent("SendCommandByAPP");
    // A confirmation that is cancelled sends nothing.
    run("row \"Delete_SOS_number\"\nalert 1\nwait 0");
    EXPECT_EQ(sent("SendCommandByAPP"), before);
    EXPECT_EQ(Application::shared().topAlert(), nullptr);
    run("row \"Delete_SOS_number\"");
    EXPECT_EQ(notice(), "Are_you_sure_to_send_the_command");
    EXPECT_EQ(Application::shared().topAlert()->buttonTitleAtIndex(1), "cancel");
    run("alert 0\nwait 0");
    EXPECT_EQ(sent("SendCommandByAPP"), before + 1);
    // Each device gets a different result. c.device[0] prints its id when a check fails.
    EXPECT_EQ(notice(), c.message) << c.device[0];
    // Pops the menu so the next device gets a fresh one.
    run("alert 0\nback");
  }
  // Only the car's accepted command leaves a row; the failure results write none.
  EXPECT_EQ(loggedWithSerial(), (Rows{{"868120145678901", "HTTP", "sos,,", "sos,,"}}));
}

// On the demo platform, the fence, sleep and vibration screens log their command codes as both
// command and description. The log screen shows those rows with an empty name.
TEST_F(PlatformCommands, TheScreensSendTheirOwnCodesAndTheLogListsThemUntitled) {
  ASSERT_NE(menu(kObd, "0"), nullptr);
  run("row \"Set_GEO_Fence\"");
  auto* fence = dynamic_cast<SMSDeviceCommandStockadeViewController*>(
      home()->navigationController()->topViewController());
  // The dump of the screen tree is printed if the fence screen did not open.
  ASSERT_NE(fence, nullptr) << h().dump();
  EXPECT_EQ(fence->device, kObd);
  run("type uiTextField_Text1 22.5\ntype uiTextField_Text2 113.9\ntype uiTextField_Text3 "
      "22.6\ntype uiTextField_Text4 114.1\ntap uiButton_OK\nwait 0");
  EXPECT_EQ(notice(), "Command_send_ok");
  run("alert 0");
  // The screen stays for another try.
  EXPECT_EQ(home()->navigationController()->topViewController(), fence);

  // Pushed on top of the fence screen, so the home screen never shows again between sends.
  auto* sleep = push<SMSDeviceCommandSLPViewController>("SMSDeviceCommandSLPViewController", kObd);
  ASSERT_NE(sleep, nullptr);
  // The trailing "alert 0" dismisses each result notice.
  run("type uiTextFiled_Password 1234\ntap uiButton_OK\nwait 0\nalert 0");
  auto* vib = push<SMSDeviceCommandVIBViewController>("SMSDeviceCommandVIBViewController", kObd);
  ASSERT_NE(vib, nullptr);
  run("tap uiButton_Model\nalert-row 3\ntype uiTextField_Time 5\ntap uiButton_OK\nwait 0\nalert 0");
  EXPECT_EQ(loggedWithSerial(), (Rows{{"868120145678903", "HTTP", "S21", "S21"},
                                      {"868120145678903", "HTTP", "S7116", "S7116"},
                                      {"868120145678903", "HTTP", "S7109", "S7109"}}));

  auto* log = push<SMSDeviceLogViewController>("SMSDeviceLogViewController", kObd);
  ASSERT_NE(log, nullptr);
  // Three rows, one for each screen's send above.
  ASSERT_EQ(log->list.size(), 3u);
  for (int row = 0; row < 3; ++row) {
    auto cell = std::dynamic_pointer_cast<SMSDeviceLogCell>(
        log->cellForRow(log->tableView(), platform::IndexPath{0, row}));
    ASSERT_NE(cell, nullptr);
    // Codes such as S21 have no title, so the name label is left empty.
    EXPECT_EQ(cell->uiLabel_Name->text(), "");
    EXPECT_EQ(cell->uiLabel_TIme->text(), "2026/12/14 08:00:00");
  }
}

// Each screen's fields become the parameter, and a -2 reply means none of the sends is logged.
TEST_F(PlatformCommands, TheScreensPutTheirFieldsIntoTheParameter) {
  LoopbackPeer peer;
  struct Case {
    std::string scene;
    std::string script;
    std::string parameters;
  } cases[] = {
      {"SMSDeviceCommandStockadeViewController", "tap uiButton_OK",
       "<CommandType>S21</CommandType><Model>72</Model><Paramter>---</Paramter>"},
      {"SMSDeviceCommandSLPViewController", "type uiTextFiled_Password 99\ntap uiButton_OK",
       "<CommandType>S7116</CommandType><Model>72</Model><Paramter>99-time-5</Paramter>"},
      {"SMSDeviceCommandSLPViewController",
       "tap uiButton_Model\nalert-row 1\ntype uiTextField_Time 30\ntap uiButton_OK",
       "<CommandType>S7116</CommandType><Model>72</Model><Paramter>-shock-30</Paramter>"},
      {"SMSDeviceCommandVIBViewController", "tap uiButton_OK",
       "<CommandType>S7109</CommandType><Model>72</Model><Paramter>0-</Paramter>"},
  };
  // An empty fence joins four empty fields with "-". Sleep defaults to the time mode with interval
  // 5; picker row 1 gives "shock" with an empty password. Vibration defaults to mode 0 with an
  // empty time.
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each screen goes on top of the last: the home screen, shown again, would ask for its
    // status.
    ASSERT_NE(push<SMSDeviceCommandScreen>(cases[i].scene, kObd), nullptr);
    // Written on each iteration, after the push.
    prefs::writeText(keys::kServerUrl, peer.url());
    peer.answer(LoopbackPeer::response(
        200, test::soapEnvelope("<SendCommandByAPPResponse xmlns=\"x\"><SendCommandByAPPResult>-2"
                                "</SendCommandByAPPResult></SendCommandByAPPResponse>")));
    run(cases[i].script + "\nwait 0");
    ASSERT_TRUE(peer.waitForRequests(i + 1));
    EXPECT_EQ(parametersOf(peer.requests()[i]),
              "<SN>868120145678903</SN><DeviceID>103</DeviceID>" + cases[i].parameters)
        << cases[i].scene;
    EXPECT_EQ(notice(), "The_device_is_off_line");
    run("alert 0");
  }
  // Every reply was -2, so no row was written.
  EXPECT_TRUE(loggedWithSerial().empty());
}

}  // namespace
}  // namespace tracker::sms_test
