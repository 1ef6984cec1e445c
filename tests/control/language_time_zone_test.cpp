// The language and time-zone command: the fields from "lz", the "LZ" parameter as typed, and the
// command poll every 2 s with its alerts, against a scripted platform.

#include <string>

#include "control/command_screens_fixture.h"
#include "control/command_send_time_zone_view_controller.h"

namespace tracker::test {
namespace {

// Opens the language and time-zone screen with the capability flags "1-1-1-1-0" and controls what
// "lz" holds before the screen loads.
class LanguageTimeZoneTest : public CommandScreenTest {
 protected:
  // Opens the screen with "lz" stored as `lz` (absent when null).
  void openWith(const char* lz) {
    // `prepare` runs before the screen is made, so the stored "lz" is what the screen reads on
    // load.
    open("CommandSendTimeZoneViewController", "1-1-1-1-0", {}, [lz] {
      if (lz) {
        prefs::writeText(keys::kLz, lz);
      } else {
        prefs::removeText(keys::kLz);
      }
    });
  }
  CommandSendTimeZoneViewController* tz() { return screen<CommandSendTimeZoneViewController>(); }
  // Returns "(none)" when no text field has that outlet name.
  std::string field(const char* outlet) {
    auto* f = dynamic_cast<platform::TextField*>(fieldNamed(outlet));
    return f ? f->text() : "(none)";
  }
  // Depth-first search with an explicit stack over the screen's view tree; returns the first view
  // whose outlet name matches.
  platform::View* fieldNamed(const char* outlet) {
    std::vector<platform::View*> todo{tz()->view().get()};
    while (!todo.empty()) {
      platform::View* v = todo.back();
      todo.pop_back();
      if (v->outletName() == outlet) return v;
      for (const auto& sub : v->subviews()) todo.push_back(sub.get());
    }
    return nullptr;
  }
};

TEST_F(LanguageTimeZoneTest, FieldsStartFromTheStoredLanguageAndZoneAndSendAsTyped) {
  struct Case {
    const char* lz;         // stored; null: none
    const char* language;   // key of the language shown
    const char* zone;       // zone shown
    const char* script;     // what the user does before sending
    const char* parameter;  // "Paramter" sent
  };
  // With nothing stored, the screen shows Chinese and zone 8 and sends "1,8", so 1 is Chinese and
  // 0 English. Choosing picker row 1 and typing 9 gives "1,9". An emptied zone sends "1," as
  // typed, with no default filled in.
  const Case cases[] = {
      {nullptr, "language_cn", "8", "", "1,8"},
      {"0,-5", "language_en", "-5", "", "0,-5"},
      {"0,-5", "language_en", "-5",
       "tap uiTextField_Type\nalert-row 1\ntype uiTextField_TimeZone 9\n", "1,9"},
      {"1,8", "language_cn", "8", "type uiTextField_TimeZone\n", "1,"},
      // A third part is not the zone's.
      {"0,3,x", "language_en", "3", "", "0,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lz ? c.lz : "(none)");
    openWith(c.lz);
    ASSERT_NE(tz(), nullptr) << h().dump();
    EXPECT_EQ(field("uiTextField_Type"), text(c.language));
    EXPECT_EQ(field("uiTextField_TimeZone"), c.zone);
    const int before = peer_.requestsOf("SendCommandByAPP");
    // "-2" is a refusal, not a command id: it raises the offline alert and starts no poll.
    peer_.answer(soapReply("SendCommandByAPP", "-2"));
    run(std::string(c.script) + "tap uiButton_Send\nwait 0.5");
    ASSERT_EQ(peer_.requestsOf("SendCommandByAPP"), before + 1);
    EXPECT_EQ(peer_.sentParameters("SendCommandByAPP").back(),
              commandParameters("LZ", c.parameter));
    EXPECT_EQ(alertMessage(), text("device_offline"));
    // Dismisses the alert so the next case opens cleanly.
    run("alert 0");
  }
}

TEST_F(LanguageTimeZoneTest, CancellingThePickerKeepsTheLanguage) {
  openWith("0,2");
  run("tap uiTextField_Type\nalert 0");
  EXPECT_EQ(field("uiTextField_Type"), text("language_en"));
  // Cancelling the picker keeps the stored type, 0 for English.
  EXPECT_EQ(tz()->setType(), 0);
}

TEST_F(LanguageTimeZoneTest, AnAcceptedCommandIsPolledEveryTwoSecondsWithAlerts) {
  struct Case {
    const char* name;
    std::vector<std::string> pollReplies;
    double waitAfter;  // seconds after the send until the outcome
    const char* key;
  };
  // Polls tick 2 s after the send. An answer or error comes at the first tick and is checked at
  // 2.5 s; three unanswered replies run to the third tick at 6 s, checked at 6.5 s.
  const Case cases[] = {
      {"answered", {R"({"state":0,"isResponse":1})"}, 2.5, "commandsendsuccess"},
      {"three unanswered",
       {R"({"state":0,"isResponse":0})", R"({"state":0,"isResponse":0})",
        R"({"state":0,"isResponse":0})"},
       6.5,
       "commandsendtimeout"},
      {"platform error", {R"({"state":2002})"}, 2.5, "getdataerror"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openWith(nullptr);
    peer_.answer(soapReply("SendCommandByAPP", "-6"));
    for (const auto& r : c.pollReplies) peer_.answer(soapReply("GetResponse", r));
    run("tap uiButton_Send\nwait 0.2");
    // -6 is a command id here: the toast, then the poll.
    EXPECT_EQ(toastText(), text("commandsending"));
    ASSERT_TRUE(tz()->poll()->isRunning());
    EXPECT_EQ(tz()->poll()->commandId(), "-6");
    run("wait " + std::to_string(c.waitAfter));
    EXPECT_EQ(alertMessage(), text(c.key));
    EXPECT_FALSE(tz()->poll()->isRunning());
    run("alert 0");
  }
}

TEST_F(LanguageTimeZoneTest, RefusalsAndTransportFailuresAreAlerts) {
  // Each refusal code has its own alert; an empty peer reply is a transport failure and shows the
  // internet-error alert. None of them start the poll.
  const std::pair<const char*, const char*> cases[] = {{"-5", "commandsave"},
                                                       {"-4", "command_invalid"},
                                                       {"-3", "command_send_failed"},
                                                       {"-1", "device_notexist"},
                                                       {"", "waring_internet_error"}};
  for (const auto& [reply, key] : cases) {
    SCOPED_TRACE(key);
    openWith(nullptr);
    peer_.answer(*reply ? soapReply("SendCommandByAPP", reply) : std::string());
    run("tap uiButton_Send\nwait 0.5");
    EXPECT_EQ(alertMessage(), text(key));
    EXPECT_FALSE(tz()->poll()->isRunning());
  }
}

}  // namespace
}  // namespace tracker::test
