// The OBD screen's summary of today: what it asks, what it shows, and the score counting up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/obd_fixture.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker::test {
namespace {

// The full reply the summary tests share. State 0 marks success, and most distance and fuel values
// arrive as strings; todayDistance arrives as a number. pid names a fault code for the fault
// label.
constexpr const char* kSummary =
    R"({"state":0,"allDistance":"35210.4","todayDistance":12.5,"allOIL":"2981.6",)"
    R"("todayOil":"1.1","Oil100":"8.5","score":"85","pid":"P0301"})";

// Builds a reply with fixed values and the score spliced in raw, unescaped. Callers pass "85" for
// a JSON number or "\"100\"" for a JSON string, and must keep the result valid JSON themselves.
std::string summaryWithScore(const std::string& score) {
  return R"({"state":0,"allDistance":"1","todayDistance":"2","allOIL":"3","todayOil":"4",)"
         R"("Oil100":"5","score":)" +
         score + "}";
}

// What the score label shows after each 0.075 s step until the count-up stops (at most 40).
std::vector<std::string> countUp(DeviceOBDViewController& screen) {
  std::vector<std::string> shown;
  // countingUp() is checked before every step, so a screen that has already stopped yields an
  // empty vector instead of a stray reading.
  for (int i = 0; i < 40 && screen.countingUp(); ++i) {
    // A hair over one step, so the timer's own rounding never lets a step slip to the next.
    platform::RunLoop::main().runFor(DeviceOBDViewController::kScoreStepSeconds + 1e-5);
    // The label is read after each step, so the vector is what a user saw tick by tick, including
    // any repeated last value.
    shown.push_back(screen.uiLabel_Score()->text());
  }
  return shown;
}

// Opening the screen requests the summary with only the device id 103. The five value labels show
// the reply's text unchanged, the score string "85" is read as the integer 85, and a non-empty pid
// unhides the fault label with a "Current fault: " prefix.
TEST_F(ObdTest, AsksForTodayAndShowsTheSummaryAsSent) {
  service_->replyAlways("GetCarTodayOBD", kSummary);
  open();
  DeviceOBDViewController* s = obd();
  ASSERT_NE(s, nullptr) << h().dump();
  EXPECT_EQ(service_->lastParameters("GetCarTodayOBD"), "<DeviceID>103</DeviceID>");
  std::vector<std::string> values;
  for (const auto& label : s->values()) values.push_back(label->text());
  EXPECT_EQ(values, (std::vector<std::string>{"35210.4", "12.5", "2981.6", "1.1", "8.5"}));
  EXPECT_EQ(s->score(), 85);
  EXPECT_FALSE(s->uiLable_CurrentFault()->isHidden());
  EXPECT_EQ(s->uiLable_CurrentFault()->text(), "Current fault: P0301");
  // On failure, dump() prints the screen tree so a missing label is easy to spot.
  EXPECT_TRUE(h().dumpContains("Total km")) << h().dump();
}

// Values too long for their labels shrink to fit rather than being cut.
TEST_F(ObdTest, LongSummaryValuesShrinkToFitTheirLabels) {
  // The three long values are each well over four characters, while todayOil and Oil100 are three,
  // so only the first three labels can need shrinking.
  service_->replyAlways(
      "GetCarTodayOBD",
      R"({"state":0,"allDistance":"123456789.5","todayDistance":"12345.678","allOIL":"98765.43",)"
      R"("todayOil":"1.1","Oil100":"8.5","score":"85"})");
  open();
  ASSERT_NE(obd(), nullptr) << h().dump();
  for (const auto& label : obd()->values()) {
    SCOPED_TRACE(label->text());
    // fittedFont is the font chosen after shrinking. The text measured with it on one clipped line
    // must fit the label's width.
    const platform::Font font = label->fittedFont();
    EXPECT_LE(platform::measureText(label->text(), font, {0, 0}, platform::LineBreakMode::Clip, 1)
                  .width,
              label->bounds().width());
    // A value that fits keeps its size.
    if (label->text().size() < 4) {
      // Only "1.1" and "8.5" reach this check; longer values may shrink or not, as long as they
      // fit.
      EXPECT_EQ(font, label->font());
    }
  }
}

// Each case pairs a score with the labels seen step by step. The count rises by 10 per step and
// stops on the score itself, so a score below 10 shows at once. A multiple of ten such as 10 or
// 100 shows its final value twice. The "100" case shows that a score sent as a JSON string is read
// like a number.
TEST_F(ObdTest, ScoreCountsUpInTensAndEndsOnItself) {
  struct Case {
    std::string score;  // as the reply writes it
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {"0", {"0"}},
      {"5", {"5"}},
      {"10", {"10", "10"}},
      {"85", {"10", "20", "30", "40", "50", "60", "70", "80", "85"}},
      {"\"100\"", {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "100"}},
  };
  // A first reply with score 1 is opened and drained, so every case starts from a finished
  // count-up rather than a running one.
  service_->replyAlways("GetCarTodayOBD", summaryWithScore("1"));
  open();
  DeviceOBDViewController* s = obd();
  ASSERT_NE(s, nullptr) << h().dump();
  countUp(*s);
  for (const Case& c : cases) {
    service_->replyAlways("GetCarTodayOBD", summaryWithScore(c.score));
    // doOneKey asks for the summary again and gets the case's reply; settle lets that reply arrive
    // before stepping.
    s->doOneKey(nullptr);
    settle();
    EXPECT_EQ(countUp(*s), c.shown) << c.score;
    EXPECT_FALSE(s->countingUp()) << c.score;
    // A further second of run time must leave the label on its last value, which shows the timer
    // has stopped rather than merely slowed.
    platform::RunLoop::main().runFor(1);
    EXPECT_EQ(s->uiLabel_Score()->text(), c.shown.back()) << c.score;
  }
}

// With score 50, three steps show "30". A new reply then restarts from zero, so the next step
// shows "10", not "40", and the trailing "50" repeats as for any multiple of ten.
TEST_F(ObdTest, ANewSummaryRestartsTheCountUpFromZero) {
  service_->replyAlways("GetCarTodayOBD", summaryWithScore("50"));
  open();
  DeviceOBDViewController* s = obd();
  ASSERT_NE(s, nullptr);
  platform::RunLoop::main().runFor(3 * DeviceOBDViewController::kScoreStepSeconds + 1e-5);
  EXPECT_EQ(s->uiLabel_Score()->text(), "30");
  s->doOneKey(nullptr);
  settle();
  EXPECT_EQ(countUp(*s), (std::vector<std::string>{"10", "20", "30", "40", "50", "50"}));
}

// Two steps reach "20". Pushing the Mileage screen stops the timer, and after going back the label
// keeps "20" and the count-up does not resume, even after two more seconds.
TEST_F(ObdTest, CountUpStopsWhileAnotherScreenIsShownAndKeepsItsValue) {
  service_->replyAlways("GetCarTodayOBD", summaryWithScore("90"));
  open();
  DeviceOBDViewController* s = obd();
  ASSERT_NE(s, nullptr);
  platform::RunLoop::main().runFor(2 * DeviceOBDViewController::kScoreStepSeconds + 1e-5);
  run("tap \"Mileage\"");
  settle();
  EXPECT_FALSE(s->countingUp());
  platform::RunLoop::main().runFor(2);
  run("back");
  settle();
  platform::RunLoop::main().runFor(2);
  EXPECT_EQ(top(), s);
  EXPECT_EQ(s->uiLabel_Score()->text(), "20");
  EXPECT_FALSE(s->countingUp());
}

// The failing replies are a non-zero state, a missing state, non-JSON text, a top-level array and
// empty text. None may change the values, the score or the label, restart the count-up or raise an
// alert.
TEST_F(ObdTest, SummaryRepliesThatFailChangeNothing) {
  service_->replyAlways("GetCarTodayOBD", kSummary);
  open();
  DeviceOBDViewController* s = obd();
  ASSERT_NE(s, nullptr);
  countUp(*s);
  ASSERT_EQ(s->uiLabel_Score()->text(), "85");
  const char* failing[] = {R"({"state":1,"allDistance":"9","score":"10"})",
                           R"({"state":2002,"allDistance":"9","score":"10"})",
                           R"({"allDistance":"9","score":"10"})",
                           "not json",
                           R"([{"state":0}])",
                           ""};
  for (const char* reply : failing) {
    service_->replyAlways("GetCarTodayOBD", reply);
    s->doOneKey(nullptr);
    settle();
    // The first value label stands in as a sample of all five.
    EXPECT_EQ(s->values()[0]->text(), "35210.4") << reply;
    EXPECT_EQ(s->score(), 85) << reply;
    EXPECT_FALSE(s->countingUp()) << reply;
    EXPECT_EQ(s->uiLabel_Score()->text(), "85") << reply;
    EXPECT_EQ(platform::Application::shared().topAlert(), nullptr) << reply;
  }
}

// Values of the wrong JSON type (object, null, array, boolean) show as empty text, a score given
// as an object becomes 0, and an empty pid leaves the fault label hidden.
TEST_F(ObdTest, SummaryValuesOfTheWrongKindShowEmptyAndAnEmptyFaultLeavesTheLabel) {
  service_->replyAlways("GetCarTodayOBD",
                        R"({"state":"0","allDistance":{"km":1},"todayDistance":null,"allOIL":[1],)"
                        R"("todayOil":true,"score":{"x":1},"pid":""})");
  open();
  DeviceOBDViewController* s = obd();
  ASSERT_NE(s, nullptr);
  for (const auto& label : s->values()) EXPECT_EQ(label->text(), "");
  EXPECT_EQ(s->score(), 0);
  EXPECT_TRUE(s->uiLable_CurrentFault()->isHidden());
  // A zero score shows "0" in a single step, as in the count-up cases.
  EXPECT_EQ(countUp(*s), std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace tracker::test
