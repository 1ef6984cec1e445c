// The home screen's status reply read against a loopback peer: the status line rule, the
// capability flags, the alarm button, and replies that are empty, failed or of unexpected types.

#include "platform/foundation/run_loop.h"
#include "signin/home_fixture.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

// Each test owns one LoopbackPeer held by value. A reply is queued on it with answer before the
// request that should take it is sent, and requests() later returns what the screen actually sent.
class HomeStatusTest : public HomeTest {
 protected:
  // The client signed in by user name with "Car A" selected, talking to the peer; the first
  // status request has been answered with `firstReply`.
  void signInOnPeer(const std::string& firstReply = R"({"state":0,"status":"1"})") {
    start();
    // The reply is queued before signIn because signing in brings up Home, and Home's first status
    // request takes this reply. That request is why three requests are counted after two
    // answerOnce calls in RequestCarriesDeviceTimeZoneFilterAndLanguage.
    peer_.answer(soapReply("GetDeviceStatus", firstReply));
    signIn({.selected = 7, .selectedName = "Car A", .serverUrl = peer_.url("/service")});
    // "wait 1" lets the run loop deliver the first reply before a test reads the screen or queues
    // another answer.
    run("wait 1");
  }
  // One more status request, answered with `reply` (the raw text of the result element).
  void answerOnce(const std::string& reply) {
    peer_.answer(soapReply("GetDeviceStatus", reply));
    // loadData is called directly rather than waiting for the home timer, so each answerOnce adds
    // exactly one request and one reply.
    home()->loadData();
    run("wait 1");
  }
  LoopbackPeer peer_;
};

// A case with an empty expectation means the field must still read "before", the marker written at
// the top of each loop turn. That is how "unchanged" is told apart from a value the reply wrote.
struct ReplyCase {
  const char* name;
  std::string reply;
  std::string title;        // "" : unchanged
  std::string sendCommand;  // "" : unchanged
  std::string alarm;        // "" : unchanged, "(hidden)" hidden, else the shown title
  // When this is non-empty, at least one "home: status reply dropped" line must follow the reply
  // and each must contain it. When it is empty, no such line may appear.
  std::string logged;       // a fragment of the log line, or ""
};

TEST_F(HomeStatusTest, ReplyUpdatesTitleFlagsAndAlarmOrIsDroppedAsARule) {
  // The title is the device name and a space, then a label for codes 1 to 4 or a missing or null
  // status, then the first text after a dash: "2-first-second" gives "Car A Stationary first". An
  // unlisted code such as 7 gives only its text, and -1 gives nothing after "Car A ". Failed
  // states, non-JSON and empty replies change nothing without logging. A field of the wrong JSON
  // type is dropped on its own and logged, while the other fields still apply ("flags a list"
  // still sets the title).
  const ReplyCase cases[] = {
      {"code alone", R"({"state":0,"status":"1","sendCommand":"1-0-1-0","warnTxt":""})",
       "Car A Moving ", "1-0-1-0", "(hidden)", ""},
      {"code and two texts", R"({"state":0,"status":"2-first-second","sendCommand":"0-0-0-0"})",
       "Car A Stationary first", "0-0-0-0", "(hidden)", ""},
      {"other code", R"({"state":0,"status":"7-Parked","sendCommand":"1"})", "Car A Parked", "1",
       "(hidden)", ""},
      {"negative code", R"({"state":0,"status":"-1","sendCommand":"1"})", "Car A ", "1", "(hidden)",
       ""},
      {"number status", R"({"state":"0","status":4,"sendCommand":"1"})", "Car A Overdue ", "1",
       "(hidden)", ""},
      {"no status, no flags", R"({"state":0})", "Car A Not enabled ", "(absent)", "(hidden)", ""},
      {"alarm",
       R"({"state":0,"status":"3","sendCommand":"x","warnTxt":"Overspeed",)"
       R"("warnTime":"2026/12/14 16:00:00"})",
       "Car A Offline ", "x", "2026/12/14 16:00:00 Overspeed", ""},
      {"failed", R"({"state":1,"status":"1","sendCommand":"y","warnTxt":"SOS"})", "", "", "", ""},
      {"nothing found", R"({"state":2002})", "", "", "", ""},
      {"not JSON", "Server busy", "", "", "", ""},
      {"empty", "", "", "", "", ""},
      {"a list", "[1,2]", "", "", "", "the reply is an array"},
      {"state of another type", R"({"state":{},"status":"1"})", "", "", "",
       "\"state\" is an object"},
      {"no state", R"({"status":"1","sendCommand":"y","warnTxt":"SOS"})", "", "", "",
       "\"state\" is absent"},
      {"state null", R"({"state":null,"status":"1"})", "", "", "", "\"state\" is absent"},
      {"status an object", R"({"state":0,"status":{"code":1},"sendCommand":"z"})", "", "", "",
       "\"status\" is an object"},
      {"status null", R"({"state":0,"status":null,"sendCommand":"z"})", "Car A Not enabled ", "z",
       "(hidden)", ""},
      {"flags a list", R"({"state":0,"status":"1","sendCommand":[1,2],"warnTxt":"SOS"})",
       "Car A Moving ", "", "", "\"sendCommand\" is an array"},
      {"alarm an object", R"({"state":0,"status":"2","sendCommand":"q","warnTxt":{"t":1}})",
       "Car A Stationary ", "q", "", "\"warnTxt\" is an object"},
  };
  // The sign-in happens once for all cases, so every case runs on this same HomeViewController.
  signInOnPeer();
  HomeViewController* screen = home();
  ASSERT_NE(screen, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen->titleLabel()->setText("before");
    prefs::writeText(keys::kSendCommand, "before");
    screen->uiButton_Alarm()->setTitle("before");
    // The alarm is shown before each reply so that a reply which hides it can be seen.
    screen->uiButton_Alarm()->setHidden(false);
    h().log();
    // The log length is taken before the reply so that only lines written during this case are
    // scanned below.
    size_t logLines = h().log().lines().size();
    answerOnce(c.reply);

    EXPECT_EQ(screen->titleLabel()->text(), c.title.empty() ? "before" : c.title);
    EXPECT_EQ(h().defaults("sendCommand"), c.sendCommand.empty() ? "before" : c.sendCommand);
    if (c.alarm == "(hidden)") {
      EXPECT_TRUE(screen->uiButton_Alarm()->isHidden());
    } else {
      EXPECT_FALSE(screen->uiButton_Alarm()->isHidden());
      EXPECT_EQ(screen->uiButton_Alarm()->titleForState(platform::ControlState::Normal),
                c.alarm.empty() ? "before" : c.alarm);
    }
    bool found = false;
    for (size_t i = logLines; i < h().log().lines().size(); ++i) {
      const std::string& line = h().log().lines()[i];
      // rfind at position 0 is a prefix test. found keeps the result for the last matching line,
      // and each matching line must contain the fragment.
      if (line.rfind("home: status reply dropped", 0) == 0) {
        found = !c.logged.empty() && line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << line;
      }
    }
    // A case without a fragment fails if any drop line appeared. A case with one fails if none
    // appeared.
    EXPECT_EQ(found, !c.logged.empty());
  }
}

TEST_F(HomeStatusTest, AlarmTextSetsTheSmallTitleFontAndALaterReplyWithoutOneKeepsIt) {
  signInOnPeer(R"({"state":0,"status":"1","warnTxt":"SOS","warnTime":"16:00"})");
  HomeViewController* screen = home();
  EXPECT_EQ(screen->titleLabel()->font(), platform::Font::boldSystem(13));
  // The alarm button's title is warnTime, a space, then warnTxt.
  EXPECT_TRUE(h().dumpContains("Button uiButton_Alarm  title \"16:00 SOS\"")) << h().dump();
  // An empty warnTxt hides the alarm button but leaves the title font as the alarm set it.
  answerOnce(R"({"state":0,"status":"2","warnTxt":""})");
  EXPECT_TRUE(screen->uiButton_Alarm()->isHidden());
  EXPECT_EQ(screen->titleLabel()->font(), platform::Font::boldSystem(13));
}

TEST_F(HomeStatusTest, RequestCarriesDeviceTimeZoneFilterAndLanguage) {
  signInOnPeer();
  // FilterWarn in the first request is "1011", taken from the sign-in. An empty alarmset gives
  // "0000", and so does a removed one.
  prefs::writeText(keys::kAlarmset, "");
  answerOnce(R"({"state":0})");
  prefs::removeText(keys::kAlarmset);
  answerOnce(R"({"state":0})");
  auto requests = peer_.requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) EXPECT_EQ(requestName(r), "GetDeviceStatus");
  const char* first =
      "<DeviceID>7</DeviceID><TimeZones>8</TimeZones><FilterWarn>1011</FilterWarn>"
      "<Language>en</Language>";
  const char* none =
      "<DeviceID>7</DeviceID><TimeZones>8</TimeZones><FilterWarn>0000</FilterWarn>"
      "<Language>en</Language>";
  EXPECT_EQ(parametersOf(requests[0]), first);
  EXPECT_EQ(parametersOf(requests[1]), none);
  EXPECT_EQ(parametersOf(requests[2]), none);
}

TEST_F(HomeStatusTest, ReplyHidesTheBusyIndicatorAndAnErrorChangesNothingElse) {
  signInOnPeer();
  HomeViewController* screen = home();
  LoadingView::sharedInstance().show();
  answerOnce(R"({"state":0,"status":"3"})");
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  EXPECT_EQ(screen->titleLabel()->text(), "Car A Offline ");

  // A connection closed without a reply: the indicator goes, the rest stays, the timer runs on.
  LoadingView::sharedInstance().show();
  // The busy indicator is shown again so the check below proves the error path hides it too.
  peer_.answer("");
  screen->loadData();
  run("wait 1");
  EXPECT_TRUE(h().logContains("service: GetDeviceStatus: The Connection is Error"));
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  EXPECT_EQ(screen->titleLabel()->text(), "Car A Offline ");
  ASSERT_TRUE(screen->timer());
  EXPECT_TRUE(screen->timer()->isValid());
}

TEST_F(HomeStatusTest, AReplyAfterHomeWentAwayStillUpdatesTitleAndFlags) {
  signInOnPeer();
  // The reply is held until release(), so the switch to tab 1 happens while the request is still
  // in flight.
  peer_.answerWhenReleased(
      soapReply("GetDeviceStatus", R"({"state":0,"status":"3","sendCommand":"late"})"));
  home()->loadData();
  run("tab 1");
  peer_.release();
  run("wait 1");
  EXPECT_EQ(home()->titleLabel()->text(), "Car A Offline ");
  EXPECT_EQ(h().defaults("sendCommand"), "late");
}

}  // namespace
}  // namespace tracker::test
