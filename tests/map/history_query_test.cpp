// The history query against a scripted platform: the ranges in the phone's calendar, the span
// checks, the request as sent, the replies and the playback each map back-end opens.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "history_support.h"
#include "map/device_history_show_ios_view_controller.h"
#include "map/device_history_show_view_controller.h"
#include "map/device_history_view_controller.h"
#include "platform/foundation/dates.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "signin/home_fixture.h"
#include "support/service_peer.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

using platform::ControlState;

// 2026-12-14 10:30:00 UTC.
constexpr double kHalfPastTen = kDemoNow + 2.5 * 3600;

class HistoryQueryTest : public HomeTest {
 protected:
  // Signs in against the peer (the clock at `wall` in `zone`) and opens the query from the
  // home menu's "History" button.
  void open(int mapType = 2, double wall = kHalfPastTen, const std::string& zone = "UTC") {
    shell::SessionSetup setup;
    setup.timeZone = zone;
    setup.clock = std::make_shared<platform::ManualClock>(wall);
    start(setup);
    signInAt(peer_, {.mapType = mapType});
    run("wait 0.5");
    run("tap uiButton_History");
    ASSERT_NE(query(), nullptr) << h().dump();
  }
  platform::NavigationController* stack() {
    auto* tabs = mainTabBar();
    return tabs ? dynamic_cast<platform::NavigationController*>(tabs->presentedViewController())
                : nullptr;
  }
  DeviceHistoryViewController* query() {
    auto* nav = stack();
    return nav && !nav->viewControllers().empty()
               ? dynamic_cast<DeviceHistoryViewController*>(nav->viewControllers().front().get())
               : nullptr;
  }
  std::string title(const char* outlet) {
    auto* b = outletIn<platform::Button>(*query()->view(), outlet);
    return b ? b->titleForState(ControlState::Normal) : "(none)";
  }
  // Sets a time through its picker: the select button, the picker's date, "confirm".
  void pickTime(const char* selectButton, const std::string& when) {
    run(std::string("tap ") + selectButton);
    run("pick " + when);
    run("alert 1");
  }
  // Searches with `reply` waiting at the peer.
  void searchWith(const std::string& reply) {
    peer_.answer(soapReply("GetDevicesHistory", reply));
    run("tap uiButton_Search");
    EXPECT_NE(LoadingView::sharedInstance().waittingAlert(), nullptr);
    run("wait 0.5");
    EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  }
  std::string alertOf(const std::string& key) {
    std::string quoted = "\"";
    quoted += platform::localizedString(key);
    quoted += '"';
    return quoted;
  }

  ServicePeer peer_;
};

// Today is ticked when the form opens: the span runs from that day's midnight to the clock's now,
// and all four time controls stay disabled until Custom is chosen.
TEST_F(HistoryQueryTest, TodayAndYesterdayAreCutAtMidnightAndLockTheTimes) {
  open();
  // Today is ticked at first: midnight to now.
  EXPECT_EQ(title("uiButton_Start"), "2026/12/14 00:00");
  EXPECT_EQ(title("uiButton_End"), "2026/12/14 10:30");
  for (const char* locked :
       {"uiButton_Start", "uiButton_End", "uiButton_Start_Select", "uiButton_End_Select"})
    EXPECT_FALSE(outletIn<platform::Control>(*query()->view(), locked)->isEnabled()) << locked;
  // Yesterday spans the whole previous day, from 00:00 to 23:59.
  run("tap uiButton_Yestoday");
  EXPECT_EQ(title("uiButton_Start"), "2026/12/13 00:00");
  EXPECT_EQ(title("uiButton_End"), "2026/12/13 23:59");
  // Custom unlocks the times and keeps what they showed.
  run("tap uiButton_Customer");
  EXPECT_EQ(title("uiButton_Start"), "2026/12/13 00:00");
  EXPECT_TRUE(outletIn<platform::Control>(*query()->view(), "uiButton_Start")->isEnabled());
  pickTime("uiButton_Start_Select", "2026/12/13 06:15");
  EXPECT_EQ(title("uiButton_Start"), "2026/12/13 06:15");
  // Cancel keeps the time.
  run("tap uiButton_End_Select");
  run("pick 2026/12/13 09:00");
  // The picker's first alert button cancels: the end keeps the 23:59 that Yesterday set, not the
  // 09:00 just picked.
  run("alert 0");
  EXPECT_EQ(title("uiButton_End"), "2026/12/13 23:59");
}

TEST_F(HistoryQueryTest, YesterdayAfterAClockChangeStartsADayOfSecondsBeforeMidnight) {
  // 2026-10-26 10:30 in Berlin (09:30 UTC), the day after summer time ended: yesterday had 25
  // hours, so 86400 s before midnight is 01:00 of it.
  open(2, 1793007000.0, "Europe/Berlin");
  // Today still starts at 00:00, because the clock change fell on the day before.
  EXPECT_EQ(title("uiButton_Start"), "2026/10/26 00:00");
  EXPECT_EQ(title("uiButton_End"), "2026/10/26 10:30");
  run("tap uiButton_Yestoday");
  EXPECT_EQ(title("uiButton_Start"), "2026/10/25 01:00");
  EXPECT_EQ(title("uiButton_End"), "2026/10/25 23:59");
}

// On a day whose clocks skip 00:00, today and yesterday are cut at the day's first instant, and
// both are searched.
TEST_F(HistoryQueryTest, ADayWithoutMidnightStartsAtItsFirstInstant) {
  // Each case is one zone, with the titles the form must show for today and for yesterday.
  struct Case {
    const char* zone;
    double wall;  // 16:00 of that day
    const char* todayStart;
    const char* today;
    const char* yesterdayStart;
    const char* yesterdayEnd;
  };
  const Case cases[] = {
      {"America/Havana", 1805054400, "2027/03/14 01:00", "2027/03/14 16:00", "2027/03/13 00:00",
       "2027/03/13 23:59"},
      {"Asia/Beirut", 1806238800, "2027/03/28 01:00", "2027/03/28 16:00", "2027/03/27 00:00",
       "2027/03/27 23:59"},
  };
  // Each case calls open() again, so it gets a fresh session with its own zone and clock.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    open(2, c.wall, c.zone);
    EXPECT_EQ(title("uiButton_Start"), c.todayStart);
    EXPECT_EQ(title("uiButton_End"), c.today);
    // A state 2002 reply shows the no_result alert and opens nothing, so the search completes
    // without a playback; the following "alert 0" dismisses that alert.
    searchWith(R"({"state":2002})");
    // Only the device and the two times are compared here; the other parameters are checked in
    // full in the custom-span test.
    EXPECT_THAT(
        peer_.lastParameters("GetDevicesHistory"),
        ::testing::StartsWith(std::string("<DeviceID>101</DeviceID><StartTime>") + c.todayStart +
                              "</StartTime><EndTime>" + c.today + "</EndTime>"));
    run("alert 0");
    run("tap uiButton_Yestoday");
    EXPECT_EQ(title("uiButton_Start"), c.yesterdayStart);
    EXPECT_EQ(title("uiButton_End"), c.yesterdayEnd);
    searchWith(R"({"state":2002})");
    EXPECT_THAT(peer_.lastParameters("GetDevicesHistory"),
                ::testing::StartsWith(std::string("<DeviceID>101</DeviceID><StartTime>") +
                                      c.yesterdayStart + "</StartTime><EndTime>" + c.yesterdayEnd +
                                      "</EndTime>"));
    run("alert 0");
  }
}

// The limit is shown by the cases: 08:00 to 08:00 of the next day is refused with waring_time,
// while 08:00 to 07:59 is sent; equal times are refused as start after end, so the start must be
// strictly earlier.
TEST_F(HistoryQueryTest, ACustomSpanOfAtMost2359IsSentWithItsParameters) {
  open();
  run("tap uiButton_Customer");
  struct Case {
    const char* start;
    const char* end;
    const char* message;  // nullptr: sent
  };
  const Case cases[] = {
      {"2016/05/01 08:00", "2016/05/02 08:00", "waring_time"},
      {"2016/05/01 08:00", "2016/05/01 08:00", "waring_start_time_is_after_end"},
      {"2016/05/01 09:00", "2016/05/01 08:00", "waring_start_time_is_after_end"},
      {"2016/05/01 08:00", "2016/05/02 07:59", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    pickTime("uiButton_Start_Select", c.start);
    pickTime("uiButton_End_Select", c.end);
    // Each case counts against its own baseline, because the peer keeps counting across the cases.
    const int before = peer_.requestsOf("GetDevicesHistory");
    // A refused span shows its alert without the busy indicator, and no request reaches the peer
    // even after the alert is dismissed and time passes.
    if (c.message) {
      run("tap uiButton_Search");
      EXPECT_TRUE(h().dumpContains(alertOf(c.message))) << h().dump();
      EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
      run("alert 0");
      run("wait 0.5");
      EXPECT_EQ(peer_.requestsOf("GetDevicesHistory"), before);
      // The picked times stay on the form, but the next case picks both of them again.
      continue;
    }
    searchWith(R"({"state":2002})");
    EXPECT_EQ(peer_.requestsOf("GetDevicesHistory"), before + 1);
    // Everything after the times is fixed for this session; open()'s default map type 2 is sent as
    // Baidu.
    EXPECT_EQ(peer_.lastParameters("GetDevicesHistory"),
              "<DeviceID>101</DeviceID><StartTime>2016/05/01 08:00</StartTime>"
              "<EndTime>2016/05/02 07:59</EndTime><TimeZones>8</TimeZones>"
              "<MapType>Baidu</MapType><ShowLBS>1</ShowLBS><SelectCount>10000</SelectCount>");
  }
}

TEST_F(HistoryQueryTest, TheLbsBoxStartsTickedAndOneTapClearsIt) {
  open();
  auto* box = outletIn<platform::Button>(*query()->view(), "uiButton_ShowLbs");
  ASSERT_NE(box, nullptr);
  // A tag of 1 marks the box as ticked, and it is drawn with checkbox_on.png.
  EXPECT_EQ(box->tag(), 1);
  EXPECT_TRUE(h().dumpContains("checkbox_on.png")) << h().dump();
  searchWith(R"({"state":2002})");
  // The state 2002 reply leaves a no_result alert, which must be dismissed before the next tap.
  run("alert 0");
  EXPECT_NE(peer_.lastParameters("GetDevicesHistory").find("<ShowLBS>1</ShowLBS>"),
            std::string::npos);
  run("tap uiButton_ShowLbs");
  EXPECT_EQ(box->tag(), 0);
  searchWith(R"({"state":2002})");
  run("alert 0");
  EXPECT_NE(peer_.lastParameters("GetDevicesHistory").find("<ShowLBS>0</ShowLBS>"),
            std::string::npos);
}

// Only the replies that get past parsing with a usable state show no_result: state 0 with no
// points in a list, and 2002 as a number or a string. State 1, an empty reply, text that is not
// JSON, a top-level array and a state in an array show nothing.
TEST_F(HistoryQueryTest, RepliesWithoutPointsShowNoResultOrNothing) {
  open();
  struct Case {
    const char* reply;
    bool noResult;
  };
  const Case cases[] = {
      {R"({"state":0,"devices":[]})", true},
      {R"({"state":2002})", true},
      {R"({"state":"2002"})", true},
      {R"({"state":1})", false},
      {R"({"state":0,"devices":{"lat":1}})", true},
      {"", false},
      {"not json", false},
      {R"([{"state":0}])", false},
      {R"({"state":[0],"devices":[{"lat":"1"}]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    searchWith(c.reply);
    EXPECT_EQ(h().dumpContains(alertOf("no_result")), c.noResult) << h().dump();
    // Dismiss the alert only when one was expected, so the next search starts from a bare form.
    if (c.noResult) run("alert 0");
    // Nothing opened, the form is as it was.
    EXPECT_EQ(stack()->viewControllers().size(), 1u);
    EXPECT_EQ(title("uiButton_Start"), "2026/12/14 00:00");
  }
  // A lost connection only hides the busy indicator.
  peer_.answer("");
  run("tap uiButton_Search");
  // The longer wait lets the failed exchange finish before the indicator is checked.
  run("wait 1");
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  EXPECT_EQ(stack()->viewControllers().size(), 1u);
}

// Map type 1 sends Google and opens the system-map playback; 2 and 0 both send Baidu and open the
// map-kit playback.
TEST_F(HistoryQueryTest, TheMapTypeChoosesTheServiceDatumAndThePlayback) {
  struct Case {
    int mapType;
    const char* wire;
    bool systemMap;
  };
  const Case cases[] = {{1, "Google", true}, {2, "Baidu", false}, {0, "Baidu", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapType);
    open(c.mapType);
    // Clearing the shared list first means the check below can only pass if this search filled it.
    Config::sharedInstance().setListHistory(nullptr);
    // Two points give a list of size 2, both in Config and in the query's own copy.
    searchWith(R"({"state":0,"devices":[{"lat":"22.5","lng":"114.1","pt":"2026/12/14 08:00:00"},)"
               R"({"lat":"22.51","lng":"114.11","pt":"2026/12/14 08:00:05"}]})");
    EXPECT_NE(peer_.lastParameters("GetDevicesHistory").find(std::string("<MapType>") + c.wire),
              std::string::npos);
    ASSERT_EQ(stack()->viewControllers().size(), 2u) << h().dump();
    auto* top = stack()->viewControllers().back().get();
    EXPECT_EQ(dynamic_cast<DeviceHistoryShowIOSViewController*>(top) != nullptr, c.systemMap);
    EXPECT_EQ(dynamic_cast<DeviceHistoryShowViewController*>(top) != nullptr, !c.systemMap);
    ASSERT_TRUE(Config::sharedInstance().listHistory());
    EXPECT_EQ(Config::sharedInstance().listHistory()->size(), 2u);
    EXPECT_EQ(query()->listHistory().size(), 2u);
    // Back to the query, and back home.
    run("back");
    EXPECT_EQ(stack()->viewControllers().size(), 1u);
    run("back");
    // After the second back nothing is presented over the tab bar, so stack() returns nullptr.
    EXPECT_EQ(stack(), nullptr);
  }
}

}  // namespace
}  // namespace tracker::test
