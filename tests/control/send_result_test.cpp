// The result of "SendCommandByAPP" on the three screens that send commands through the platform:
// the command catalogue (with its "shutdown" command), the command history and the language and
// time-zone screen. One table of what each shows and whether the command poll asks for the id.

#include <string>

#include "control/command_screens_fixture.h"
#include "control/setting_view_controller.h"

namespace tracker::test {
namespace {

enum class Sender { Catalogue, Shutdown, History, TimeZone };

class SendResultTest : public CommandScreenTest {
 protected:
  // Opens the screen of `sender` and sends its command; the platform answers `reply`.
  void send(Sender sender, const std::string& reply) {
    switch (sender) {
      case Sender::Catalogue:
      case Sender::Shutdown: {
        // Both appearance requests are answered, whichever comes first.
        const std::string nothing =
            envelopeReply(R"(<GetDeviceDetailResult>{"state":2002}</GetDeviceDetailResult>)"
                          R"(<GetDeviceSetInfoResult>{"state":2002}</GetDeviceSetInfoResult>)");
        const bool shutdown = sender == Sender::Shutdown;
        open("SettingViewController", "1-1-1-1-0", {nothing, nothing},
             [shutdown] { prefs::writeNumber(keys::kModel, shutdown ? 104 : 150); });
        auto* catalogue = screen<SettingViewController>();
        ASSERT_NE(catalogue, nullptr) << h().dump();
        const std::string entry = shutdown ? "shutdown" : "oiloff";
        size_t row = 0;
        while (row < catalogue->entryKeys().size() && catalogue->entryKeys()[row] != entry) ++row;
        ASSERT_LT(row, catalogue->entryKeys().size());
        peer_.answer(soapReply("SendCommandByAPP", reply));
        run("row " + std::to_string(row) + "\nalert 0\nwait 0.5");
        return;
      }
      case Sender::History:
        open("SettingRecordViewController", "1-1-1-1-0",
             {soapReply("GetCommandList", R"({"state":0,"resSize":0,"commandArr":[]})")});
        peer_.answer(soapReply("SendCommandByAPP", reply));
        run("tap uiButton_OilOn\nalert 0\nwait 0.5");
        return;
      case Sender::TimeZone:
        open("CommandSendTimeZoneViewController", "1-1-1-1-0");
        peer_.answer(soapReply("SendCommandByAPP", reply));
        run("tap uiButton_Send\nwait 0.5");
        return;
    }
  }
};

TEST_F(SendResultTest, OneRuleServesTheThreeScreens) {
  const std::string longest(64, '7');
  const std::string tooLong(65, '7');
  struct Case {
    const char* name;
    Sender sender;
    std::string reply;
    const char* alert;    // the alert's message key; "" for none
    const char* toast;    // the toast's text key; "" for none
    double toastSeconds;  // how long it stands; 0 without one
    bool polls;           // "GetResponse" asks for the reply text as the command id
  };
  const Case cases[] = {
      // An empty reply has the integer value 0: the text is the command id.
      {"catalogue, empty", Sender::Catalogue, "", "", "", 0, true},
      {"catalogue, -6", Sender::Catalogue, "-6", "command_save", "", 0, false},
      {"catalogue, -2", Sender::Catalogue, "-2", "device_offline", "", 0, false},
      {"catalogue, 64 characters", Sender::Catalogue, longest, "", "", 0, true},
      // No platform issues an id that long: the send failed.
      {"catalogue, 65 characters", Sender::Catalogue, tooLong, "command_send_failed", "", 0, false},
      {"shutdown, empty", Sender::Shutdown, "", "commandsending", "", 0, false},
      {"shutdown, -6", Sender::Shutdown, "-6", "commandsending", "", 0, false},
      {"shutdown, -5", Sender::Shutdown, "-5", "command_save", "", 0, false},
      {"shutdown, 65 characters", Sender::Shutdown, tooLong, "command_send_failed", "", 0, false},
      {"history, empty", Sender::History, "", "", "", 0, true},
      {"history, -6", Sender::History, "-6", "", "", 0, true},
      {"history, -5", Sender::History, "-5", "", "commandsave", 5.0, false},
      {"history, 65 characters", Sender::History, tooLong, "", "command_send_failed", 5.0, false},
      {"time zone, empty", Sender::TimeZone, "", "", "commandsending", 5.0, true},
      {"time zone, -5", Sender::TimeZone, "-5", "commandsave", "", 0, false},
      {"time zone, 65 characters", Sender::TimeZone, tooLong, "command_send_failed", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int asked = peer_.requestsOf("GetResponse");
    send(c.sender, c.reply);
    EXPECT_EQ(alertMessage(), *c.alert ? text(c.alert) : "");
    EXPECT_EQ(toastText(), *c.toast ? text(c.toast) : "");
    const platform::Toast* toast = platform::Toast::current();
    EXPECT_EQ(toast ? toast->duration() : 0.0, c.toastSeconds);
    // The slowest poll asks after 5 s.
    run("wait 5");
    EXPECT_EQ(peer_.requestsOf("GetResponse") > asked, c.polls);
    if (c.polls) {
      EXPECT_EQ(peer_.lastParameters("GetResponse"),
                "<CommandID>" + c.reply + "</CommandID><TimeZones>8</TimeZones>");
    }
  }
}

}  // namespace
}  // namespace tracker::test
