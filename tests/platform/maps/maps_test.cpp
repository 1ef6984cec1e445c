#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/maps/geodesy.h"
#include "platform/maps/kit_location_service.h"
#include "platform/maps/kit_map_view.h"
#include "platform/maps/navigation_launcher.h"
#include "platform/maps/system_map_view.h"
#include "platform/ui/render.h"

namespace platform {
namespace {

TEST(Geodesy, CoordinateToMapPointAndBack) {
  struct Case {
    const char* name;
    Coordinate c;
  };
  const Case cases[] = {{"origin", {0, 0}},
                        {"Shenzhen", {22.54, 113.95}},
                        {"south west", {-33.86, -70.65}},
                        {"near the clamp", {85.0, 179.9}},
                        {"date line", {10, -180}}};
  for (const auto& c : cases) {
    Coordinate back = geo::toCoordinate(geo::toMapPoint(c.c));
    EXPECT_NEAR(back.latitude, c.c.latitude, 1e-9) << c.name;
    EXPECT_NEAR(back.longitude, c.c.longitude, 1e-9) << c.name;
  }
  EXPECT_EQ(geo::toMapPoint({0, 0}), (MapPoint{0.5, 0.5}));
  // Beyond the clamp the latitude is held at the edge of the square world.
  EXPECT_NEAR(geo::toMapPoint({89.9, 0}).y, 0, 1e-9);
  EXPECT_NEAR(geo::toCoordinate(geo::toMapPoint({89.9, 0})).latitude, geo::kMaxLatitude, 1e-7);
}

TEST(Geodesy, ScreenRoundTripAndCentre) {
  Camera cam{geo::toMapPoint({22.54, 113.95}), 14.3, {320, 400}};
  EXPECT_NEAR(geo::toScreen(cam, {22.54, 113.95}).x, 160, 1e-6);
  EXPECT_NEAR(geo::toScreen(cam, {22.54, 113.95}).y, 200, 1e-6);
  for (Point p : {Point{0, 0}, Point{320, 400}, Point{17.5, 301.25}}) {
    Point back = geo::toScreen(cam, geo::fromScreen(cam, p));
    EXPECT_NEAR(back.x, p.x, 1e-6);
    EXPECT_NEAR(back.y, p.y, 1e-6);
  }
  // One zoom step doubles the distance on screen.
  Camera closer = cam;
  closer.zoom += 1;
  Point a = geo::toScreen(cam, {22.55, 113.96});
  Point b = geo::toScreen(closer, {22.55, 113.96});
  EXPECT_NEAR(b.x - 160, 2 * (a.x - 160), 1e-6);
}

TEST(Geodesy, RegionAndCameraAgree) {
  Camera start{{0.5, 0.5}, 5, {320, 320}};
  CoordinateRegion wanted{{22.5, 114.0}, {0.2, 0.2}};
  Camera cam = geo::cameraFor(wanted, start);
  CoordinateRegion shown = geo::regionOf(cam);
  EXPECT_NEAR(shown.center.latitude, 22.5, 1e-9);
  // Away from the equator a degree of latitude is longer on the plane: a square map shows the
  // latitude span as asked and more longitude.
  EXPECT_NEAR(shown.span.latitudeDelta, 0.2, 1e-6);
  EXPECT_GT(shown.span.longitudeDelta, 0.2);
  // A span of 0 asks for the closest zoom; a span that is not a number keeps the zoom.
  EXPECT_EQ(geo::cameraFor({{1, 1}, {0, 0}}, start).zoom, geo::kMaxZoom);
  EXPECT_EQ(geo::cameraFor({{1, 1}, {NAN, 0.2}}, start).zoom, 5);
  // The fit grown at the top keeps the bottom edge.
  CoordinateRegion grown = geo::regionThatFits(wanted, {320, 320}, 32);
  EXPECT_NEAR(grown.center.latitude - grown.span.latitudeDelta / 2, 22.4, 1e-9);
  EXPECT_GT(grown.span.latitudeDelta, 0.2);
}

TEST(Geodesy, GeodesicDistance) {
  // One degree of latitude at the equator on WGS 84.
  EXPECT_NEAR(geo::distanceMeters({0, 0}, {1, 0}), 110574.389, 0.01);
  EXPECT_NEAR(geo::distanceMeters({22.5, 114}, {22.5, 114}), 0, 1e-9);
  EXPECT_NEAR(geo::distanceMeters({0, 0}, {0, 1}), 111319.491, 0.01);
}

// Records what the map tells its delegate, in order.
struct Recorder : Object, MapViewDelegate {
  std::vector<std::string> calls;
  std::shared_ptr<AnnotationView> next;
  MapView* removeWhileAsked = nullptr;
  std::shared_ptr<AnnotationView> viewForAnnotation(MapView& map,
                                                    const std::shared_ptr<Annotation>& a) override {
    calls.push_back("view " + a->subtitle() + " ids=" + std::to_string(map.annotations().size()));
    if (removeWhileAsked) removeWhileAsked->removeAnnotation(a.get());
    return next;
  }
  std::shared_ptr<OverlayView> viewForOverlay(MapView&,
                                              const std::shared_ptr<Overlay>& o) override {
    auto v = std::make_shared<PolylineView>(o);
    v->strokeColor = Color::greenColor();
    v->lineWidth = 2;
    calls.push_back("overlay view");
    return v;
  }
  void regionWillChange(MapView&, bool animated) override {
    calls.push_back(std::string("will") + (animated ? " animated" : ""));
  }
  void regionDidChange(MapView& map, bool) override {
    calls.push_back("did");
    if (moveOnDid) {
      moveOnDid = false;
      map.setCenterCoordinate({10, 10}, false);
    }
  }
  void mapStatusDidChange(MapView&) override { calls.push_back("status"); }
  void didUpdateUserLocation(MapView&, const Coordinate& c) override {
    calls.push_back("user " + formatCoordinate(c));
  }
  void didSelectAnnotationView(MapView&, AnnotationView& v) override {
    calls.push_back("select " + v.annotation()->subtitle());
  }
  void didDeselectAnnotationView(MapView&, AnnotationView& v) override {
    calls.push_back("deselect " + v.annotation()->subtitle());
  }
  bool moveOnDid = false;
};

class MapModel : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = RunLoop::main().clockPtr();
    RunLoop::main().setClock(std::make_shared<ManualClock>());
    LocationFeed::reset();
    recorder_ = std::make_shared<Recorder>();
  }
  void TearDown() override {
    RunLoop::main().cancelAll();
    RunLoop::main().setClock(previous_);
    LocationFeed::reset();
  }
  void turn() { RunLoop::main().runFor(0.01); }
  // A map-kit map of 320 x 400 points reporting to the recorder, centred on (22.5, 114).
  std::shared_ptr<KitMapView> kitMap() {
    auto map = std::make_shared<KitMapView>(Rect(0, 0, 320, 400));
    map->setDelegate(recorder_.get());
    map->setCenterCoordinate({22.5, 114}, false);
    return map;
  }
  std::shared_ptr<PointAnnotation> point(const std::string& name, Coordinate c) {
    auto p = std::make_shared<PointAnnotation>();
    p->setSubtitle(name);
    p->setCoordinate(c);
    return p;
  }
  std::shared_ptr<Clock> previous_;
  std::shared_ptr<Recorder> recorder_;
};

TEST_F(MapModel, RegionEventsComeFromTheRunLoopPairedAndCoalesced) {
  auto map = kitMap();
  map->setZoomLevel(15);
  EXPECT_TRUE(recorder_->calls.empty()) << "setters only queue";
  turn();
  EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"will", "did", "status"}));
  // A delegate that moves the map from "did" gets a second pair on a later turn.
  recorder_->calls.clear();
  recorder_->moveOnDid = true;
  map->setCenterCoordinate({22.6, 114}, true);
  turn();
  turn();
  EXPECT_EQ(recorder_->calls,
            (std::vector<std::string>{"will animated", "did", "status", "will", "did", "status"}));
  // The system map has no status change; setting the same camera is no change.
  auto sys = std::make_shared<SystemMapView>(Rect(0, 0, 320, 400));
  sys->setDelegate(recorder_.get());
  recorder_->calls.clear();
  sys->setRegion({{22.5, 114}, {0.1, 0.1}}, false);
  turn();
  sys->setRegion(sys->region(), false);
  sys->setCamera(sys->camera(), false);
  turn();
  EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"will", "did"}));
}

TEST_F(MapModel, AViewIsAskedWhileAddedAndReusedAfterRemoval) {
  auto map = std::make_shared<SystemMapView>(Rect(0, 0, 320, 400));
  map->setDelegate(recorder_.get());
  map->setRegion({{22.5, 114}, {0.1, 0.1}}, false);
  auto own = std::make_shared<AnnotationView>(nullptr, "Custom");
  own->setFrame(Rect(0, 0, 20, 30));
  own->setCenterOffset({5, -15});
  recorder_->next = own;
  auto a = point("a", {22.5, 114});
  map->addAnnotation(a);
  ASSERT_EQ(recorder_->calls.size(), 1u);
  EXPECT_EQ(recorder_->calls[0], "view a ids=1");
  EXPECT_EQ(map->viewForAnnotation(a.get()), own.get());
  EXPECT_EQ(own->annotation(), a);
  // Centred on the projected point, moved by the centre offset.
  EXPECT_EQ(own->frame(), Rect(160 + 5 - 10, 200 - 15 - 15, 20, 30));
  EXPECT_EQ(map->annotationId(a.get()), 1);
  map->removeAnnotation(a.get());
  EXPECT_EQ(map->dequeueReusableAnnotationView("Other"), nullptr);
  EXPECT_EQ(map->dequeueReusableAnnotationView("Custom"), own);
  EXPECT_EQ(map->dequeueReusableAnnotationView("Custom"), nullptr);
  // Ids keep increasing; a delegate that removes the annotation while asked leaves none.
  recorder_->next = nullptr;
  auto b = point("b", {22.5, 114});
  map->addAnnotation(b);
  EXPECT_EQ(map->annotationId(b.get()), 2);
  recorder_->removeWhileAsked = map.get();
  auto c = point("c", {22.5, 114});
  map->addAnnotation(c);
  EXPECT_EQ(map->annotations().size(), 1u);
}

TEST_F(MapModel, ManyRemovedAtOnceLeaveTheRestInOrder) {
  auto map = kitMap();
  std::vector<std::shared_ptr<PointAnnotation>> points;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    points.push_back(point(name, {22.5, 114}));
    map->addAnnotation(points.back());
  }
  map->selectAnnotation(points[3].get(), false);
  AnnotationView* viewOfB = map->viewForAnnotation(points[1].get());
  ASSERT_NE(viewOfB, nullptr);
  auto stranger = point("x", {22.5, 114});
  // One that is not on the map and one named twice change nothing more.
  const Annotation* gone[] = {points[1].get(), stranger.get(), points[3].get(), points[1].get()};
  map->removeAnnotations(gone);
  std::vector<std::string> left;
  for (const auto& a : map->annotations()) left.push_back(a->subtitle());
  EXPECT_EQ(left, (std::vector<std::string>{"a", "c", "e"}));
  EXPECT_EQ(map->subviews().size(), 3u);
  EXPECT_EQ(viewOfB->superview(), nullptr);
  EXPECT_EQ(map->annotationId(points[1].get()), 0);
  EXPECT_EQ(map->viewForAnnotation(points[3].get()), nullptr);
  EXPECT_EQ(map->selectedAnnotation(), nullptr);
  EXPECT_EQ(map->annotationId(points[4].get()), 5);
  // Put back, they come last, with new ids and fresh views placed on their point.
  map->addAnnotation(points[1]);
  EXPECT_EQ(map->annotationId(points[1].get()), 6);
  EXPECT_EQ(map->annotations().back(), points[1]);
  AnnotationView* again = map->viewForAnnotation(points[1].get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->superview(), map.get());
  EXPECT_NEAR(again->frame().midX(), 160, 1e-6);
}

TEST_F(MapModel, SelectionAndTapsTopmostFirst) {
  auto map = kitMap();
  auto low = point("low", {22.5, 114});
  auto high = point("high", {22.5, 114});
  map->addAnnotation(low);
  map->addAnnotation(high);
  turn();
  recorder_->calls.clear();
  EXPECT_EQ(map->tapAt({160, 200}), high);
  EXPECT_TRUE(map->viewForAnnotation(high.get())->isSelected());
  // Within the touch margin, then far away.
  map->selectAnnotation(low.get(), false);
  EXPECT_FALSE(map->viewForAnnotation(high.get())->isSelected());
  EXPECT_EQ(map->selectedAnnotation(), low);
  EXPECT_EQ(map->tapAt({10, 10}), nullptr);
  EXPECT_EQ(map->selectedAnnotation(), nullptr);
  EXPECT_TRUE(recorder_->calls.empty()) << "delivered from the run loop";
  turn();
  EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"select high", "deselect high",
                                                        "select low", "deselect low"}));
}

TEST_F(MapModel, AZeroSpanFitsTheClosestZoomAndOneZeroDeltaFitsTheOther) {
  struct Case {
    const char* name;
    MapKind kind;
    CoordinateSpan span;
    double zoom;           // the camera's zoom afterwards; 0: not checked
    CoordinateSpan shown;  // a delta of the region shown afterwards; 0: not checked
  };
  const Case cases[] = {
      {"a point on the system map: its minimum span", MapKind::SystemMap, {0, 0}, 21, {}},
      {"a point on the map kit: level 19", MapKind::MapKit, {0, 0}, 19, {}},
      {"due east on the system map", MapKind::SystemMap, {0, 0.02}, 0, {0, 0.02}},
      {"due east on the map kit", MapKind::MapKit, {0, 0.02}, 0, {0, 0.02}},
      {"due north on the system map", MapKind::SystemMap, {0.02, 0}, 0, {0.02, 0}},
      {"due north on the map kit", MapKind::MapKit, {0.02, 0}, 0, {0.02, 0}},
      {"not a number keeps the zoom", MapKind::MapKit, {NAN, 0.02}, 5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<MapView> map;
    if (c.kind == MapKind::MapKit) {
      auto kit = std::make_shared<KitMapView>(Rect(0, 0, 320, 400));
      kit->setZoomLevel(5);
      map = kit;
    } else {
      map = std::make_shared<SystemMapView>(Rect(0, 0, 320, 400));
      map->setRegion({{0, 0}, {40, 40}}, false);
    }
    const CoordinateRegion asked{{22.5, 114}, c.span};
    // The fit the screens ask for is the region the map then shows.
    const CoordinateRegion fitted = map->regionThatFits(asked);
    map->setRegion(asked, false);
    EXPECT_NEAR(map->region().span.longitudeDelta, fitted.span.longitudeDelta, 1e-9);
    EXPECT_NEAR(map->centerCoordinate().latitude, 22.5, 1e-9);
    EXPECT_NEAR(map->centerCoordinate().longitude, 114, 1e-9);
    if (c.zoom > 0) {
      EXPECT_NEAR(map->camera().zoom, c.zoom, 1e-9);
    }
    if (c.shown.latitudeDelta > 0) {
      EXPECT_NEAR(map->region().span.latitudeDelta, c.shown.latitudeDelta, 1e-6);
    }
    if (c.shown.longitudeDelta > 0) {
      EXPECT_NEAR(map->region().span.longitudeDelta, c.shown.longitudeDelta, 1e-6);
    }
  }
}

// Views exist for what a user may see: annotations in or near the map, and the selected one; a
// view that leaves goes back for reuse, one that comes into view is asked for.
TEST_F(MapModel, ViewsOnlyForAnnotationsInOrNearTheMap) {
  auto map = kitMap();
  map->setZoomLevel(15);
  auto at = [&](double x, double y) { return geo::fromScreen(map->camera(), {x, y}); };
  struct Case {
    const char* name;
    Point where;  // on the map at first
    bool drawn;
  };
  const Case cases[] = {
      {"centre", {160, 200}, true},
      {"corner", {1, 399}, true},
      {"just beyond the right edge", {320 + MapView::kViewMargin - 4, 200}, true},
      {"beyond the margin", {320 + MapView::kViewMargin + 4, 200}, false},
      {"far above", {160, -2000}, false},
  };
  std::vector<std::shared_ptr<PointAnnotation>> points;
  for (const Case& c : cases) {
    points.push_back(point(c.name, at(c.where.x, c.where.y)));
    map->addAnnotation(points.back());
  }
  map->layoutIfNeeded();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(map->viewForAnnotation(points[i].get()) != nullptr, cases[i].drawn) << cases[i].name;
  EXPECT_EQ(map->annotationCount(), std::size(cases));

  // Selected, the centre's marker keeps its view far away; the far one comes into view.
  map->selectAnnotation(points[0].get(), false);
  AnnotationView* corner = map->viewForAnnotation(points[1].get());
  ASSERT_NE(corner, nullptr);
  auto cornerView = std::static_pointer_cast<AnnotationView>(corner->shared());
  recorder_->calls.clear();
  map->setCenterCoordinate(points[4]->coordinate(), false);
  EXPECT_NE(map->viewForAnnotation(points[0].get()), nullptr);
  EXPECT_EQ(map->viewForAnnotation(points[1].get()), nullptr);
  EXPECT_EQ(cornerView->superview(), nullptr);
  bool reused = false;
  while (auto pooled = map->dequeueReusableAnnotationView(""))
    reused = reused || pooled == cornerView;
  EXPECT_TRUE(reused);
  ASSERT_NE(map->viewForAnnotation(points[4].get()), nullptr);
  EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"view far above ids=5"}));
  // Asked for, a view exists for any annotation on the map.
  EXPECT_NE(map->ensureViewForAnnotation(points[3].get()), nullptr);
  EXPECT_EQ(map->ensureViewForAnnotation(point("stranger", {0, 0}).get()), nullptr);
}

// However many annotations crowd the map, it holds at most kMaxViews views, spread over it: of
// the markers on the same few points only the one drawn on top has a view.
TEST_F(MapModel, ACrowdedMapHoldsABoundedNumberOfViews) {
  auto map = std::make_shared<SystemMapView>(Rect(0, 0, 320, 400));
  map->setDelegate(recorder_.get());
  map->setRegion({{22.5, 114}, {0.1, 0.1}}, false);
  const int side = 120;  // a grid of side x side annotations over the map
  std::vector<std::shared_ptr<PointAnnotation>> points;
  for (int i = 0; i < side * side; ++i) {
    const Point p{(i % side + 0.5) * 320.0 / side, (i / side + 0.5) * 400.0 / side};
    points.push_back(point("", geo::fromScreen(map->camera(), p)));
    map->addAnnotation(points.back());
  }
  // The last one added, selected, is drawn above the rest.
  map->selectAnnotation(points[0].get(), false);
  map->layoutIfNeeded();
  size_t views = 0, quadrants[4] = {};
  for (const auto& v : map->subviews())
    if (auto* view = dynamic_cast<AnnotationView*>(v.get())) {
      ++views;
      const Point c = map->pointForCoordinate(view->annotation()->coordinate());
      ++quadrants[(c.x < 160 ? 0 : 1) + (c.y < 200 ? 0 : 2)];
    }
  EXPECT_LE(views, MapView::kMaxViews);
  EXPECT_GT(views, MapView::kMaxViews / 4);
  for (size_t q : quadrants) EXPECT_GT(q, views / 8);
  EXPECT_EQ(map->annotationCount(), points.size());
  auto* top = dynamic_cast<AnnotationView*>(map->subviews().back().get());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->annotation(), points[0]);
  // One asked for keeps its view through the next moves, as long as it is on the map.
  const Annotation* hidden = nullptr;
  for (const auto& p : points)
    if (!map->viewForAnnotation(p.get())) hidden = p.get();
  ASSERT_NE(hidden, nullptr);
  AnnotationView* shown = map->ensureViewForAnnotation(hidden);
  ASSERT_NE(shown, nullptr);
  map->zoomBy(0.01, false);
  EXPECT_EQ(map->viewForAnnotation(hidden), shown);
}

// A selected view is stacked above the other markers, and the markers below the map's other
// subviews (a bubble a screen placed there), also those added later.
TEST_F(MapModel, SelectedMarkerAboveTheOthersAndMarkersBetweenUnderlaysAndOtherSubviews) {
  auto map = kitMap();
  auto low = point("low", {22.5, 114});
  auto high = point("high", {22.5, 114});
  map->addAnnotation(low);
  auto bubble = std::make_shared<View>(Rect(0, 0, 50, 20));
  map->addSubview(bubble);
  auto circle = std::make_shared<View>(Rect(0, 0, 320, 320));
  map->addUnderlayView(circle);
  map->addAnnotation(high);
  map->layoutIfNeeded();
  auto order = [&] {
    std::vector<const View*> out;
    for (const auto& v : map->subviews()) out.push_back(v.get());
    return out;
  };
  EXPECT_EQ(order(), (std::vector<const View*>{circle.get(), map->viewForAnnotation(low.get()),
                                               map->viewForAnnotation(high.get()), bubble.get()}));
  map->viewForAnnotation(low.get())->setSelected(true);
  map->layoutIfNeeded();
  EXPECT_EQ(order(), (std::vector<const View*>{circle.get(), map->viewForAnnotation(high.get()),
                                               map->viewForAnnotation(low.get()), bubble.get()}));
  // The frontmost takes the tap.
  EXPECT_EQ(map->tapAt({160, 200}), low);
  // An underlay taken off and another put on: beneath the markers again, also before a layout,
  // when the one marker below the new one is selected.
  circle->removeFromSuperview();
  auto next = std::make_shared<View>(Rect(0, 0, 100, 100));
  map->addUnderlayView(next);
  map->removeAnnotation(high.get());
  auto later = point("later", {22.5, 114});
  map->addAnnotation(later);
  EXPECT_EQ(order().front(), next.get());
  map->layoutIfNeeded();
  EXPECT_EQ(order(), (std::vector<const View*>{next.get(), map->viewForAnnotation(later.get()),
                                               map->viewForAnnotation(low.get()), bubble.get()}));
}

// What opens at an edge is brought onto the map by the least move; what is larger than the map
// keeps its top left corner on it.
TEST_F(MapModel, PanToShowMovesJustEnoughOntoTheMap) {
  struct Case {
    const char* name;
    Rect rect;
    Point moved;
  };
  const Case cases[] = {
      {"inside", {10, 50, 100, 60}, {0, 0}},
      {"past the top edge", {10, -10, 100, 60}, {0, 10}},
      {"past the right edge", {300, 100, 100, 60}, {-80, 0}},
      {"past the bottom left corner", {-20, 380, 100, 60}, {20, -40}},
      {"taller than the map", {10, -500, 100, 1000}, {0, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto map = kitMap();
    const Point before = map->pointForCoordinate({22.5, 114});
    EXPECT_EQ(map->panToShow(c.rect), c.moved);
    const Point after = map->pointForCoordinate({22.5, 114});
    EXPECT_NEAR(after.x - before.x, c.moved.x, 1e-6);
    EXPECT_NEAR(after.y - before.y, c.moved.y, 1e-6);
  }
}

TEST_F(MapModel, KitZoomLevelsTypesAndCreationFailure) {
  auto map = std::make_shared<KitMapView>(Rect(0, 0, 320, 400));
  map->setZoomLevel(25);
  EXPECT_EQ(map->zoomLevel(), 19);
  EXPECT_FALSE(map->zoomIn());
  map->setZoomLevel(3);
  EXPECT_FALSE(map->zoomOut());
  EXPECT_TRUE(map->zoomIn());
  EXPECT_EQ(map->zoomLevel(), 4);
  map->setMapType(2);
  EXPECT_EQ(map->mapType(), 2);
  map->setMapType(7);
  EXPECT_EQ(map->mapType(), 2);
  map->setMapType(1);
  EXPECT_FALSE(map->isSatellite());

  KitMapView::failNextCreations(1);
  auto first = KitMapView::create(Rect(0, 0, 320, 400));
  EXPECT_FALSE(first.ok());
  auto second = KitMapView::create(Rect(0, 0, 320, 400));
  ASSERT_TRUE(second.ok());
  EXPECT_EQ((*second)->frame(), Rect(0, 0, 320, 400));
}

struct LocationRecorder : Object, KitLocationServiceDelegate {
  std::vector<Coordinate> seen;
  void didUpdateUserLocation(const Coordinate& c) override { seen.push_back(c); }
};

TEST_F(MapModel, UserLocationFromThePhonesPosition) {
  LocationFeed::shared().update({22.5, 113.9});
  auto sys = std::make_shared<SystemMapView>(Rect(0, 0, 320, 400));
  sys->setDelegate(recorder_.get());
  sys->setShowsUserLocation(true);
  LocationFeed::shared().update({22.6, 113.9});
  turn();
  EXPECT_EQ(recorder_->calls,
            (std::vector<std::string>{"user 22.500000,113.900000", "user 22.600000,113.900000"}));
  sys->setShowsUserLocation(false);
  recorder_->calls.clear();
  LocationFeed::shared().update({22.7, 113.9});
  turn();
  EXPECT_TRUE(recorder_->calls.empty());

  auto listener = std::make_shared<LocationRecorder>();
  KitLocationService service;
  service.setDelegate(listener.get());
  LocationFeed::shared().update({1, 2});
  EXPECT_TRUE(listener->seen.empty());
  service.startUserLocationService();
  LocationFeed::shared().update({3, 4});
  service.stopUserLocationService();
  LocationFeed::shared().update({5, 6});
  EXPECT_EQ(listener->seen, (std::vector<Coordinate>{{1, 2}, {3, 4}}));
}

TEST_F(MapModel, NavigationHandOffsAreRecorded) {
  NavigationLauncher::reset();
  NavigationLauncher::openNavigation({0, {22.5, 114}, "Car 1", "trackerapp"});
  ASSERT_EQ(NavigationLauncher::launches().size(), 1u);
  EXPECT_EQ(NavigationLauncher::launches()[0].endName, "Car 1");
}

TEST_F(MapModel, RendersLinesUserDotAndMarkers) {
  auto map = std::make_shared<SystemMapView>(Rect(0, 0, 200, 200));
  map->setDelegate(recorder_.get());
  map->setRegion({{22.5, 114}, {0.02, 0.02}}, false);
  map->addOverlay(Polyline::withCoordinates({{22.495, 113.995}, {22.505, 114.005}}));
  map->showsScaleBar = true;
  LocationFeed::shared().update({22.497, 113.997});
  map->setShowsUserLocation(true);
  auto image = renderView(*map, 1);
  ASSERT_TRUE(image);
  // The green line through the centre, the blue dot on it, not a blank picture.
  Color mid = image->pixel(100, 100);
  EXPECT_GT(mid.green, 0.8);
  EXPECT_LT(mid.red, 0.3);
  Point dot = map->pointForCoordinate({22.497, 113.997});
  Color dotColor = image->pixel(static_cast<int>(dot.x), static_cast<int>(dot.y));
  EXPECT_GT(dotColor.blue, 0.8);
  EXPECT_LT(dotColor.red, 0.3);
  // The snapshot is a copy: changing the map afterwards leaves it alone.
  MapSnapshot snap = map->snapshot();
  map->removeOverlay(map->overlays()[0].get());
  EXPECT_EQ(snap.lines.size(), 1u);
  EXPECT_TRUE(map->snapshot().lines.empty());
}

}  // namespace
}  // namespace platform
