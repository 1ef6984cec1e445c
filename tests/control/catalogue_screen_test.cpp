// The command catalogue screen against a scripted service: its entries, its two requests on
// every appearance, the hand-over to the tracker command menu, sending and the command poll.

#include <gtest/gtest.h>

#include "control/catalogue_fixture.h"
#include "sms/sms_device_command_view_controller.h"

namespace tracker::test {
namespace {

using Keys = std::vector<std::string>;

// A details reply with its id and model as strings; the tests that use it expect the screen to end
// up with deviceId 118 and deviceModel 150.
const char* kDetail = R"({"state":0,"id":"118","name":"Kid 18","sn":"358899051234518",)"
                      R"("phone":"13712340118","model":"150"})";

// With flags 1-0-1-1 and model 150, the flagged command comes first and eleven model entries
// follow, 12 rows in all; the bottom bar is hidden and the table is expected to take the whole
// view.
TEST_F(CatalogueTest, AModel150DeviceListsItsFlagsThenItsEntriesWithoutTheBottomBar) {
  open({"1-0-1-1", 150});
  EXPECT_EQ(screen().entryKeys(),
            (Keys{"oiloff", "setfence", "removefence", "center_number", "sosnumber",
                  "set_overspeed", "low_battery_alarm", "vibration_alarm_switch", "led", "monitor",
                  "languageAndTimeZone", "work_pattern"}));
  EXPECT_EQ(screen().list.front(), "oiloff");  // the localized texts ("keys" shows keys)
  ASSERT_TRUE(screen().uiView_Bottom);
  EXPECT_TRUE(screen().uiView_Bottom->isHidden());
  const auto table = screen().uiTableView->frame();
  const auto view = screen().view()->frame();
  // The table frame equals the view's full bounds, so the hidden bar is given no space.
  EXPECT_EQ(table, platform::Rect(0, 0, view.width(), view.height()));
  EXPECT_TRUE(h().dumpContains("removefence")) << h().dump();
  EXPECT_TRUE(h().dumpContains("12 rows")) << h().dump();
}

TEST_F(CatalogueTest, BottomBarByModel) {
  // With no flags, model 104 lists six entries, shows the bar and enables only the platform
  // button.
  open({std::nullopt, 104});
  EXPECT_EQ(screen().entryKeys().size(), 6u);
  EXPECT_FALSE(screen().uiView_Bottom->isHidden());
  EXPECT_TRUE(screen().uiButton_BtnHttp->isEnabled());
  EXPECT_FALSE(screen().uiButton_BtnSMS->isEnabled());
  EXPECT_EQ(screen().uiButton_BtnHttp->currentTitle(), "Send_commands_through_platform");
  EXPECT_EQ(screen().uiButton_BtnSMS->titleForState(platform::ControlState::Normal),
            "Send_commands_through_SMS");
}

TEST_F(CatalogueTest, AnUnknownModelWithoutFlagsShowsAnEmptyTableAndBothButtons) {
  // An all-zero flag string with an unlisted model gives no entries, yet both send paths stay
  // enabled.
  open({"0-0-0-0-0", 99});
  EXPECT_TRUE(screen().list.empty());
  EXPECT_EQ(screen().uiTableView->numberOfRows(0), 0);
  EXPECT_FALSE(screen().uiView_Bottom->isHidden());
  EXPECT_TRUE(screen().uiButton_BtnHttp->isEnabled());
  EXPECT_TRUE(screen().uiButton_BtnSMS->isEnabled());
}

TEST_F(CatalogueTest, EveryAppearanceAsksForTheDetailsAndTheStoredSettings) {
  service().reply("GetDeviceDetail", kDetail);
  service().reply(
      "GetDeviceSetInfo",
      R"({"state":0,"sos1":"111","sos2":"222","sos3":"333","centerPhone":"999",)"
      R"("overspeed":80,"lz":"0,-5","lowbat":"1","vib":"0","led":"1","uploadTime":"30"})");
  open({"1-0-1-1", 150});
  // The details request carries the device id and a TimeZones value of 8, while the settings
  // request carries only the device id.
  EXPECT_EQ(service().lastParameters("GetDeviceDetail"),
            "<DeviceID>118</DeviceID><TimeZones>8</TimeZones>");
  EXPECT_EQ(service().lastParameters("GetDeviceSetInfo"), "<DeviceID>118</DeviceID>");
  // Once both replies have been handled, the busy indicator is hidden again.
  EXPECT_EQ(busyText(), "");
  // Each settings field is stored in defaults as text, so the number 80 reads back as "80".
  EXPECT_EQ(h().defaults("sos1"), "111");
  EXPECT_EQ(h().defaults("overspeed"), "80");
  EXPECT_EQ(h().defaults("lz"), "0,-5");
  EXPECT_EQ(screen().deviceModel, 150);
  EXPECT_EQ(screen().deviceId, 118);

  // Coming back from a pushed screen asks again; every key is overwritten, a missing or null
  // one removed.
  service().reply("GetDeviceDetail", kDetail);
  service().reply("GetDeviceSetInfo",
                  R"({"state":0,"sos1":"1","sos2":"2","sos3":null,"centerPhone":"4",)"
                  R"("overspeed":"5"})");
  // Pushing a screen with the right navigation button and going back makes the catalogue appear
  // again, which repeats both requests.
  run("tap nav.right\nwait 0.1\nback\nwait 0.1");
  EXPECT_EQ(service().requestsOf("GetDeviceDetail"), 2);
  EXPECT_EQ(service().requestsOf("GetDeviceSetInfo"), 2);
  EXPECT_EQ(h().defaults("sos1"), "1");
  EXPECT_EQ(h().defaults("sos2"), "2");
  // "(absent)" is how the fixture reports a removed key: sos3 came as null and lz was left out, so
  // both are removed.
  EXPECT_EQ(h().defaults("sos3"), "(absent)");
  EXPECT_EQ(h().defaults("centerPhone"), "4");
  EXPECT_EQ(h().defaults("overspeed"), "5");
  EXPECT_EQ(h().defaults("lz"), "(absent)");

  // A refusal, a failure or a reply of the wrong shape changes nothing.
  for (const char* bad : {R"({"state":2002})", "not json", "", R"([1])", R"({"state":null})"}) {
    SCOPED_TRACE(bad);
    service().reply("GetDeviceDetail", bad);
    service().reply("GetDeviceSetInfo", bad);
    run("tap nav.right\nwait 0.1\nback\nwait 0.1");
    EXPECT_EQ(h().defaults("sos1"), "1");
    EXPECT_EQ(screen().deviceModel, 150);
    EXPECT_EQ(busyText(), "");
  }
  // fail() makes the request fail at the transport level; neither an alert nor a busy indicator
  // may stay, and the earlier device name is kept.
  service().fail("GetDeviceDetail");
  service().fail("GetDeviceSetInfo");
  run("tap nav.right\nwait 0.1\nback\nwait 0.1");
  EXPECT_EQ(busyText(), "");
  EXPECT_EQ(alertMessage(), "");
  EXPECT_EQ(screen().devicename, "Kid 18");
}

// The record handed to the tracker command menu.
CommandDevice handedOver(platform::NavigationController& nav) {
  // When the top screen is not the tracker command menu, the cast yields null and a one-item
  // record stands in, so the comparison fails with readable output.
  auto* menu = dynamic_cast<SMSDeviceCommandViewController*>(nav.topViewController());
  return menu ? menu->device : CommandDevice{"(no menu)"};
}

TEST_F(CatalogueTest, HandOverThroughThePlatformAndBySms) {
  service().reply("GetDeviceDetail", R"({"state":0,"id":103,"name":"Van","sn":"8681",)"
                                     R"("phone":"","model":72})");
  // The details give this device an empty phone number and a numeric id and model.
  open({std::nullopt, 99});
  // An empty SIM number refuses the SMS path.
  run("tap uiButton_BtnSMS");
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(alertMessage(), "Phone_Number_Null");
  EXPECT_EQ(topAlert()->title(), "notice");
  // The refusal pushes nothing, so only the catalogue is on the stack.
  EXPECT_EQ(nav().viewControllers().size(), 1u);
  alertButton(0);
  // The platform path still hands over six items, the type code from the details' model.
  run("tap uiButton_BtnHttp\nwait 0.1");
  // The numeric id 103 and model 72 arrive as text, and the model is the sixth item.
  EXPECT_EQ(handedOver(nav()), (CommandDevice{"103", "Van", "3", "8681", "", "72"}));
  EXPECT_TRUE(h().dumpContains("SMSDeviceCommandViewController")) << h().dump();

  service().reply("GetDeviceDetail", R"({"state":0,"id":"107","name":"Box","sn":"8682",)"
                                     R"("phone":"1371","model":"123"})");
  // Going back shows the catalogue again, which loads these details before the SMS path is tapped.
  run("back\nwait 0.1\ntap uiButton_BtnSMS\nwait 0.1");
  // The SMS path hands over five items; no model item follows the phone number.
  EXPECT_EQ(handedOver(nav()), (CommandDevice{"1", "Box", "4", "8682", "1371"}));
}

TEST_F(CatalogueTest, WithoutDetailsThePlatformPathStillHandsOverSixItems) {
  open({std::nullopt, 99});
  run("tap uiButton_BtnHttp\nwait 0.1");
  // With no details reply at all, the platform record still has six items, built from the screen's
  // defaults.
  EXPECT_EQ(handedOver(nav()), (CommandDevice{"0", "", "1", "", "", "0"}));
  run("back\nwait 0.1\ntap uiButton_BtnSMS");
  EXPECT_EQ(alertMessage(), "Phone_Number_Null");
}

// ---- Sending and the command poll ----

class CatalogueSendTest : public CatalogueTest {
 protected:
  // Confirms the entry at `row` of a model-150 device with flags 1-1-1-1 (rows 0 to 3 are the
  // vehicle commands; the "oiloff" command at row 0).
  void openAndConfirm(int row = 0) {
    // The screen is opened only once, so later calls confirm further rows on the same screen and
    // the same poll.
    if (!screen_) open({"1-1-1-1", 150});
    // Tapping a row asks for confirmation with an alert; its button 0 confirms and the short wait
    // lets the send reply arrive.
    run("row " + std::to_string(row));
    ASSERT_EQ(alertMessage(), "sure_send_command");
    alertButton(0);
    run("wait 0.1");
  }
};

// One send outcome: the entry confirmed, the device model, the raw send reply, the alert message
// expected, and whether a poll should start.
struct SendCase {
  const char* name;
  const char* entry;  // the entry confirmed
  long long model;
  std::string reply;
  std::string message;
  bool polls;
};

TEST_F(CatalogueSendTest, ResultCodesOfBothTags) {
  // The same negative codes give different messages after shutdown than after a tag-1 send, a
  // reply padded with a space still maps to its code, and only a command id after oiloff starts
  // the poll.
  const std::vector<SendCase> cases = {
      {"-6 after a tag-1 send", "oiloff", 150, "-6", "command_save", false},
      {"-5", "oiloff", 150, "-5", "command_save", false},
      {"-4", "oiloff", 150, "-4", "command_invalid", false},
      {"-3", "oiloff", 150, "-3", "command_send_failed", false},
      {"-2", "oiloff", 150, "-2", "device_offline", false},
      {"-1", "oiloff", 150, " -1", "device_notexist", false},
      {"-6 after shutdown", "shutdown", 104, "-6", "commandsending", false},
      {"-5 after shutdown", "shutdown", 104, "-5", "command_save", false},
      {"-2 after shutdown", "shutdown", 104, "-2", "device_offline", false},
      {"a command id after shutdown", "shutdown", 104, "4711", "commandsending", false},
      {"a command id", "oiloff", 150, "4711", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case restarts the fixture, so it gets a fresh service, screen and poll.
    TearDown();
    SetUp();
    service().reply("SendCommandByAPP", c.reply);
    open({"1-1-1-1", c.model});
    int row = 0;
    while (screen().entryKeys()[static_cast<size_t>(row)] != c.entry) ++row;
    openAndConfirm(row);
    EXPECT_EQ(alertMessage(), c.message);
    // Ten seconds cover several poll ticks, so a poll that should not run would have sent requests
    // by then.
    run("wait 10");
    EXPECT_EQ(service().requestsOf("GetResponse") > 0, c.polls);
    EXPECT_EQ(screen().poll()->isRunning(), c.polls);
  }
}

TEST_F(CatalogueSendTest, TheCommandGoesOutInFormA) {
  service().reply("SendCommandByAPP", "-3");
  openAndConfirm(0);
  // For oiloff the send carries an empty SN and empty parameters, then device 118, SN 0 and the
  // command type DY.
  EXPECT_EQ(service().lastParameters("SendCommandByAPP"),
            "<SN></SN><Paramter></Paramter><DeviceID>118</DeviceID><SN>0</SN>"
            "<CommandType>DY</CommandType>");
  alertButton(0);
  // "cancel" sends nothing.
  run("row 1");
  // Button 1 of the confirmation is cancel.
  alertButton(1);
  run("wait 1");
  EXPECT_EQ(service().requestsOf("SendCommandByAPP"), 1);
}

// The poll ticks every 2 s after the send's reply, so the ticks fall at 2, 4 and 6 s; the third
// unanswered reply raises the timeout alert, and after that no further request is sent.
TEST_F(CatalogueSendTest, ThreeUnansweredRepliesTimeOut) {
  service().reply("SendCommandByAPP", "77");
  for (int i = 0; i < 3; ++i) service().reply("GetResponse", R"({"state":0,"isResponse":0})");
  openAndConfirm();
  EXPECT_EQ(busyText(), "commandsendwaitresponse");
  run("wait 1.8");  // the send's reply came 0.1 s ago: the first tick is one interval after it
  EXPECT_EQ(service().requestsOf("GetResponse"), 0);
  run("wait 0.1");
  EXPECT_EQ(service().lastParameters("GetResponse"),
            "<CommandID>77</CommandID><TimeZones>8</TimeZones>");
  run("wait 2");
  EXPECT_EQ(alertMessage(), "");
  run("wait 2");
  EXPECT_EQ(service().requestsOf("GetResponse"), 3);
  EXPECT_EQ(alertMessage(), "commandsendtimeout");
  EXPECT_EQ(busyText(), "");
  run("wait 10");
  EXPECT_EQ(service().requestsOf("GetResponse"), 3);
}

TEST_F(CatalogueSendTest, AnAnswerOrAnErrorEndsThePoll) {
  service().reply("SendCommandByAPP", "77");
  service().reply("GetResponse", R"({"state":0,"isResponse":0})");
  // A state and flag given as strings count like numbers, so the second tick ends the poll with
  // success.
  service().reply("GetResponse", R"({"state":"0","isResponse":"1"})");
  openAndConfirm();
  run("wait 4");
  EXPECT_EQ(alertMessage(), "commandsendsuccess");
  EXPECT_FALSE(screen().poll()->isRunning());
  alertButton(0);

  service().reply("SendCommandByAPP", "78");
  // A state other than 0 ends the poll at its first tick with getdataerror and hides the
  // indicator.
  service().reply("GetResponse", R"({"state":2002})");
  openAndConfirm(1);
  run("wait 2");
  EXPECT_EQ(alertMessage(), "getdataerror");
  EXPECT_EQ(busyText(), "");
}

// Failed ticks at 2, 4 … 20 s make ten requests; the eleventh tick at 22 s sends nothing, stops
// the poll and shows the timeout toast.
TEST_F(CatalogueSendTest, FailingPollsGiveUpOnTheEleventhTickWithAToast) {
  service().reply("SendCommandByAPP", "77");
  openAndConfirm();  // nothing is planned for "GetResponse": every request fails
  run("wait 20");
  EXPECT_EQ(service().requestsOf("GetResponse"), 10);
  EXPECT_EQ(busyText(), "");  // a transport failure hides the indicator
  EXPECT_TRUE(screen().poll()->isRunning());
  EXPECT_EQ(toastText(), "");
  run("wait 2");
  ASSERT_EQ(toastText(), "commandsendtimeout");
  // The toast lasts 3 s and sits 50 points above the bottom.
  EXPECT_EQ(platform::Toast::current()->duration(), 3.0);
  EXPECT_EQ(platform::Toast::current()->pointsAboveBottom(), 50);
  EXPECT_FALSE(screen().poll()->isRunning());
  EXPECT_EQ(service().requestsOf("GetResponse"), 10);
}

TEST_F(CatalogueSendTest, ADetailsReplyNeverTouchesThePoll) {
  service().reply("SendCommandByAPP", "77");
  // The first tick fails, and each later tick gets an unanswered reply.
  service().fail("GetResponse");  // hides the busy indicator: the screen can be worked again
  service().replyAlways("GetResponse", R"({"state":0,"isResponse":0})");
  openAndConfirm();
  run("wait 2");
  EXPECT_EQ(busyText(), "");
  // A late details reply (the screen shown again) while the poll waits.
  service().reply("GetDeviceDetail", R"({"state":0,"isResponse":1,"model":151})");
  service().reply("GetDeviceSetInfo", R"({"state":2002})");
  run("tap nav.right\nwait 0.1\nback\nwait 0.1");
  EXPECT_TRUE(screen().poll()->isRunning());
  // The count stays at the one tick taken before the screen reappeared.
  EXPECT_EQ(screen().poll()->getResponseTimes(), 1);
  EXPECT_EQ(alertMessage(), "");
  EXPECT_EQ(screen().deviceModel, 151);
  // Two more unanswered ticks make three, which ends in the timeout alert.
  run("wait 4");
  EXPECT_EQ(alertMessage(), "commandsendtimeout");
}

TEST_F(CatalogueSendTest, ASecondCommandRestartsTheCount) {
  service().reply("SendCommandByAPP", "77");
  service().reply("SendCommandByAPP", "88");
  service().reply("GetResponse", R"({"state":0,"isResponse":0})");
  service().fail("GetResponse");  // hides the busy indicator: the rows can be tapped again
  service().replyAlways("GetResponse", R"({"state":0,"isResponse":0})");
  openAndConfirm();
  run("wait 4");
  // After two ticks of command 77, the indicator is hidden, so a second row can be confirmed.
  EXPECT_EQ(screen().poll()->getResponseTimes(), 2);
  EXPECT_EQ(busyText(), "");
  openAndConfirm(1);
  // A new command resets the count to 0 and makes 88 the command the poll asks about.
  EXPECT_EQ(screen().poll()->getResponseTimes(), 0);
  EXPECT_EQ(screen().poll()->commandId(), "88");
  run("wait 4");
  EXPECT_EQ(alertMessage(), "");
  EXPECT_EQ(service().lastParameters("GetResponse"),
            "<CommandID>88</CommandID><TimeZones>8</TimeZones>");
  // The third tick for 88, 6 s after its send, times out.
  run("wait 2");
  EXPECT_EQ(alertMessage(), "commandsendtimeout");
}

TEST_F(CatalogueSendTest, ThePollOutlivesTheClosedScreen) {
  service().reply("SendCommandByAPP", "77");
  service().fail("GetResponse");  // hides the busy indicator: the back button works again
  service().reply("GetResponse", R"({"state":0,"isResponse":1})");
  openAndConfirm();
  run("wait 2");
  // The weak pointer watches the screen's lifetime without keeping it alive.
  std::weak_ptr<SettingViewController> weak = screen_;
  run("back\nwait 0.1");
  EXPECT_FALSE(h().dumpContains("SettingViewController")) << h().dump();
  // This drops the fixture's own references, so only the poll can still hold the screen.
  screen_.reset();
  nav_.reset();
  ASSERT_FALSE(weak.expired());  // its poll's timer keeps it
  run("wait 2");
  EXPECT_EQ(alertMessage(), "commandsendsuccess");
  EXPECT_EQ(service().requestsOf("GetResponse"), 2);
  // Once the answered reply ends the poll, its timer releases the screen.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace tracker::test
