// The history playback on both map back-ends, opened as any screen may open it: the points set
// in `Config` and the scene pushed onto a navigation stack of another graph. Virtual time drives
// the step timer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "history_support.h"
#include "map/device_history_show_ios_view_controller.h"
#include "map/device_history_show_view_controller.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "platform/ui/storyboard.h"
#include "signin/home_fixture.h"
#include "widgets/screen_chrome.h"

namespace tracker::test {
namespace {

using platform::Coordinate;

std::shared_ptr<const std::vector<HistoryPoint>> pointsOf(const std::string& json) {
  const platform::Json list = platform::Json::parse(json);
  return std::make_shared<const std::vector<HistoryPoint>>(readRecords<HistoryPoint>(list));
}

// Three moving points going north-east.
const char* kThreePoints = R"([
  {"lat":"22.5400","lng":"114.0500","pt":"2026/12/14 08:00:00","s":"30","c":"45","stop":"0","stm":"0","g":"1"},
  {"lat":"22.5410","lng":"114.0510","pt":"2026/12/14 08:00:10","s":"32","c":"45","stop":"0","stm":"0","g":"1"},
  {"lat":"22.5420","lng":"114.0520","pt":"2026/12/14 08:00:20","s":"0","c":"90","stop":"1","stm":"59","g":"2"}])";

enum class Backend { Kit, System };

class HistoryPlaybackTest : public HomeTest {
 protected:
  // Signs in, hands `points` over and pushes the playback of `backend` onto a navigation stack
  // presented over the main tab bar.
  void open(Backend backend, const std::string& points = kThreePoints) {
    start();
    signIn({.mapType = backend == Backend::System ? 1 : 2});
    run("wait 0.5");
    Config::sharedInstance().setListHistory(pointsOf(points));
    auto graph = platform::Storyboard::load("history");
    ASSERT_TRUE(graph.ok()) << graph.status().message();
    auto screen = (*graph)->instantiateViewController(backend == Backend::System
                                                          ? "DeviceHistoryShowIOSViewController"
                                                          : "DeviceHistoryShowViewController");
    ASSERT_NE(screen, nullptr);
    nav_ = std::make_shared<platform::NavigationController>(
        std::make_shared<platform::ViewController>());
    ASSERT_TRUE(mainTabBar()->presentViewController(nav_, false));
    nav_->pushViewController(screen, false);
    run("wait 0.1");
    ASSERT_EQ(playback(), screen.get());
  }
  DeviceHistoryShowScreen* playback() {
    return nav_ && nav_->viewControllers().size() == 2
               ? dynamic_cast<DeviceHistoryShowScreen*>(nav_->viewControllers().back().get())
               : nullptr;
  }
  DeviceHistoryShowViewController* kit() {
    return dynamic_cast<DeviceHistoryShowViewController*>(playback());
  }
  DeviceHistoryShowIOSViewController* system() {
    return dynamic_cast<DeviceHistoryShowIOSViewController*>(playback());
  }
  template <class T>
  T* outlet(const std::string& name) {
    return outletIn<T>(*playback()->view(), name);
  }
  // The index the marker on the map carries (-1 without one).
  int markerIndex() {
    if (auto* k = kit()) return k->annotation() ? static_cast<int>(k->annotation()->tag) : -1;
    auto* s = system();
    return s && s->annotation() ? std::stoi(s->annotation()->annotationId) : -1;
  }
  // What the marker shows: the picture, and the callout or pop-up texts as one text.
  std::string markerPicture() {
    auto* m = playback()->map();
    auto all = m->annotations();
    for (const auto& a : all)
      if (auto* v = m->viewForAnnotation(a.get()); v && !v->pictureName().empty())
        return v->pictureName();
    return "";
  }
  std::string markerTexts() {
    if (auto* k = kit())
      return k->bubbleView()->titleLabel->text() + "\n" + k->bubbleView()->contentLabel->text();
    auto* s = system();
    auto view = s->annotation()->annotationView.lock();
    return view ? view->popMessage : "";
  }
  // One tick of the timer at its current interval.
  void tick() {
    const double interval = playback()->timerInterval();
    ASSERT_GT(interval, 0);
    run("wait " + std::to_string(interval + 0.0001));
  }

  std::shared_ptr<platform::NavigationController> nav_;
};

class HistoryOnEachBackend : public HistoryPlaybackTest,
                             public ::testing::WithParamInterface<Backend> {};

TEST_P(HistoryOnEachBackend, TheSpeedSliderSetsTheStepInterval) {
  open(GetParam());
  struct Case {
    float slider;
    double seconds;
  };
  const Case cases[] = {{30, 0.2263}, {100, 0.02}, {50, 0.1131}, {0, 0.64}, {80, 0.04}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    // The screen starts at 30; the others come from the slider.
    if (!first) run("slide uiSlider_Speed " + std::to_string(c.slider));
    first = false;
    EXPECT_NEAR(playback()->timerInterval(), c.seconds, 0.0001);
    // Narrowed to single precision.
    const double exact = 0.02 * std::pow(2.0, 5.0 * (100.0 - c.slider) / 100.0);
    EXPECT_EQ(playback()->timerInterval(), static_cast<double>(static_cast<float>(exact)));
  }
}

TEST_P(HistoryOnEachBackend, PlayStepsToTheEndStopsAndStartsOver) {
  open(GetParam());
  auto* play = outlet<platform::Button>("uiButton_Play");
  auto* slider = outlet<platform::Slider>("uiSlider_Main");
  EXPECT_EQ(slider->maximumValue(), 2);
  EXPECT_EQ(markerIndex(), 0);
  EXPECT_TRUE(h().dumpContains("play.png"));
  // Stopped, the timer ticks without effect.
  tick();
  EXPECT_EQ(markerIndex(), 0);

  run("tap uiButton_Play");
  EXPECT_TRUE(playback()->isPlaying());
  EXPECT_EQ(markerIndex(), 0) << "starting shows no point by itself";
  EXPECT_FALSE(slider->isEnabled());
  EXPECT_EQ(play->imageForState(platform::ControlState::Normal)->name(), "stop.png");
  tick();
  EXPECT_EQ(markerIndex(), 1);
  EXPECT_EQ(slider->value(), 1);
  tick();
  EXPECT_EQ(markerIndex(), 2);
  EXPECT_TRUE(playback()->isPlaying());
  tick();
  EXPECT_FALSE(playback()->isPlaying());
  EXPECT_EQ(markerIndex(), 2);
  EXPECT_TRUE(slider->isEnabled());
  EXPECT_EQ(play->imageForState(platform::ControlState::Normal)->name(), "play.png");

  // Play at the end starts over: the first tick shows point 1.
  run("tap uiButton_Play");
  EXPECT_EQ(playback()->index(), 0);
  tick();
  EXPECT_EQ(markerIndex(), 1);
  // Changing the speed while playing keeps playing.
  run("slide uiSlider_Speed 100");
  EXPECT_TRUE(playback()->isPlaying());
  tick();
  EXPECT_EQ(markerIndex(), 2);
  // Only one marker is ever on the map (besides the user's own position).
  EXPECT_EQ(playback()->map()->annotations().size(), 1u);
}

TEST_P(HistoryOnEachBackend, TheIndexSliderJumpsWhileStoppedOnly) {
  open(GetParam());
  run("slide uiSlider_Main 2.7");
  EXPECT_EQ(playback()->index(), 2);
  EXPECT_EQ(markerIndex(), 2);
  run("slide uiSlider_Main 1.7");
  EXPECT_EQ(markerIndex(), 1);
  run("tap uiButton_Play");
  EXPECT_FALSE(h().run("slide uiSlider_Main 0").ok);
  EXPECT_EQ(playback()->index(), 1);
}

TEST_P(HistoryOnEachBackend, AOnePointListStopsOnTheFirstTick) {
  open(GetParam(), R"([{"lat":"22.54","lng":"114.05","pt":"2026/12/14 08:00:00"}])");
  auto* slider = outlet<platform::Slider>("uiSlider_Main");
  EXPECT_EQ(slider->maximumValue(), 0);
  EXPECT_EQ(slider->minimumValue(), 0);
  run("tap uiButton_Play");
  tick();
  EXPECT_FALSE(playback()->isPlaying());
  EXPECT_EQ(markerIndex(), 0);
}

TEST_P(HistoryOnEachBackend, TheTrackLineIsDrawnOncePerAppearance) {
  open(GetParam());
  auto line = playback()->trackLine();
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->coordinates().size(), 3u);
  EXPECT_NEAR(line->coordinates()[2].latitude, 22.542, 1e-5);
  EXPECT_NEAR(line->coordinates()[2].longitude, 114.052, 1e-5);
  auto* view = playback()->map()->viewForOverlay(line.get());
  ASSERT_NE(view, nullptr);
  if (GetParam() == Backend::Kit) {
    EXPECT_EQ(view->lineWidth, 2.0);
    EXPECT_EQ(view->strokeColor, chrome::greenColor().withAlpha(0.7));
  } else {
    EXPECT_EQ(view->lineWidth, 3.0);
    EXPECT_EQ(view->strokeColor, chrome::greenColor());
  }
  run("tap uiButton_Play");
  tick();
  tick();
  EXPECT_EQ(playback()->trackLine(), line) << "not rebuilt while playing";
  EXPECT_EQ(playback()->map()->overlays().size(), 1u);
  // Leaving stops the timer; coming back draws the line anew, still one line.
  auto* screen = playback();
  const int shown = markerIndex();
  auto other = std::make_shared<platform::ViewController>();
  nav_->pushViewController(other, false);
  run("wait 0.1");
  EXPECT_EQ(screen->timerInterval(), 0);
  run("wait 2");
  EXPECT_EQ(screen->index(), shown);
  nav_->popViewController(false);
  run("wait 0.1");
  EXPECT_NE(playback()->trackLine(), line);
  EXPECT_EQ(playback()->map()->overlays().size(), 1u);
  EXPECT_GT(playback()->timerInterval(), 0);
}

TEST_P(HistoryOnEachBackend, MarkerPictureAndTextsFollowThePoint) {
  const std::string parked = platform::localizedString("parkingTime") + ":";
  struct Case {
    const char* point;
    const char* picture;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  };
  const Case cases[] = {
      {R"({"lat":"22.54","lng":"114.05","pt":"2026/12/14 08:00:00","s":"42","c":"90","stop":"0","stm":"0","g":"1"})",
       "driving_90",
       {"Shuttle 01  GPS\n2026/12/14 08:00:00\n", ":42km/h "},
       {parked}},
      {R"({"lat":"22.54","lng":"114.05","pt":"p","s":"0","c":"200","stop":"1","stm":"59","g":"2"})",
       "online_180",
       {"Shuttle 01  WIFI\n", parked + "59" + platform::localizedString("minute")},
       {platform::localizedString("hour") + "59"}},
      {R"({"lat":"22.54","lng":"114.05","stop":1,"stm":1440,"g":0,"c":10})",
       "online_0",
       {"Shuttle 01  LBS\n", parked + "1" + platform::localizedString("day") + "0" +
                                 platform::localizedString("hour") + "0" +
                                 platform::localizedString("minute")},
       {}},
      // Missing and wrong-typed numbers read as 0.
      {R"({"lat":{"x":1},"lng":[2],"stop":"0","stm":"30"})",
       "driving_0",
       {"Shuttle 01  LBS\n"},
       {parked}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    open(GetParam(), std::string("[") + c.point + "]");
    EXPECT_EQ(markerPicture(), c.picture);
    const std::string texts = markerTexts();
    for (const auto& s : c.shown) EXPECT_NE(texts.find(s), std::string::npos) << texts;
    for (const auto& s : c.notShown) EXPECT_EQ(texts.find(s), std::string::npos) << texts;
  }
  // A point that is not an object is dropped at reading: there is nothing to show.
  open(GetParam(), "[5]");
  EXPECT_TRUE(playback()->listHistory().empty());
  EXPECT_EQ(markerPicture(), "");
}

TEST_P(HistoryOnEachBackend, MapTypeAndZoom) {
  open(GetParam());
  auto* map = playback()->map();
  run("tap uiButton_MapType");
  EXPECT_EQ(playback()->mapType(), 1);
  EXPECT_TRUE(map->isSatellite());
  EXPECT_TRUE(h().dumpContains("map_type_satellite.png"));
  run("tap uiButton_MapType");
  EXPECT_FALSE(map->isSatellite());
  const auto before = map->region().span;
  run("tap uiButton_ZoomIn");
  run("wait 0.1");
  EXPECT_NEAR(map->region().span.latitudeDelta, before.latitudeDelta / 2,
              before.latitudeDelta * 0.05);
  run("tap uiButton_ZoomOut");
  run("wait 0.1");
  EXPECT_NEAR(map->region().span.latitudeDelta, before.latitudeDelta, before.latitudeDelta * 0.05);
}

INSTANTIATE_TEST_SUITE_P(HistoryBackends, HistoryOnEachBackend,
                         ::testing::Values(Backend::Kit, Backend::System), [](const auto& info) {
                           return info.param == Backend::Kit ? "MapKit" : "SystemMap";
                         });

TEST_F(HistoryPlaybackTest, TheKitMovesTheMapWhenThePointLeavesTheMiddleOrTheUserOpensACutCallout) {
  open(Backend::Kit);
  auto* map = playback()->map();
  // The first point centres the map at zoom 15, with the callout above the pin.
  EXPECT_NEAR(map->centerCoordinate().latitude, 22.54, 1e-6);
  EXPECT_EQ(static_cast<platform::KitMapView*>(map)->zoomLevel(), 15);
  auto* k = kit();
  EXPECT_FALSE(k->bubbleView()->isHidden());
  auto* pin = map->viewForAnnotation(k->annotation().get());
  ASSERT_NE(pin, nullptr);
  EXPECT_NEAR(k->bubbleView()->center().x, pin->frame().x() + pin->frame().width() / 2, 0.01);
  EXPECT_NEAR(k->bubbleView()->frame().maxY(), pin->frame().y(), 0.01);

  // Point 1 just inside 0.4 of the span south of the centre, just inside and just outside it
  // north of the centre. Inside, the step leaves the map where it is, even with the callout cut
  // at the top; outside, it centres on the pin. A tap on the pin then shows its callout whole:
  // the map moves just enough where it was cut.
  const platform::CoordinateRegion region = map->region();
  struct Case {
    const char* name;
    double lat;
    bool centred;
    bool cut;
  } cases[] = {
      {"inside, south", region.center.latitude - 0.39 * region.span.latitudeDelta, false, false},
      {"inside, north", region.center.latitude + 0.39 * region.span.latitudeDelta, false, true},
      {"outside, north", region.center.latitude + 0.41 * region.span.latitudeDelta, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char points[512];
    std::snprintf(points, sizeof points,
                  R"([{"lat":"22.54","lng":"114.05"},{"lat":"%.7f","lng":"114.05"}])", c.lat);
    open(Backend::Kit, points);
    auto* m = playback()->map();
    const Coordinate centre = m->centerCoordinate();
    run("slide uiSlider_Main 1");
    run("wait 0.1");
    EXPECT_EQ(std::abs(m->centerCoordinate().latitude - centre.latitude) > 1e-7, c.centred);
    EXPECT_EQ(std::abs(m->centerCoordinate().latitude - c.lat) < 1e-5, c.centred);
    const platform::Rect callout = kit()->bubbleView()->frame();
    EXPECT_EQ(callout.minY() < -0.01, c.cut) << callout;
    const Coordinate stepped = m->centerCoordinate();
    run("map select " + std::to_string(m->annotationId(kit()->annotation().get())));
    run("wait 0.1");
    EXPECT_EQ(std::abs(m->centerCoordinate().latitude - stepped.latitude) > 1e-7, c.cut);
    const platform::Rect opened = kit()->bubbleView()->frame();
    EXPECT_GE(opened.minY(), -0.01) << opened;
    EXPECT_LE(opened.maxY(), m->bounds().height());
    if (c.cut) {
      EXPECT_NEAR(opened.minY(), 0, 0.01);
    }
  }
}

TEST_F(HistoryPlaybackTest, TheSystemMapCentresEveryStepAtItsSpan) {
  open(Backend::System);
  auto* map = playback()->map();
  EXPECT_NEAR(map->region().span.latitudeDelta, 0.01, 0.002);
  EXPECT_NEAR(map->centerCoordinate().latitude, 22.54, 1e-6);
  run("slide uiSlider_Main 1");
  run("wait 0.1");
  EXPECT_NEAR(map->centerCoordinate().latitude, 22.541, 1e-5);
  EXPECT_NEAR(map->centerCoordinate().longitude, 114.051, 1e-5);
  // The pop-up shows with the marker; its view is the marker's.
  auto view = system()->annotation()->annotationView.lock();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isShowPOP);
  EXPECT_EQ(view->name, "Shuttle 01");
  EXPECT_EQ(view->icon, "driving_45");
  // A tap on the pop-up closes it; the marker of each later step keeps it closed.
  EXPECT_TRUE(view->isPopShown());
  view->uiButton_pop->sendActionsForControlEvents(platform::TouchUpInside);
  for (int step : {2, 0}) {
    run("slide uiSlider_Main " + std::to_string(step) + "\nwait 0.1");
    ASSERT_EQ(markerIndex(), step);
    auto now = system()->annotation()->annotationView.lock();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->isSelected());
    EXPECT_FALSE(now->isPopShown());
  }
}

}  // namespace
}  // namespace tracker::test
