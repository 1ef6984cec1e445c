/*
 * Pins down the marker rules and two map widgets with table-driven cases, each pairing an input
 * with the exact picture name, text or frame the code must give. Localized text goes through
 * kKeys, so an expected string shows which key each branch looked up. Some cases chain the rules:
 * the status code from mapStatusText feeds returnIconInt, and positionDetailsText must agree with
 * history::detailsText. The widget tests drive KYBubbleView and CustomAnnotationView through
 * layout calls and taps, then read their frames, pop-up state and delegate calls.
 */
#include "map/marker_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map/device_history_rules.h"
#include "map/map_views.h"
#include "platform/foundation/device.h"
#include "platform/foundation/json.h"

namespace tracker {
namespace {

using platform::Json;

// Shows each key as "<key>", so a test sees which text was looked up.
const Localize kKeys = [](const std::string& key) { return "<" + key + ">"; };

// The suffix is the 45-degree step nearest the course; a course exactly halfway, such as 22.5,
// stays with the lower step.
TEST(MarkerRules, PictureSuffixByCourse) {
  struct Case {
    float course;
    const char* suffix;
  };
  // NaN and -0.5 both give 315, while 720 wraps to 0, so values outside 0 to 360 are part of the
  // contract.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0, "0"},         {22.5f, "0"},    {22.51f, "45"},  {67.5f, "45"},   {67.51f, "90"},
      {112.5f, "90"},   {157.5f, "135"}, {202.5f, "180"}, {247.5f, "225"}, {292.5f, "270"},
      {292.51f, "315"}, {337.5f, "315"}, {337.51f, "0"},  {359.9f, "0"},   {720, "0"},
      {-0.5f, "315"},   {nan, "315"},
  };
  // The course is streamed on failure, so a failing row names its input.
  for (const auto& c : cases)
    EXPECT_EQ(returnIconInt(c.course, 1), std::string("driving_") + c.suffix) << c.course;
}

// Status 1 is the only driving code; 2, 5 and -1 are online, and 0, 3 and 4 are offline.
TEST(MarkerRules, PicturePrefixByStatus) {
  struct Case {
    int status;
    const char* prefix;
  };
  const Case cases[] = {{0, "offline_"}, {1, "driving_"}, {2, "online_"}, {3, "offline_"},
                        {4, "offline_"}, {5, "online_"},  {-1, "online_"}};
  for (const auto& c : cases)
    EXPECT_EQ(returnIconInt(90, c.status), std::string(c.prefix) + "90") << c.status;
}

TEST(MarkerRules, DirectionKeys) {
  struct Case {
    int course;
    const char* key;
  };
  // The sectors turn over at 23, 68, 113 and so on: 22 is still N and 23 is EN, and -1 falls in
  // WN.
  const Case cases[] = {{0, "course_N"},    {22, "course_N"},  {23, "course_EN"},
                        {67, "course_EN"},  {68, "course_E"},  {112, "course_E"},
                        {113, "course_ES"}, {158, "course_S"}, {203, "course_WS"},
                        {248, "course_W"},  {292, "course_W"}, {293, "course_WN"},
                        {337, "course_WN"}, {338, "course_N"}, {-1, "course_WN"}};
  for (const auto& c : cases) EXPECT_EQ(returnCourse(c.course), c.key) << c.course;
  // A course of 22.7 is drawn as "45" but named by its whole part, 22.
  EXPECT_EQ(returnIconInt(22.7f, 1), "driving_45");
  // The cast truncates 22.7 to 22, which lies in the N sector even though the picture rounds up.
  EXPECT_EQ(returnCourse(static_cast<int>(22.7)), "course_N");
}

TEST(MarkerRules, StatusSplitting) {
  struct Case {
    const char* json;
    MapStatus expected;
  };
  // The text follows a "code-text" split: code 1 adds the movement key, 3 adds the offline key,
  // and 7 has no key. Code -1 drops its text, and a non-numeric code becomes 0 with the notenabled
  // key.
  const Case cases[] = {
      {R"({"status":"1-Engine on"})", {"<movement> Engine on", 1}},
      {R"({"status":"1"})", {"<movement> ", 1}},
      {R"({"status":1})", {"<movement> ", 1}},
      {R"({"status":"7-Towed"})", {"Towed", 7}},
      {R"({"status":"7"})", {"", 7}},
      {R"({"status":"-1"})", {"", -1}},
      {R"({"status":"-1-x"})", {"", -1}},
      {R"({"status":"3-"})", {"<offline> ", 3}},
      {R"({"status":"x-y"})", {"<notenabled> y", 0}},
      {R"({})", {"<notenabled> ", 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mapStatusText(Json::parse(c.json)["status"], kKeys), c.expected) << c.json;
  // Code -1 draws the "online_" marker.
  EXPECT_EQ(returnIconInt(0, mapStatusText(Json::parse(R"({"s":"-1"})")["s"], kKeys).code),
            "online_0");
}

// The two-way form folds every fix except 1 into LBS, while the general form keeps WIFI for 2 and
// treats unknown codes as GPS.
TEST(MarkerRules, FixKindForms) {
  struct Case {
    long long fix;
    const char* general;
    const char* twoWay;
  };
  const Case cases[] = {{0, "LBS", "LBS"},
                        {1, "GPS", "GPS"},
                        {2, "WIFI", "LBS"},
                        {5, "GPS", "LBS"},
                        {-1, "GPS", "LBS"}};
  for (const auto& c : cases) {
    EXPECT_EQ(locationSourceText(c.fix, FixForm::General), c.general) << c.fix;
    EXPECT_EQ(locationSourceText(c.fix, FixForm::TwoWay), c.twoWay) << c.fix;
  }
}

TEST(MarkerRules, ParkedTime) {
  struct Case {
    long long minutes;
    const char* text;
  };
  // Minutes split into days, hours and minutes, and lower units are written once a higher one
  // appears: 2941 = 2·1440 + 60 + 1 gives 2 days, 1 hour, 1 minute.
  const Case cases[] = {{0, "0<minute>"},
                        {59, "59<minute>"},
                        {60, "1<hour>0<minute>"},
                        {1440, "1<day>0<hour>0<minute>"},
                        {1500, "1<day>1<hour>0<minute>"},
                        {2941, "2<day>1<hour>1<minute>"}};
  for (const auto& c : cases) EXPECT_EQ(parkingTimeText(c.minutes, kKeys), c.text) << c.minutes;
}

TEST(MarkerRules, DetailsLines) {
  struct Case {
    const char* name;
    const char* json;
    RecordForm form;
    const char* text;
  };
  // Course 90.7 gives course_E. Monitor records add the parking line only when isStop is "1", with
  // stm 61 giving 1 hour 1 minute. History records use the short keys pt, s, c, stop and stm, and
  // put speed and course on one line.
  const Case cases[] = {
      {"live", R"({"positionTime":"2026/12/14 08:00","speed":"42","course":"90.7"})",
       RecordForm::Tracking, "2026/12/14 08:00\n<speed>:42km/h\n<course>:<course_E>"},
      {"monitor parked", R"({"positionTime":"t","speed":0,"course":0,"isStop":"1","stm":"61"})",
       RecordForm::Monitor,
       "t\n<speed>:0km/h\n<course>:<course_N>\n<parkingTime>:1<hour>1<minute>"},
      {"stop flag other than 1", R"({"positionTime":"t","speed":0,"course":0,"isStop":2,"stm":5})",
       RecordForm::Monitor, "t\n<speed>:0km/h\n<course>:<course_N>"},
      {"tracking has no stop flag",
       R"({"positionTime":"t","speed":0,"course":0,"isStop":"1","stm":"61"})", RecordForm::Tracking,
       "t\n<speed>:0km/h\n<course>:<course_N>"},
      {"history", R"({"pt":"t","s":"5","c":200,"stop":1,"stm":1440})", RecordForm::History,
       "t\n<speed>:5km/h <course>:<course_S>\n<parkingTime>:1<day>0<hour>0<minute>"},
      {"missing fields", R"({})", RecordForm::Tracking, "\n<speed>:km/h\n<course>:<course_N>"},
      {"null fields", R"({"positionTime":null,"speed":null,"course":null,"isStop":null})",
       RecordForm::Tracking, "\n<speed>:km/h\n<course>:<course_N>"},
      {"null history fields", R"({"pt":null,"s":null,"c":null,"stop":1,"stm":null})",
       RecordForm::History, "\n<speed>:km/h <course>:<course_N>\n<parkingTime>:0<minute>"},
  };
  for (const auto& c : cases) {
    const Json record = Json::parse(c.json);
    EXPECT_EQ(positionDetailsText(record, c.form, kKeys), c.text) << c.name;
    // A history point kept as the playback keeps it shows the same.
    if (c.form == RecordForm::History) {
      // HistoryPoint::read and history::detailsText must match positionDetailsText for every
      // history row, including the null ones.
      EXPECT_EQ(history::detailsText(HistoryPoint::read(record), kKeys), c.text) << c.name;
    }
  }
}

TEST(MarkerRules, DistanceAndZoom) {
  struct Distance {
    double meters;
    const char* text;
  };
  // Below 1000 m the distance is rounded to whole metres, so 999.6 shows "1000 m". From 1000 m on
  // it is rounded to km: 1600 gives 2 km.
  const Distance distances[] = {{0, "<distance_between_you_and_car> 0 m"},
                                {999.4, "<distance_between_you_and_car> 999 m"},
                                {999.6, "<distance_between_you_and_car> 1000 m"},
                                {1000, "<distance_between_you_and_car> 1 km"},
                                {1600, "<distance_between_you_and_car> 2 km"},
                                {123456, "<distance_between_you_and_car> 123 km"}};
  for (const auto& d : distances) EXPECT_EQ(distanceText(d.meters, kKeys), d.text) << d.meters;

  struct Zoom {
    platform::CoordinateSpan span;
    std::optional<platform::CoordinateSpan> out;
  };
  // Zoom out doubles both deltas but gives nullopt once either delta is above 60. 60 itself is
  // still allowed and becomes 120.
  const Zoom zooms[] = {{{60, 60}, platform::CoordinateSpan{120, 120}},
                        {{61, 10}, std::nullopt},
                        {{10, 61}, std::nullopt},
                        {{0.5, 0.25}, platform::CoordinateSpan{1, 0.5}}};
  for (const auto& z : zooms) EXPECT_EQ(systemZoomOut(z.span), z.out) << z.span.latitudeDelta;
  // Zoom in halves each delta: {120, 61} becomes {60, 30.5}.
  EXPECT_EQ(systemZoomIn({120, 61}), (platform::CoordinateSpan{60, 30.5}));
}

TEST(MarkerRules, KitMarkerOffset) {
  // The kit draws the picture at its size whatever the screen's scale: the offset puts the icon's
  // centre, 16 points from the picture's left edge, on the point.
  struct Case {
    double os;
    double nativeScale;
  };
  // The offset stays 77 for every OS version and screen scale listed.
  const Case cases[] = {{9.0, 2.0}, {9.0, 3.0}, {8.0, 2.2}, {7.1, 3.0}, {9.0, 2.1}};
  platform::ScopedDeviceFacts facts;
  for (const auto& c : cases) {
    platform::DeviceFacts::current().osVersion = c.os;
    platform::DeviceFacts::current().nativeScale = c.nativeScale;
    // 77 is half the 186-point picture width, 93, less the 16 points from the left edge to the
    // icon centre.
    EXPECT_EQ(kitMarkerImage("driving_45.png").offset, 77) << c.os << " " << c.nativeScale;
  }
  KitMarker marker = kitMarkerImage("driving_45.png");
  ASSERT_TRUE(marker.image);
  // The picture is 186 by 32 points at scale 1.
  EXPECT_EQ(marker.image->size(), (platform::Size{186, 32}));
  EXPECT_EQ(marker.image->scale(), 1.0);
  // The icon at the left, nothing where the monitor's name box would be.
  EXPECT_GT(marker.image->pixel(16, 16).alpha, 0.5);
  EXPECT_EQ(marker.image->pixel(60, 16).alpha, 0);
  // Passing a name fills the area at x = 60 that stays transparent without one.
  EXPECT_GT(kitMarkerImage("driving_45.png", "Car 1").image->pixel(60, 16).alpha, 0.5);
}

TEST(MapViews, BubbleLayout) {
  KYBubbleView bubble;
  bubble.setFrame(platform::Rect(7, 9, 160, 40));
  bubble.viewButton->setHidden(true);
  bubble.naviButton->setHidden(true);
  // Eighty W's are wider than the cap, so the title is clipped to 220 points.
  bubble.titleLabel->setText(std::string(80, 'W'));
  bubble.contentLabel->setText("short");
  // The bubble keeps the origin from setFrame and takes a width of 240 from the 220-point title.
  EXPECT_TRUE(bubble.showFromRect({}));
  EXPECT_EQ(bubble.titleLabel->frame().width(), 220);
  EXPECT_EQ(bubble.frame().width(), 240);
  EXPECT_EQ(bubble.frame().origin, (platform::Point{7, 9}));
  const double th = bubble.titleLabel->frame().height();
  const double ch = bubble.contentLabel->frame().height();
  // The height is the two label heights plus 30 points of padding.
  EXPECT_EQ(bubble.frame().height(), th + ch + 30);
  // Tags 11 and 12 split the width into two 120-point halves that span the full height.
  EXPECT_EQ(bubble.viewWithTag(11)->frame(), platform::Rect(0, 0, 120, th + ch + 30));
  EXPECT_EQ(bubble.viewWithTag(12)->frame(), platform::Rect(120, 0, 120, th + ch + 30));
  // Both picture buttons: only the first widens the bubble.
  bubble.viewButton->setHidden(false);
  bubble.naviButton->setHidden(false);
  bubble.showFromRect({});
  EXPECT_EQ(bubble.frame().width(), 240 + 35);
  // The navi button sits at x = 240, the old right edge, and is raised 15 points above th + ch.
  EXPECT_EQ(bubble.naviButton->frame(), platform::Rect(240, th + ch - 15, 25, 25));
  bubble.viewButton->setHidden(true);
  bubble.showFromRect({});
  // With the view button hidden, the navi button alone still keeps the extra 35 points.
  EXPECT_EQ(bubble.frame().width(), 240 + 35);
}

// Records each delegate callback by name, in order, so the test can check both which events fired
// and their sequence.
struct PopRecorder : platform::Object, CustomAnnotationViewDelegate {
  std::vector<std::string> calls;
  void didSelectAnnotation(CustomAnnotationView&) override { calls.push_back("select"); }
  void didClickAnnotationPop(CustomAnnotationView&) override { calls.push_back("pop"); }
};

TEST(MapViews, CustomAnnotationViewLayoutAndTaps) {
  auto annotation = CustomAnnotation::initWithCoordinate({22.5, 114});
  auto view = CustomAnnotationView::initWithAnnotation(annotation, "CustomAnnotation");
  EXPECT_EQ(view->frame().size, (platform::Size{140, 216}));
  // The 20-point icon is centred across the 140-point width: (140 − 20) / 2 = 60.
  EXPECT_EQ(view->uiButton_icon->frame(), platform::Rect(60, 96, 20, 20));
  EXPECT_TRUE(view->isPopShown()) << "visible after construction";
  view->name = "Car 1";
  view->icon = "online_90.png";
  view->popMessage = "GPS";
  view->isShowPOP = false;
  view->setNeedsDisplay();
  // setNeedsDisplay with isShowPOP false hides the pop-up that construction opened.
  EXPECT_FALSE(view->isPopShown());
  // The name box is made by the next layout, which measures the name.
  EXPECT_EQ(view->uiLabel_name, nullptr);
  view->layoutIfNeeded();
  ASSERT_NE(view->uiLabel_name, nullptr);
  EXPECT_EQ(view->uiLabel_name->text(), "Car 1");
  const double w = view->uiLabel_name->frame().width();
  EXPECT_GT(w, 0);
  // The name box starts at 84, which is the icon's right edge at 80 plus 4 points, and is 2 points
  // wider than the name.
  EXPECT_EQ(view->viewForLabel->frame(), platform::Rect(84, 96, w + 2, 20));
  // The marker button spans the icon, the gap and the name box: 20 + 4 + (w + 2) = w + 26.
  EXPECT_EQ(view->uiButton_marker->frame(), platform::Rect(60, 96, w + 26, 20));
  EXPECT_EQ(view->uiLabel_popMessage->text(), "GPS");
  EXPECT_EQ(view->pictureName(), "online_90.png");
  // Without a delegate taps only open and close the pop-up.
  view->uiButton_marker->sendActionsForControlEvents(platform::TouchUpInside);
  EXPECT_TRUE(view->isPopShown());
  auto recorder = std::make_shared<PopRecorder>();
  // The recorder is held by the shared_ptr, and the view is given only its raw pointer.
  view->setDelegate(recorder.get());
  view->uiButton_pop->sendActionsForControlEvents(platform::TouchUpInside);
  EXPECT_FALSE(view->isPopShown());
  view->showPOP();
  view->hidePOP();
  // The pop-button tap reports "pop" and closes the pop-up, and the showPOP/hidePOP pair adds a
  // single "select".
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"pop", "select"}));
  // A redraw with isShowPOP YES leaves the pop-up as it is; the name box is rebuilt, not added.
  view->isShowPOP = true;
  const size_t subviews = view->subviews().size();
  view->setNeedsDisplay();
  EXPECT_FALSE(view->isPopShown());
  // The subview count stays the same, so the redraw replaces the name box rather than adding a
  // second one.
  EXPECT_EQ(view->subviews().size(), subviews);
  EXPECT_EQ(annotation->dumpLabel(), "0");
}

}  // namespace
}  // namespace tracker
