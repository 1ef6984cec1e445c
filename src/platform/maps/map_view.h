#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/maps/geodesy.h"
#include "platform/maps/location_feed.h"
#include "platform/ui/object.h"
#include "platform/ui/view.h"

namespace platform {

class MapView;

// Something shown at a position of a map. The screens subclass it with their own records.
class Annotation : public Object {
 public:
  std::string className() const override { return "Annotation"; }
  virtual Coordinate coordinate() const = 0;
  virtual std::string title() const { return ""; }
  virtual std::string subtitle() const { return ""; }
  // What the dump shows beside the id: the subtitle, or a subclass's own index.
  virtual std::string dumpLabel() const { return subtitle(); }
};

// A point with a title and a subtitle.
class PointAnnotation : public Annotation {
 public:
  std::string className() const override { return "PointAnnotation"; }
  Coordinate coordinate() const override { return coordinate_; }
  void setCoordinate(const Coordinate& c) { coordinate_ = c; }
  std::string title() const override { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  std::string subtitle() const override { return subtitle_; }
  void setSubtitle(std::string s) { subtitle_ = std::move(s); }

 private:
  Coordinate coordinate_;
  std::string title_;
  std::string subtitle_;
};

// The view of one annotation: placed by the map with its centre at the annotation's point
// plus `centerOffset`. With a picture it draws the picture and takes its size.
class AnnotationView : public View {
 public:
  AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
  std::string className() const override { return "AnnotationView"; }

  const std::shared_ptr<Annotation>& annotation() const { return annotation_; }
  void setAnnotation(std::shared_ptr<Annotation> a) { annotation_ = std::move(a); }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<Image>& image() const { return image_; }
  // Sets the picture and sizes the view to it.
  void setImage(std::shared_ptr<Image> image);
  Point centerOffset() const { return centerOffset_; }
  void setCenterOffset(Point p) { centerOffset_ = p; }
  bool isSelected() const { return selected_; }
  // A selected view is kept and drawn above the other markers of its map.
  virtual void setSelected(bool selected, bool animated = false);
  bool canShowCallout = false;
  // The name of the picture shown, for the dump ("" for a drawn picture without one).
  virtual std::string pictureName() const;
  void setPictureName(std::string name) { pictureName_ = std::move(name); }
  // Called before the map hands the view out again for another annotation.
  virtual void prepareForReuse() {}
  // The part of the view (its own points) that opens over the map while it is selected, a
  // pop-up: the map shows it whole when the user opens it (see MapView::panToShow). Empty: none.
  virtual Rect openedRect() const { return {}; }
  // Asks the map that holds this view, while the view lies at least partly on it, to show its
  // opened part whole (a marker far off the map moves nothing). Only for the user's opening: a
  // selection by the user, or the view opened on the user's tap or step; a view that a reply or
  // a refresh puts on the map moves nothing.
  void showOpenedRect();

  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  std::shared_ptr<Annotation> annotation_;
  std::string reuseIdentifier_;
  std::shared_ptr<Image> image_;
  std::string pictureName_;
  Point centerOffset_;
  bool selected_ = false;
};

// The map kit's pin view: a drawn pin until a picture is given.
class PinAnnotationView : public AnnotationView {
 public:
  PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
  std::string className() const override { return "PinAnnotationView"; }
  void draw(GraphicsContext& g) const override;
};

// A shape drawn on the map.
class Overlay : public Object {
 public:
  std::string className() const override { return "Overlay"; }
  virtual const std::vector<Coordinate>& coordinates() const = 0;
};

class Polyline : public Overlay {
 public:
  explicit Polyline(std::vector<Coordinate> points) : points_(std::move(points)) {}
  static std::shared_ptr<Polyline> withCoordinates(std::vector<Coordinate> points);
  std::string className() const override { return "Polyline"; }
  const std::vector<Coordinate>& coordinates() const override { return points_; }

 private:
  std::vector<Coordinate> points_;
};

// How an overlay is drawn.
class OverlayView : public Object {
 public:
  explicit OverlayView(std::shared_ptr<Overlay> overlay) : overlay_(std::move(overlay)) {}
  std::string className() const override { return "OverlayView"; }
  const std::shared_ptr<Overlay>& overlay() const { return overlay_; }
  Color strokeColor = Color::blueColor();
  Color fillColor = Color::clear();
  double lineWidth = 1.0;

 private:
  std::shared_ptr<Overlay> overlay_;
};

class PolylineView : public OverlayView {
 public:
  using OverlayView::OverlayView;
  std::string className() const override { return "PolylineView"; }
};

enum class UserTrackingMode { None, Follow };
enum class MapKind { SystemMap, MapKit };
std::string describe(MapKind kind);

// What the map screens handle. Every call but the two view requests comes from the run loop,
// after the setter that caused it has returned; a region change is "will" then "did".
class MapViewDelegate {
 public:
  virtual ~MapViewDelegate() = default;
  // Asked while the annotation is added; nullptr gives the map's default view.
  virtual std::shared_ptr<AnnotationView> viewForAnnotation(
      MapView& map, const std::shared_ptr<Annotation>& annotation) {
    return nullptr;
  }
  // Asked while the overlay is added; nullptr gives a thin blue line.
  virtual std::shared_ptr<OverlayView> viewForOverlay(MapView& map,
                                                      const std::shared_ptr<Overlay>& overlay) {
    return nullptr;
  }
  virtual void regionWillChange(MapView& map, bool animated) {}
  virtual void regionDidChange(MapView& map, bool animated) {}
  // The map kit's status change, after every region change.
  virtual void mapStatusDidChange(MapView& map) {}
  virtual void didUpdateUserLocation(MapView& map, const Coordinate& location) {}
  virtual void didSelectAnnotationView(MapView& map, AnnotationView& view) {}
  virtual void didDeselectAnnotationView(MapView& map, AnnotationView& view) {}
};

// What the renderer draws of a map beneath its annotation views: a copy made from the model.
struct MapSnapshot {
  MapKind kind = MapKind::SystemMap;
  Camera camera;
  bool satellite = false;
  struct Line {
    std::vector<Point> points;
    Color stroke;
    double width = 1;
  };
  std::vector<Line> lines;
  std::optional<Point> userDot;
  bool scaleBar = false;
  Point scaleBarOrigin;
};
// Draws a snapshot within (0, 0, camera size): background, graticule, lines, user dot, scale
// bar. Pure: it reads only the snapshot.
void drawMapSnapshot(const MapSnapshot& snapshot, GraphicsContext& g);

// The model both back-ends share: one camera, annotations in the order added (ids increase;
// later ones are drawn above), their views, overlays, selection, the user's location and the
// events delivered to the delegate. Main thread only.
//
// Views. As a phone's map does, the map holds a view only for an annotation a user may see: one
// whose point lies on the map or within kViewMargin points of it, or one that is selected (by the
// map, or a view selected by its screen). When more than kMaxViews of them crowd the map, those
// lying under others have none: of the annotations whose points share a square of the map (the
// smallest square that keeps the views within kMaxViews) only one has a view, the one a screen
// asked for (ensureViewForAnnotation), else the last added, which is drawn above the others. A
// view is asked of the delegate while its annotation is added (while the map holds fewer than
// kMaxViews views) and when its annotation comes into view; one whose annotation leaves goes back
// to the reuse pool. Views are stacked in the order of their annotations, selected ones above,
// and below the map's other subviews (a bubble a screen puts on the map stays above the markers),
// above its underlay views (addUnderlayView).
class MapView : public View {
 public:
  static constexpr double kViewMargin = 64;
  static constexpr size_t kMaxViews = 2048;

  ~MapView() override;
  MapKind kind() const { return kind_; }

  const Camera& camera() const { return camera_; }
  // Moves the camera (kept at this view's size and within the zoom range); queues a region
  // change when it moved.
  void setCamera(Camera camera, bool animated);
  Coordinate centerCoordinate() const { return geo::toCoordinate(camera_.center); }
  void setCenterCoordinate(const Coordinate& c, bool animated);
  CoordinateRegion region() const { return geo::regionOf(camera_); }
  void setRegion(const CoordinateRegion& region, bool animated);
  // The region a fit of `region` would show; changes nothing. A span of 0 fits the closest zoom.
  CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
  // Zoom steps around the centre (positive: in).
  void zoomBy(double steps, bool animated);

  bool isSatellite() const { return satellite_; }
  void setSatellite(bool on) { satellite_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }
  bool isZoomEnabled() const { return zoomEnabled_; }
  void setZoomEnabled(bool on) { zoomEnabled_ = on; }
  UserTrackingMode userTrackingMode() const { return trackingMode_; }
  void setUserTrackingMode(UserTrackingMode mode);
  bool showsUserLocation() const { return showsUserLocation_; }
  virtual void setShowsUserLocation(bool on);
  const std::optional<Coordinate>& userLocation() const { return userLocation_; }

  MapViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(MapViewDelegate* d) { delegate_.reset(d); }

  // Adds the annotation (once) and asks the delegate for its view at once (see Views above).
  void addAnnotation(const std::shared_ptr<Annotation>& annotation);
  // Removes it; its view goes back to the reuse pool.
  void removeAnnotation(const Annotation* annotation);
  // Removes several in one pass (linear in the annotations on the map); the last views removed
  // go back to the reuse pool.
  void removeAnnotations(std::span<const Annotation* const> annotations);
  std::vector<std::shared_ptr<Annotation>> annotations() const;
  size_t annotationCount() const { return ids_.size(); }
  // Calls `each` with every annotation in id order, its id and its view (nullptr when it has none).
  void forEachAnnotation(
      const std::function<void(int id, const Annotation&, const AnnotationView*)>& each) const;
  int annotationId(const Annotation* annotation) const;  // 0 when not on the map
  std::shared_ptr<Annotation> annotationWithId(int id) const;
  // The annotation's view; nullptr when it has none (out of view, or under others).
  AnnotationView* viewForAnnotation(const Annotation* annotation) const;
  // The same, asked of the delegate now when it has none (the device a screen follows); kept
  // while the annotation stays in or near the map, however many crowd it. nullptr when the
  // annotation is not on the map.
  AnnotationView* ensureViewForAnnotation(const Annotation* annotation);
  // A view of a removed annotation with this reuse identifier, or nullptr.
  std::shared_ptr<AnnotationView> dequeueReusableAnnotationView(const std::string& reuseId);

  // Selects (the previous one is deselected), with a view made for it when it has none; the
  // delegate hears it from the run loop. A selection is the user's (a tap, the driver's select):
  // the view's opened part is shown whole (AnnotationView::showOpenedRect).
  void selectAnnotation(const Annotation* annotation, bool animated);
  void deselectAnnotation(const Annotation* annotation, bool animated);
  std::shared_ptr<Annotation> selectedAnnotation() const;

  void addOverlay(const std::shared_ptr<Overlay>& overlay);
  void removeOverlay(const Overlay* overlay);
  std::vector<std::shared_ptr<Overlay>> overlays() const;
  OverlayView* viewForOverlay(const Overlay* overlay) const;

  // A tap at `p` (the map's points): the frontmost annotation view whose frame, grown by a touch
  // margin, holds it is selected; a tap elsewhere deselects. The annotation, or nullptr.
  std::shared_ptr<Annotation> tapAt(Point p);
  // Where a coordinate falls on this map.
  Point pointForCoordinate(const Coordinate& c) const { return geo::toScreen(camera_, c); }

  // Pans the map as little as it can, without animation, so that `rect` (in the map's points)
  // lies whole within its bounds: how a pop-up or bubble the user opened at an edge is brought
  // into view. A rect larger than the map keeps its top left corner on it. How far what the map
  // shows moved: nothing while pansToShowOpened is off.
  Point panToShow(const Rect& rect);
  // Off where the map's centre is a value the screen hands back (a fence's centre): then nothing
  // but the user's gestures and the screen itself moves the map.
  bool pansToShowOpened = true;

  // Adds `view` (in the map's points, fixed on the map's frame, not on the map's content) above
  // what the map draws and beneath its annotation views and its other subviews: a figure such as
  // the circle of a fence being placed, which the markers and what opens over them cover. Later
  // ones above earlier ones; removing one from its superview takes it off the map.
  void addUnderlayView(const std::shared_ptr<View>& view);

  // The user-location dot; the delegate hears the update from the run loop.
  void showUserLocationAt(const Coordinate& c);

  MapSnapshot snapshot() const;
  void setFrame(const Rect& frame) override;
  void layoutSubviews() override;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

  bool showsScaleBar = false;
  Point scaleBarOrigin{8, 8};

 protected:
  MapView(MapKind kind, const Rect& frame);
  // Narrows the zoom range (within geo's) before the map is first moved.
  void setZoomRange(double minZoom, double maxZoom);
  // The view the map makes when the delegate gives none.
  virtual std::shared_ptr<AnnotationView> defaultView(const std::shared_ptr<Annotation>& a) = 0;
  // Calls `call` with the delegate from the run loop, unless this map has gone.
  void post(std::function<void(MapView&, MapViewDelegate&)> call);

 private:
  struct Entry {
    int id = 0;
    std::shared_ptr<Annotation> annotation;  // nullptr once removed (until swept out)
    std::shared_ptr<AnnotationView> view;
    bool asked = false;  // its view was asked for: it shows in its square
  };
  void queueRegionChange(bool animated);
  // As many as the map may hold: a refresh that puts every marker back reuses every view.
  static constexpr size_t kReusePoolSize = kMaxViews;
  // The view of annotation `id`: its own, or one asked of the delegate (or the map's default),
  // put on the map in its place in the stack. nullptr when the annotation is (or went) away.
  AnnotationView* viewWithId(int id);
  // Takes these views off the map; the last ones go back to the reuse pool.
  void dropViews(std::vector<std::shared_ptr<AnnotationView>> views);
  // Gives views to the annotations a user may see and takes them from the others (see Views).
  void updateViews();
  // Stacks the subviews: the underlay views, then the annotation views by id with the selected
  // ones above, then every other subview.
  void stackViews();
  // Whether `view` is one of the underlay views (while it is a subview).
  bool isUnderlay(const View* view) const;
  void placeViews();
  void placeView(AnnotationView& view) const;
  Camera withinRange(Camera camera) const;
  const Entry* entryOf(const Annotation* a) const;
  Entry* entryWithId(int id);
  const Entry* entryWithId(int id) const;

  MapKind kind_;
  Camera camera_;
  double minZoom_ = geo::kMinZoom;
  double maxZoom_ = geo::kMaxZoom;
  bool satellite_ = false;
  bool scrollEnabled_ = true;
  bool zoomEnabled_ = true;
  bool showsUserLocation_ = false;
  UserTrackingMode trackingMode_ = UserTrackingMode::None;
  std::optional<Coordinate> userLocation_;
  WeakRef<MapViewDelegate> delegate_;
  // By id, ascending (ids only grow, so an added one goes last); removed entries are cleared
  // and swept out once they are half of them.
  std::vector<Entry> entries_;
  size_t removed_ = 0;
  std::unordered_map<const Annotation*, int> ids_;
  int nextId_ = 1;
  int selectedId_ = 0;
  std::vector<std::shared_ptr<AnnotationView>> reusePool_;
  std::vector<std::weak_ptr<View>> underlays_;
  size_t viewCount_ = 0;
  bool viewsNeedUpdate_ = false;
  std::vector<std::pair<std::shared_ptr<Overlay>, std::shared_ptr<OverlayView>>> overlays_;
  bool regionEventPending_ = false;
  bool regionEventAnimated_ = false;
};
std::ostream& operator<<(std::ostream& out, const MapView& map);

// Six decimals, as the dump writes positions.
std::string formatCoordinate(const Coordinate& c);

}  // namespace platform
