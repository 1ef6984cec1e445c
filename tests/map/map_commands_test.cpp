/*
 * These tests cover the shell's "map" commands on both map views. words() turns a line into the
 * command's words, runMapCommand applies those words to one map, and appendMapDump writes the
 * map's state as text. The fixture swaps the main run loop's clock for a manual one and resets the
 * shared location feed, and it restores both afterwards. The tests check the gestures, the message
 * for each refused input, selecting annotations by number or by their quoted label, taps, and the
 * dump lines.
 */
#include "shell/map_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map/map_views.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/maps/kit_map_view.h"
#include "platform/maps/system_map_view.h"

namespace tracker::shell {
namespace {

using namespace platform;

// The words after "map" of a command line.
std::vector<Word> words(const std::string& line) {
  // "map " is put in front because the parser reads a whole line. A failed or empty parse gives no
  // words, which the command answers with its usage text, as the "" case shows.
  auto parsed = parseCommandLine("map " + line, 1);
  return parsed.ok() && *parsed ? (*parsed)->words : std::vector<Word>{};
}

class MapCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main run loop is shared between tests, so its clock is saved here and put back in
    // TearDown.
    previous_ = RunLoop::main().clockPtr();
    RunLoop::main().setClock(std::make_shared<ManualClock>());
    LocationFeed::reset();
    root_ = std::make_shared<View>(Rect(0, 0, 320, 480));
  }
  void TearDown() override {
    // Pending work is cancelled before the old clock returns, so nothing scheduled under the
    // manual clock runs later.
    RunLoop::main().cancelAll();
    RunLoop::main().setClock(previous_);
    LocationFeed::reset();
  }
  Status cmd(MapView& map, const std::string& line) { return runMapCommand(map, words(line)); }
  std::shared_ptr<Clock> previous_;
  std::shared_ptr<View> root_;
};

TEST_F(MapCommands, GesturesOnTheMapKit) {
  auto map = std::make_shared<KitMapView>(Rect(0, 0, 320, 400));
  root_->addSubview(map);
  EXPECT_EQ(findShownMap(*root_), map.get());
  EXPECT_TRUE(cmd(*map, "pan 22.5 114").ok());
  EXPECT_EQ(formatCoordinate(map->centerCoordinate()), "22.500000,114.000000");
  EXPECT_TRUE(cmd(*map, "zoom 17").ok());
  EXPECT_TRUE(cmd(*map, "zoom in").ok());
  // "zoom in" from 17 gives 18, and "zoom out" brings it back to 17.
  EXPECT_EQ(map->zoomLevel(), 18);
  EXPECT_TRUE(cmd(*map, "zoom out").ok());
  EXPECT_EQ(map->zoomLevel(), 17);

  struct Bad {
    const char* line;
    const char* message;
  };
  const Bad bad[] = {
      {"",
       "usage: map pan LAT LNG | zoom in|out|LEVEL | span DLAT DLNG | select N|\"ID\"|user | tap "
       "[X Y]"},
      {"pan 91 0", "map pan: latitude must be within -90..90 and longitude -180..180"},
      {"pan 22.5", "usage: map pan LAT LNG"},
      {"pan 1x 2", "usage: map pan LAT LNG"},
      {"zoom 25", "map zoom: the map kit's levels are 3 to 19"},
      {"zoom 2.5", "map zoom: in, out or a whole level"},
      {"span 0 1", "map span: deltas must be above 0 (at most 180 and 360)"},
      {"select 9", "map select: no annotation 9"},
      {"select \"9\"", "map select: no annotation \"9\""},
      {"select nine", "usage: map select N|\"ID\"|user"},
      {"select user", "map select: the user's position is not shown"},
      {"tap 400 10", "map tap: the point is outside the map"},
      {"fly",
       "usage: map pan LAT LNG | zoom in|out|LEVEL | span DLAT DLNG | select N|\"ID\"|user | tap "
       "[X Y]"},
  };
  const Coordinate before = map->centerCoordinate();
  for (const auto& b : bad) EXPECT_EQ(cmd(*map, b.line).message(), b.message) << b.line;
  // None of the refused commands moved the centre.
  EXPECT_EQ(map->centerCoordinate(), before);
  // These inputs are valid but refused because of the map's state: scrolling is off, and 19 is the
  // last of the kit's levels 3 to 19.
  map->setScrollEnabled(false);
  EXPECT_EQ(cmd(*map, "pan 1 1").message(), "map pan: scrolling is off");
  map->setZoomLevel(19);
  EXPECT_EQ(cmd(*map, "zoom in").message(), "map zoom: already at the last level");

  // Annotations: the dump numbers them; select and tap reach them.
  auto point = std::make_shared<NBMKPointAnnotation>();
  point->setCoordinate(map->centerCoordinate());
  // The tag is the label the dump quotes and that "select \"ID\"" matches, while the numbers
  // follow the order in which annotations were added.
  point->tag = 7;
  map->addAnnotation(point);
  EXPECT_TRUE(cmd(*map, "select 1").ok());
  EXPECT_EQ(map->selectedAnnotation(), point);
  // By the label the dump quotes, which stays while the numbers change.
  map->deselectAnnotation(point.get(), false);
  // A quoted "1" is read as a label, not as the dump number, so it finds nothing; "7" matches the
  // tag.
  EXPECT_EQ(cmd(*map, "select \"1\"").message(), "map select: no annotation \"1\"");
  EXPECT_TRUE(cmd(*map, "select \"7\"").ok());
  EXPECT_EQ(map->selectedAnnotation(), point);
  // A tap at 5,5 lands away from the point and deselects it; "tap" with no X and Y selects it
  // again.
  EXPECT_TRUE(cmd(*map, "tap 5 5").ok());
  EXPECT_EQ(map->selectedAnnotation(), nullptr);
  EXPECT_TRUE(cmd(*map, "tap").ok());
  EXPECT_EQ(map->selectedAnnotation(), point);
  map->addOverlay(Polyline::withCoordinates({{22.5, 114}, {22.51, 114.01}, {22.52, 114.02}}));
  // One far from the map is listed without a picture: it has no view.
  auto far = std::make_shared<NBMKPointAnnotation>();
  far->setCoordinate({22.6, 114});
  far->tag = 8;
  map->addAnnotation(far);
  // Layout gives views only to the annotations the map can show, so the far one is dumped as "not
  // drawn".
  map->layoutIfNeeded();

  std::string out;
  appendMapDump(*map, *root_, out);
  EXPECT_EQ(out,
            "map: map kit, centre 22.500000,114.000000, zoom 19, standard, user unknown\n"
            "  annotation 1 \"7\" at 22.500000,114.000000, picture (none), selected\n"
            "  annotation 2 \"8\" at 22.600000,114.000000, not drawn\n"
            "  overlay 1: 3 points, 22.500000,114.000000 to 22.520000,114.020000\n");
}

TEST_F(MapCommands, SystemMapSpanUserAndPopUp) {
  auto map = std::make_shared<SystemMapView>(Rect(0, 0, 320, 400));
  root_->addSubview(map);
  map->setRegion({{22.5, 114}, {0.1, 0.1}}, false);
  // The region starts at 0.1 x 0.1 around the same centre, so only the span changes.
  EXPECT_TRUE(cmd(*map, "span 0.02 0.02").ok());
  // The map is taller than wide: it shows the longitude span asked and more latitude.
  EXPECT_NEAR(map->region().span.longitudeDelta, 0.02, 1e-9);
  EXPECT_GT(map->region().span.latitudeDelta, 0.02);
  // The position is fed before the user location is turned on, so "select user" finds it rather
  // than giving the "not shown" message.
  LocationFeed::shared().update({22.49, 113.99});
  map->setShowsUserLocation(true);
  EXPECT_TRUE(cmd(*map, "select user").ok());

  auto annotation = CustomAnnotation::initWithCoordinate({22.5, 114});
  annotation->annotationId = "3";
  auto view = CustomAnnotationView::initWithAnnotation(annotation, "CustomAnnotation");
  view->icon = "online_90.png";
  // Two lines: the dump writes them on one, as "\n".
  view->popMessage = "GPS Stationary\nSpeed:0km/h";
  // The pop-up starts hidden, so that opening it can only come from the tap.
  view->isShowPOP = false;
  view->setNeedsDisplay();
  // This delegate returns the prepared view for any annotation, so the map shows this icon and
  // pop-up. The map holds a raw pointer, and `giver` keeps the delegate alive for the rest of the
  // test.
  struct Giver : Object, MapViewDelegate {
    std::shared_ptr<AnnotationView> view;
    std::shared_ptr<AnnotationView> viewForAnnotation(MapView&,
                                                      const std::shared_ptr<Annotation>&) override {
      return view;
    }
  };
  auto giver = std::make_shared<Giver>();
  giver->view = view;
  map->setDelegate(giver.get());
  map->addAnnotation(annotation);
  // A tap on the marker opens its pop-up through the marker's own button.
  EXPECT_FALSE(view->isPopShown());
  // The tap goes to the screen point of the annotation's coordinate, converted by the map itself.
  const Point at = map->pointForCoordinate({22.5, 114});
  EXPECT_TRUE(cmd(*map, "tap " + std::to_string(at.x) + " " + std::to_string(at.y)).ok());
  EXPECT_TRUE(view->isPopShown());

  std::string out;
  appendMapDump(*map, *root_, out);
  // The span is written as latitude by longitude: only the longitude is the 0.02 that was asked
  // for.
  EXPECT_NE(out.find("map: system map, centre 22.500000,114.000000, span 0.023097 x 0.020000"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(", standard, user 22.490000,113.990000\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  annotation 1 \"3\" at 22.500000,114.000000, picture online_90.png, "
                     "selected\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  pop-up: \"GPS Stationary\\nSpeed:0km/h\"\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace tracker::shell
