// The OBD screen's trips of a day: the day picker, the trip list, and the replay handed to the
// playback screen of the current map back-end.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "control/obd_fixture.h"
#include "store/config.h"
#include "widgets/picker_alert_view.h"

namespace tracker::test {
namespace {

// Two trips in the shape the trip list reads: state 0 plus an arr of objects with startTime and
// endTime strings.
constexpr const char* kTwoTrips =
    R"({"state":0,"arr":[{"startTime":"2026/12/14 08:10","endTime":"2026/12/14 08:40"},)"
    R"({"startTime":"2026/12/14 09:05","endTime":"2026/12/14 09:30"}]})";
// Three history points. Only the first carries time, speed and stop fields; the other two have
// just lat and lng.
constexpr const char* kThreePoints =
    R"({"state":0,"devices":[{"lat":"22.5","lng":"114.0","pt":"2026/12/14 09:05","s":"30",)"
    R"("c":"90","stop":"0","stm":"0","g":"1"},{"lat":"22.51","lng":"114.01"},)"
    R"({"lat":"22.52","lng":"114.02"}]})";

// Asks the table's data source for the cell at section 0 and the given row, and joins its start
// and end labels with "|". The bracketed strings make a missing source or a non-trip cell show up
// in the assertion instead of crashing.
std::string cellTexts(platform::TableView& table, int row) {
  auto* source = table.dataSource();
  if (!source) return "(no data source)";
  auto cell = std::dynamic_pointer_cast<DeviceOBDTableViewCell>(
      source->cellForRow(table, platform::IndexPath{0, row}));
  if (!cell) return "(no cell)";
  return cell->uiLabel_Start->text() + "|" + cell->uiLabel_End->text();
}

// 2026-12-14 15:42 in Shanghai (07:42 UTC).
constexpr double kAfternoon = 1797235200.0 - 18 * 60;

// The manual clock and the Shanghai zone fix "now". GetTrip is asked for the shown day combined
// with the present time of day and the zone offset 8.
TEST_F(ObdTest, AskedForYesterdayInTheAfternoonWithThePresentTimeOfDay) {
  shell::SessionSetup setup;
  setup.timeZone = "Asia/Shanghai";
  setup.clock = std::make_shared<platform::ManualClock>(kAfternoon);
  service_->replyAlways("GetTrip", kTwoTrips);
  // open's first argument is the map type, as in the replay test; setup carries the zone and the
  // clock into the session.
  open(2, setup);
  DeviceOBDViewController* s = obd();
  ASSERT_NE(s, nullptr) << h().dump();
  EXPECT_EQ(s->strDay(), "2026/12/14");
  EXPECT_EQ(s->uiButton_Date()->titleForState(platform::ControlState::Normal), "2026/12/14");
  EXPECT_EQ(service_->lastParameters("GetTrip"),
            "<DeviceID>103</DeviceID><Time>2026/12/14 15:42</Time><TimeZones>8</TimeZones>");

  // The picker starts at the shown day; cancel changes nothing.
  run("tap uiButton_Date");
  // The date button raises a picker alert in date-only mode, preset to the shown day.
  auto* picker = dynamic_cast<PickerAlertView*>(platform::Application::shared().topAlert());
  ASSERT_NE(picker, nullptr) << h().dump();
  EXPECT_EQ(picker->datePicker->mode(), platform::DatePickerMode::Date);
  EXPECT_EQ(picker->datePicker->shownText(), "2026/12/14");
  // Alert button 0 cancels, so no second GetTrip is sent and the day is unchanged.
  run("pick 2026/12/13 00:00\nalert 0");
  settle();
  EXPECT_EQ(service_->requestsOf("GetTrip"), 1);
  EXPECT_EQ(s->strDay(), "2026/12/14");

  // Five minutes later, yesterday is confirmed.
  run("wait 300\ntap uiButton_Date\npick 2026/12/13 00:00\nalert 1");
  settle();
  EXPECT_EQ(service_->requestsOf("GetTrip"), 2);
  EXPECT_EQ(service_->lastParameters("GetTrip"),
            "<DeviceID>103</DeviceID><Time>2026/12/13 15:47</Time><TimeZones>8</TimeZones>");
  EXPECT_EQ(s->strDay(), "2026/12/13");
  EXPECT_EQ(s->uiButton_Date()->titleForState(platform::ControlState::Normal), "2026/12/13");
}

// Two trips give two rows. Each case below first reloads the two trips and then loads its own
// reply, so every case starts from a known list.
TEST_F(ObdTest, TripRowsAndTheSingleInertNoResultRow) {
  service_->replyAlways("GetTrip", kTwoTrips);
  open();
  DeviceOBDViewController* s = obd();
  ASSERT_NE(s, nullptr);
  platform::TableView& table = *s->uiTableView();
  ASSERT_EQ(s->numberOfRows(table, 0), 2);
  EXPECT_EQ(cellTexts(table, 0), "2026/12/14 08:10|2026/12/14 08:40");
  EXPECT_EQ(cellTexts(table, 1), "2026/12/14 09:05|2026/12/14 09:30");

  struct Case {
    const char* name;
    const char* reply;
    int rows;
    std::string firstRow;  // "" when there is none
  };
  // Failure states, 2002 and a non-list arr all become one "No results." row with an empty end
  // label, while an empty list gives no row at all. A trip whose times have the wrong type shows
  // empty text.
  const Case cases[] = {
      {"nothing found", R"({"state":2002})", 1, "No results.|"},
      {"a failure", R"({"state":1,"arr":[{"startTime":"a","endTime":"b"}]})", 1, "No results.|"},
      {"trips that are not a list", R"({"state":0,"arr":{"startTime":"a"}})", 1, "No results.|"},
      {"no trips", R"({"state":0,"arr":[]})", 0, ""},
      // An entry that is not an object is no trip: it is dropped.
      {"times of the wrong kind", R"({"state":0,"arr":[{"startTime":[1]},7]})", 1, "|"},
  };
  for (const Case& c : cases) {
    service_->replyAlways("GetTrip", kTwoTrips);
    s->loadTravel();
    settle();
    service_->replyAlways("GetTrip", c.reply);
    s->loadTravel();
    settle();
    // ASSERT stops at the first case with the wrong count, because reading its cells would mean
    // nothing.
    ASSERT_EQ(s->numberOfRows(table, 0), c.rows) << c.name;
    if (c.rows > 0) {
      EXPECT_EQ(cellTexts(table, 0), c.firstRow) << c.name;
    }
  }

  // A reply that is not JSON leaves the list as it was (the one trip of the last case).
  service_->replyAlways("GetTrip", "<html>");
  // The last case left one trip, and text that is not JSON must keep it.
  s->loadTravel();
  settle();
  EXPECT_EQ(s->numberOfRows(table, 0), 1);

  // The "no_result" row does nothing when tapped.
  service_->replyAlways("GetTrip", R"({"state":2002})");
  s->loadTravel();
  settle();
  EXPECT_TRUE(h().dumpContains("No results.")) << h().dump();
  // Tapping the no-result row must send no history request, push no screen and raise no alert.
  run("row uiTableView 0");
  settle();
  EXPECT_EQ(service_->requestsOf("GetDevicesHistory"), 0);
  EXPECT_EQ(top(), s);
  EXPECT_EQ(platform::Application::shared().topAlert(), nullptr);
}

// Map type 1 asks for history with Google and opens DeviceHistoryShowIOSViewController. Map types
// 2 and 0 both ask with Baidu and open DeviceHistoryShowViewController.
TEST_F(ObdTest, ReplayAsksByMapTypeHandsThePointsOverAndOpensThatPlayback) {
  struct Case {
    int mapType;
    const char* mapParameter;
    const char* scene;
  };
  const Case cases[] = {
      {1, "Google", "DeviceHistoryShowIOSViewController"},
      {2, "Baidu", "DeviceHistoryShowViewController"},
      {0, "Baidu", "DeviceHistoryShowViewController"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapType);
    // Each case clears the handed-over points and starts a fresh service and transport, so points
    // or requests from the previous map type cannot satisfy this case.
    Config::sharedInstance().setListHistory(nullptr);
    service_ = newService();
    transport_.reset();
    service_->replyAlways("GetTrip", kTwoTrips);
    service_->replyAlways("GetDevicesHistory", kThreePoints);
    open(c.mapType);
    ASSERT_NE(obd(), nullptr);
    // Row 1 is the second trip, so its start and end times go into the request, along with zone 8,
    // ShowLBS 1 and a limit of 10000 points.
    run("row uiTableView 1");
    settle();
    EXPECT_EQ(service_->lastParameters("GetDevicesHistory"),
              std::string("<DeviceID>103</DeviceID><StartTime>2026/12/14 09:05</StartTime>"
                          "<EndTime>2026/12/14 09:30</EndTime><TimeZones>8</TimeZones><MapType>") +
                  c.mapParameter +
                  "</MapType><ShowLBS>1</ShowLBS><SelectCount>10000</SelectCount>");
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->sceneId(), c.scene);
    // The playback is pushed onto the OBD screen's own stack, which then holds two controllers.
    EXPECT_EQ(obdStack()->viewControllers().size(), 2u);
    // The points reach the playback through Config's shared listHistory, not as an argument. All
    // three are kept in reply order, and lng is read as a float.
    const auto& handed = Config::sharedInstance().listHistory();
    ASSERT_TRUE(handed);
    ASSERT_EQ(handed->size(), 3u);
    EXPECT_EQ((*handed)[0].time(), "2026/12/14 09:05");
    EXPECT_EQ((*handed)[2].lng, 114.02f);
    transport_.reset();
  }
}

// Status 2002, an empty list and a non-list devices value raise a titleless "No results." alert
// with a single OK button. A failure state, a missing state or non-JSON text raise nothing. In
// every case the OBD screen stays on top.
TEST_F(ObdTest, ReplayWithoutPointsSaysSoAndOtherFailuresAreSilent) {
  struct Case {
    const char* name;
    const char* reply;
    bool alert;
  };
  const Case cases[] = {
      {"nothing found", R"({"state":2002})", true},
      {"no points", R"({"state":0,"devices":[]})", true},
      {"points that are not a list", R"({"state":0,"devices":"x"})", true},
      {"a failure", R"({"state":1,"devices":[{"lat":"1"}]})", false},
      {"no state", R"({"devices":[{"lat":"1"}]})", false},
      {"not JSON", "oops", false},
  };
  service_->replyAlways("GetTrip", kTwoTrips);
  open();
  DeviceOBDViewController* s = obd();
  ASSERT_NE(s, nullptr);
  for (const Case& c : cases) {
    service_->replyAlways("GetDevicesHistory", c.reply);
    run("row uiTableView 0");
    settle();
    platform::AlertView* alert = platform::Application::shared().topAlert();
    EXPECT_EQ(top(), s) << c.name;
    if (!c.alert) {
      EXPECT_EQ(alert, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(alert, nullptr) << c.name;
    EXPECT_EQ(alert->title(), "") << c.name;
    EXPECT_EQ(alert->message(), "No results.") << c.name;
    ASSERT_EQ(alert->numberOfButtons(), 1) << c.name;
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK") << c.name;
    // Dismissing the alert keeps the next case from finding this one as the top alert.
    run("alert 0");
  }
}

// Each category button stores its index as text under "viewType" in the defaults and pushes a
// DeviceOBDCheckViewController; back must return to the OBD screen.
TEST_F(ObdTest, CategoryTransitionsStoreTheReadingCategory) {
  open();
  ASSERT_NE(obd(), nullptr);
  struct Case {
    const char* button;
    const char* viewType;
  };
  // The general control stores its own category too, whatever was stored last.
  const Case cases[] = {
      {"General", "0"}, {"Fuel", "1"}, {"Mileage", "2"}, {"Driving", "3"}, {"General", "0"}};
  for (const Case& c : cases) {
    run(std::string("tap \"") + c.button + "\"");
    settle();
    EXPECT_EQ(h().defaults("viewType"), c.viewType) << c.button;
    ASSERT_NE(dynamic_cast<DeviceOBDCheckViewController*>(top()), nullptr) << c.button;
    run("back");
    settle();
    EXPECT_EQ(top(), obd()) << c.button;
  }
  // The back button dismisses the OBD screen.
  run("back");
  settle();
  // A null obdStack() shows the whole navigation stack went away, not just one screen.
  EXPECT_EQ(obdStack(), nullptr);
}

}  // namespace
}  // namespace tracker::test
