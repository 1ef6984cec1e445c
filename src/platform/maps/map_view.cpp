/*
 * Implements the map view that both map kinds share, with its annotation, pin and overlay views.
 * Every move goes through setCamera, which clamps the camera, chooses again which annotations get
 * views, repositions those views and queues one coalesced pair of region events on the main run
 * loop. Annotations are kept in entries_ in ascending id order and found by pointer through ids_.
 * A removed annotation leaves an empty entry that is compacted later. Views are made on demand
 * through the delegate, limited by kMaxViews, stacked by underlay, selection and id, and recycled
 * through a small reuse pool. Delegate calls are deferred and skipped when the map or its delegate
 * is gone.
 */
#include "platform/maps/map_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/foundation/run_loop.h"

namespace platform {

namespace {
// Taps this close to a view's frame still reach it.
constexpr double kTouchMargin = 8;
}  // namespace

// Always six fixed decimals, unlike operator<< for coordinates, which goes through formatNumber.
std::string formatCoordinate(const Coordinate& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f,%.6f", c.latitude, c.longitude);
  return buf;
}

std::string describe(MapKind kind) {
  // Any kind other than SystemMap reads as map kit.
  return kind == MapKind::SystemMap ? "system map" : "map kit";
}

// ---- Annotation views ----

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {
  // 16×16 until an image or a subclass sets the size; placeView later moves the frame but keeps
  // its size.
  setFrame(Rect(0, 0, 16, 16));
}

void AnnotationView::setImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  if (image_) {
    Rect f = frame();
    // The frame takes the image's size and keeps its origin. A null image leaves the frame as it
    // was.
    setFrame(Rect(f.x(), f.y(), image_->size().width, image_->size().height));
  }
}

void AnnotationView::setSelected(bool selected, bool animated) {
  // An unchanged selection returns early, so no relayout is requested.
  if (selected == selected_) return;
  selected_ = selected;
  // The map stacks a selected view above the others when it is next laid out.
  if (View* map = superview()) map->setNeedsLayout();
}

void AnnotationView::showOpenedRect() {
  // What opens is measured as it will be drawn.
  layoutIfNeeded();
  const Rect opened = openedRect();
  // An empty opened area needs no panning.
  if (opened.width() <= 0 || opened.height() <= 0) return;
  // Only a view whose frame overlaps the map pans it. The opened rect is in the view's own
  // coordinates, so it is shifted by the frame origin into map coordinates.
  if (auto* map = dynamic_cast<MapView*>(superview()); map && map->bounds().intersects(frame()))
    map->panToShow(opened.offsetBy(frame().x(), frame().y()));
}

std::string AnnotationView::pictureName() const {
  // An explicit name wins over the image's name; with neither, the name is empty.
  if (!pictureName_.empty()) return pictureName_;
  return image_ ? image_->name() : "";
}

void AnnotationView::draw(GraphicsContext& g) const {
  // Without an image nothing is drawn here; PinAnnotationView draws its own pin instead.
  if (image_) g.drawImage(*image_, Rect(0, 0, bounds().width(), bounds().height()));
}

ViewFacts AnnotationView::facts() const {
  ViewFacts f = View::facts();
  f.add("selected", selected_ ? "yes" : "no");
  return f;
}

PinAnnotationView::PinAnnotationView(std::shared_ptr<Annotation> annotation,
                                     std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
  // Taller for the pin, whose 14-point head sits at the top; placeView centres this frame on the
  // annotation's point.
  setFrame(Rect(0, 0, 16, 28));
}

void PinAnnotationView::draw(GraphicsContext& g) const {
  // A set image replaces the drawn pin.
  if (image()) return AnnotationView::draw(g);
  Rect b = bounds();
  g.setColor(Color::rgba(0.4, 0.1, 0.1));
  g.setLineWidth(2);
  // The stem runs from the bottom centre up to y+10, inside the head that spans y to y+14.
  g.moveTo({b.midX(), b.maxY()});
  g.lineTo({b.midX(), b.minY() + 10});
  g.stroke();
  g.fillEllipse(Rect(b.midX() - 7, b.minY(), 14, 14), Color::rgba(0.85, 0.1, 0.1));
}

// ---- Overlays ----

std::shared_ptr<Polyline> Polyline::withCoordinates(std::vector<Coordinate> points) {
  return std::make_shared<Polyline>(std::move(points));
}

// ---- The map ----

MapView::MapView(MapKind kind, const Rect& frame) : View(frame), kind_(kind) {
  // The camera's size follows the frame, here and in setFrame.
  camera_.size = frame.size;
  setClipsToBounds(true);
}

MapView::~MapView() = default;

void MapView::post(std::function<void(MapView&, MapViewDelegate&)> call) {
  // The map is held weakly, so a deferred call never keeps it alive; if the map is destroyed
  // first, the call is skipped.
  std::weak_ptr<Object> weak = weak_from_this();
  RunLoop::main().defer([weak, call = std::move(call)] {
    auto strong = weak.lock();
    if (!strong) return;
    auto& map = static_cast<MapView&>(*strong);
    MapViewDelegate* d = map.delegate();
    if (!d) return;
    // Locks the delegate for the call's duration, so it cannot be destroyed while its method runs.
    auto keepDelegate = map.delegate_.lock();
    // The delegate is read when the call runs, not when it is posted, so a delegate set in between
    // receives it.
    call(map, *d);
  });
}

void MapView::queueRegionChange(bool animated) {
  // Nothing listens before the map is owned (while it is being made).
  if (weak_from_this().expired()) return;
  // Events coalesce: any animated move in a pending batch marks the whole event as animated.
  regionEventAnimated_ = regionEventAnimated_ || animated;
  // Only the first move before the run loop turns schedules a task; later moves only update the
  // flag.
  if (regionEventPending_) return;
  regionEventPending_ = true;
  std::weak_ptr<Object> weak = weak_from_this();
  RunLoop::main().defer([weak] {
    auto strong = weak.lock();
    if (!strong) return;
    auto& map = static_cast<MapView&>(*strong);
    bool animated = map.regionEventAnimated_;
    // The pending state is cleared before the delegate is called, so a move made inside a callback
    // queues a fresh event instead of being lost.
    map.regionEventPending_ = false;
    map.regionEventAnimated_ = false;
    MapViewDelegate* d = map.delegate();
    if (!d) return;
    auto keepDelegate = map.delegate_.lock();
    d->regionWillChange(map, animated);
    d->regionDidChange(map, animated);
    // The map kit also reports a status change after each region event.
    if (map.kind() == MapKind::MapKit) d->mapStatusDidChange(map);
  });
}

void MapView::setZoomRange(double minZoom, double maxZoom) {
  // Requested limits are narrowed to the geo range, never widened.
  minZoom_ = std::max(minZoom, geo::kMinZoom);
  maxZoom_ = std::min(maxZoom, geo::kMaxZoom);
}

Camera MapView::withinRange(Camera camera) const {
  camera.zoom = std::clamp(camera.zoom, minZoom_, maxZoom_);
  // The centre is kept within 0..1 on each axis.
  camera.center.x = std::clamp(camera.center.x, 0.0, 1.0);
  camera.center.y = std::clamp(camera.center.y, 0.0, 1.0);
  return camera;
}

void MapView::setCamera(Camera camera, bool animated) {
  // The size always comes from the bounds, whatever size the caller passed.
  camera.size = bounds().size;
  camera = withinRange(camera);
  // A round trip through a region moves the camera by far less than a point: no move.
  if (std::abs(camera.center.x - camera_.center.x) < 1e-13 &&
      std::abs(camera.center.y - camera_.center.y) < 1e-13 &&
      std::abs(camera.zoom - camera_.zoom) < 1e-6 && camera.size == camera_.size)
    return;
  camera_ = camera;
  // Views are chosen again for the new camera, then all are placed, then the event is queued.
  updateViews();
  placeViews();
  queueRegionChange(animated);
}

void MapView::setCenterCoordinate(const Coordinate& c, bool animated) {
  // An invalid coordinate is ignored, with no event.
  if (!c.isValid()) return;
  Camera next = camera_;
  next.center = geo::toMapPoint(c);
  setCamera(next, animated);
}

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
  // Only the centre is checked here.
  if (!region.center.isValid()) return;
  setCamera(geo::cameraFor(region, camera_), animated);
}

CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const {
  // The region the map would really show after the zoom and centre clamps, without moving the map.
  return geo::regionOf(withinRange(geo::cameraFor(region, camera_)));
}

void MapView::zoomBy(double steps, bool animated) {
  Camera next = camera_;
  // Steps may be fractional or negative. setCamera clamps the result, so zooming past maxZoom_
  // stops at maxZoom_.
  next.zoom += steps;
  setCamera(next, animated);
}

void MapView::setUserTrackingMode(UserTrackingMode mode) {
  trackingMode_ = mode;
  // Switching to follow recentres at once only when a position is known; otherwise the next
  // showUserLocationAt does it.
  if (mode == UserTrackingMode::Follow && userLocation_) setCenterCoordinate(*userLocation_, true);
}

void MapView::setShowsUserLocation(bool on) {
  // This only decides whether snapshot draws the dot; the position is kept either way.
  showsUserLocation_ = on;
}

Point MapView::panToShow(const Rect& rect) {
  // With panning off nothing moves and a zero shift is returned.
  if (!pansToShowOpened) return {0, 0};
  const Rect room(0, 0, camera_.size.width, camera_.size.height);
  // How far the content moves along one axis to bring [low, high] into [from, to].
  auto shift = [](double low, double high, double from, double to) {
    // A rect larger than the room aligns its low edge. For room 0..300 and rect 280..340, the
    // result is 300−340 = −40, and the content moves left by 40.
    if (high - low > to - from || low < from) return from - low;
    if (high > to) return to - high;
    return 0.0;
  };
  const double dx = shift(rect.minX(), rect.maxX(), room.minX(), room.maxX());
  const double dy = shift(rect.minY(), rect.maxY(), room.minY(), room.maxY());
  if (dx == 0 && dy == 0) return {0, 0};
  // Recentres on the screen point opposite the shift, so the content moves by (dx, dy).
  setCenterCoordinate(
      geo::fromScreen(camera_, {camera_.size.width / 2 - dx, camera_.size.height / 2 - dy}), false);
  return {dx, dy};
}

void MapView::showUserLocationAt(const Coordinate& c) {
  if (!c.isValid()) return;
  userLocation_ = c;
  // In follow mode each new position recentres the map, animated.
  if (trackingMode_ == UserTrackingMode::Follow) setCenterCoordinate(c, true);
  // The delegate is told through post even when the map does not move.
  post([c](MapView& map, MapViewDelegate& d) { d.didUpdateUserLocation(map, c); });
}

const MapView::Entry* MapView::entryOf(const Annotation* a) const {
  auto id = ids_.find(a);
  return id == ids_.end() ? nullptr : entryWithId(id->second);
}

MapView::Entry* MapView::entryWithId(int id) {
  // The non-const form reuses the const search.
  return const_cast<Entry*>(std::as_const(*this).entryWithId(id));
}

const MapView::Entry* MapView::entryWithId(int id) const {
  // A binary search works because ids are handed out in increasing order and appended, and
  // compaction keeps that order.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, int wanted) { return e.id < wanted; });
  // An entry with a null annotation has been removed and counts as absent.
  return it != entries_.end() && it->id == id && it->annotation ? &*it : nullptr;
}

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) {
  // Null and already-added annotations are ignored, so each annotation has at most one entry.
  if (!annotation || entryOf(annotation.get())) return;
  int id = nextId_++;
  entries_.push_back(Entry{id, annotation, nullptr});
  ids_[annotation.get()] = id;
  // The views are chosen again at the next layout or move.
  viewsNeedUpdate_ = true;
  setNeedsLayout();
  // At the view limit the entry waits for updateViews to decide whether it gets a view.
  if (viewCount_ >= kMaxViews) return;
  viewWithId(id);
}

AnnotationView* MapView::viewWithId(int id) {
  Entry* entry = entryWithId(id);
  if (!entry) return nullptr;
  if (entry->view) return entry->view.get();
  // Keeps the map alive while the delegate runs, in case the delegate drops the map's last owner.
  auto keep = shared();
  // A copy keeps the annotation alive even if the delegate removes it and its entry is cleared.
  const std::shared_ptr<Annotation> annotation = entry->annotation;
  std::shared_ptr<AnnotationView> view;
  if (MapViewDelegate* d = delegate()) view = d->viewForAnnotation(*this, annotation);
  // The delegate may have removed it again while asked, or asked for its view itself.
  entry = entryWithId(id);
  if (!entry) return nullptr;
  if (entry->view) return entry->view.get();
  // A null from the delegate falls back to this kind's defaultView.
  if (!view) view = defaultView(annotation);
  view->setAnnotation(annotation);
  // A view the delegate took from the reuse pool leaves the pool once it is in use.
  std::erase(reusePool_, view);
  entry->view = view;
  ++viewCount_;
  // Its place: above the underlay views and the views of earlier annotations, below selected
  // views and other subviews (a new annotation's usually goes on top of the markers at once).
  const auto& stack = subviews();
  size_t at = stack.size();
  // Walks down from the top. For subviews [underlay, marker 2, selected marker 1, callout] and new
  // id 5, the walk stops above marker 2 and inserts at index 2.
  while (at > 0) {
    if (isUnderlay(stack[at - 1].get())) break;
    auto* below = dynamic_cast<AnnotationView*>(stack[at - 1].get());
    if (below && !below->isSelected() && annotationId(below->annotation().get()) < id) break;
    --at;
  }
  insertSubview(view, at);
  // Placed at once, so the new view never shows at its default origin.
  placeView(*view);
  return view.get();
}

AnnotationView* MapView::ensureViewForAnnotation(const Annotation* annotation) {
  const int id = annotationId(annotation);
  // The asked flag makes chooseShown prefer this annotation within its square in later updates.
  if (Entry* entry = entryWithId(id)) entry->asked = true;
  return viewWithId(id);
}

void MapView::removeAnnotation(const Annotation* annotation) {
  // A one-element span over the pointer.
  removeAnnotations({&annotation, 1});
}

void MapView::removeAnnotations(std::span<const Annotation* const> annotations) {
  std::vector<std::shared_ptr<AnnotationView>> views;
  for (const Annotation* annotation : annotations) {
    auto id = ids_.find(annotation);
    if (id == ids_.end()) continue;
    Entry* entry = entryWithId(id->second);
    // The index entry is removed first, even when the entry itself turns out to be gone.
    ids_.erase(id);
    if (!entry) continue;
    if (selectedId_ == entry->id) selectedId_ = 0;
    // Views are collected and dropped together after all the entries are marked.
    if (entry->view) views.push_back(std::move(entry->view));
    // The entry is emptied instead of erased, which keeps ids and order intact for the binary
    // search.
    entry->annotation = nullptr;
    ++removed_;
  }
  // Compacts once more than half the entries are empty; 10 entries with 6 removed compact to 4.
  if (removed_ > entries_.size() / 2) {
    std::erase_if(entries_, [](const Entry& e) { return !e.annotation; });
    removed_ = 0;
  }
  // An annotation that lay under a removed one may come into view.
  viewsNeedUpdate_ = true;
  setNeedsLayout();
  dropViews(std::move(views));
}

void MapView::dropViews(std::vector<std::shared_ptr<AnnotationView>> views) {
  if (views.empty()) return;
  // Reduces the count by at most its own value, so it never wraps below zero.
  viewCount_ -= std::min(viewCount_, views.size());
  std::vector<View*> gone;
  gone.reserve(views.size());
  for (const auto& view : views) gone.push_back(view.get());
  removeSubviews(gone);
  for (auto& view : views) {
    view->setSelected(false);
    view->prepareForReuse();
  }
  // Only the last views dropped stay for reuse.
  const size_t keep = std::min<size_t>(views.size(), kReusePoolSize);
  // With a pool size k, dropping more than k views keeps only the last k, and the oldest pooled
  // views beyond k are trimmed from the front.
  reusePool_.insert(reusePool_.end(), views.end() - static_cast<long>(keep), views.end());
  if (reusePool_.size() > kReusePoolSize)
    reusePool_.erase(reusePool_.begin(), reusePool_.end() - static_cast<long>(kReusePoolSize));
}

namespace {

// An annotation that may have a view: in or near the map, or selected.
struct Candidate {
  int id;
  // The position on screen under the current camera.
  Point at;
  bool asked;   // its view was asked for: first in its square
  bool pinned;  // selected: it keeps its view wherever it is
};

// The ids (ascending) of the candidates that get views: all of them while they are few; else
// the selected ones and one per square of the smallest size that keeps them within `most`: the
// one asked for, else the last added.
std::vector<int> chooseShown(const std::vector<Candidate>& candidates, const Rect& area,
                             size_t most) {
  std::vector<int> ids;
  ids.reserve(std::min(candidates.size(), most));
  // When there are few enough, all candidates keep views, in their given order, which is ascending
  // id.
  if (candidates.size() <= most) {
    for (const Candidate& c : candidates) ids.push_back(c.id);
    return ids;
  }
  size_t pinned = 0;
  for (const Candidate& c : candidates) pinned += c.pinned;
  // Pinned candidates take room first; if they fill it, one square is still allowed to show.
  const size_t room = most > pinned ? most - pinned : 1;
  std::vector<int> grid;  // per square: the index of the candidate that shows there, or -1
  // The square side doubles from 2 points until the choice fits; an area 300 points wide has 150
  // columns at side 2 and 75 at side 4.
  for (double side = 2;; side *= 2) {
    const auto columns = static_cast<size_t>(std::ceil(area.width() / side));
    const auto rows = static_cast<size_t>(std::ceil(area.height() / side));
    grid.assign(columns * rows, -1);
    size_t used = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
      const Candidate& c = candidates[i];
      if (c.pinned) continue;
      // Points on the area's far edge are clamped into the last column or row.
      const auto column = std::min(columns - 1, static_cast<size_t>((c.at.x - area.x()) / side));
      const auto row = std::min(rows - 1, static_cast<size_t>((c.at.y - area.y()) / side));
      int& shown = grid[row * columns + column];
      if (shown < 0) {
        ++used;
        shown = static_cast<int>(i);
      } else if (!candidates[static_cast<size_t>(shown)].asked || c.asked) {
        shown = static_cast<int>(i);
      }
    }
    // Stops when the occupied squares fit the room, or when the grid has no more squares than the
    // room.
    if (used <= room || columns * rows <= room) break;
  }
  std::vector<bool> chosen(candidates.size(), false);
  for (int i : grid)
    if (i >= 0) chosen[static_cast<size_t>(i)] = true;
  for (size_t i = 0; i < candidates.size(); ++i)
    if (chosen[i] || candidates[i].pinned) ids.push_back(candidates[i].id);
  return ids;
}

}  // namespace

void MapView::updateViews() {
  // The flag is cleared even when there are no entries to update.
  viewsNeedUpdate_ = false;
  if (entries_.empty()) return;
  // Keeps the map alive through the delegate calls that viewWithId may make.
  auto keep = shared();
  const Rect area =
      Rect(0, 0, camera_.size.width, camera_.size.height).insetBy(-kViewMargin, -kViewMargin);
  std::vector<Candidate> candidates;
  for (const Entry& e : entries_) {
    if (!e.annotation) continue;
    // Selection by id or by the view's state pins the annotation, which keeps its view even
    // off-screen.
    const bool pinned = e.id == selectedId_ || (e.view && e.view->isSelected());
    const Point at = geo::toScreen(camera_, e.annotation->coordinate());
    if (pinned || area.contains(at)) candidates.push_back({e.id, at, e.asked, pinned});
  }
  const std::vector<int> shown = chooseShown(candidates, area, kMaxViews);
  candidates = {};
  std::vector<std::shared_ptr<AnnotationView>> dropped;
  // entries_ and shown are both ascending by id, so one merge pass finds the wanted entries.
  auto next = shown.begin();
  for (Entry& e : entries_) {
    const bool wanted = next != shown.end() && *next == e.id;
    if (wanted) ++next;
    if (wanted) continue;
    // An annotation that loses its view also loses its asked preference.
    e.asked = false;
    if (e.view) dropped.push_back(std::move(e.view));
  }
  dropViews(std::move(dropped));
  // Makes the missing views for the shown ids; existing views are returned unchanged, and
  // stackViews then fixes the order.
  for (int id : shown) viewWithId(id);
  stackViews();
}

bool MapView::isUnderlay(const View* view) const {
  // Only views still on this map count, so a weak entry for a view that has moved elsewhere is
  // ignored.
  if (!view || view->superview() != this) return false;
  for (const auto& weak : underlays_)
    if (weak.lock().get() == view) return true;
  return false;
}

void MapView::addUnderlayView(const std::shared_ptr<View>& view) {
  if (!view) return;
  // Those gone from the map are forgotten, and this one put on top of the others.
  std::erase_if(underlays_, [&](const std::weak_ptr<View>& weak) {
    auto v = weak.lock();
    return !v || v->superview() != this || v == view;
  });
  // Above the underlays already on the map, below everything else.
  size_t at = 0;
  while (at < subviews().size() && isUnderlay(subviews()[at].get())) ++at;
  underlays_.push_back(view);
  insertSubview(view, at);
}

void MapView::stackViews() {
  // The underlay views, annotation views by (selected, id), then the other subviews in their
  // order.
  std::vector<View*> underlays;
  std::vector<std::pair<std::pair<bool, int>, View*>> markers;
  std::vector<View*> others;
  for (const auto& v : subviews()) {
    if (isUnderlay(v.get()))
      underlays.push_back(v.get());
    else if (auto* view = dynamic_cast<AnnotationView*>(v.get()))
      markers.push_back({{view->isSelected(), annotationId(view->annotation().get())}, view});
    else
      others.push_back(v.get());
  }
  // A stable sort by (selected, id) puts unselected views first, so selected views are drawn on
  // top; ties keep their subview order.
  std::stable_sort(markers.begin(), markers.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<View*> order;
  order.reserve(subviews().size());
  order.insert(order.end(), underlays.begin(), underlays.end());
  for (const auto& [key, view] : markers) order.push_back(view);
  order.insert(order.end(), others.begin(), others.end());
  // Each step puts order[i] at index i, so everything below i is already final and views already
  // in place are left alone.
  for (size_t i = 0; i < order.size(); ++i)
    if (subviews()[i].get() != order[i]) insertSubview(order[i]->shared(), i);
}

std::vector<std::shared_ptr<Annotation>> MapView::annotations() const {
  std::vector<std::shared_ptr<Annotation>> out;
  // ids_ holds one key per live annotation, so it sizes the result.
  out.reserve(ids_.size());
  for (const Entry& e : entries_)
    if (e.annotation) out.push_back(e.annotation);
  return out;
}

void MapView::forEachAnnotation(
    const std::function<void(int, const Annotation&, const AnnotationView*)>& each) const {
  // Runs in ascending id order and skips removed entries.
  for (const Entry& e : entries_)
    if (e.annotation) each(e.id, *e.annotation, e.view.get());
}

int MapView::annotationId(const Annotation* annotation) const {
  auto id = ids_.find(annotation);
  // 0 stands for no annotation, the same value selectedId_ uses.
  return id == ids_.end() ? 0 : id->second;
}

std::shared_ptr<Annotation> MapView::annotationWithId(int id) const {
  const Entry* e = entryWithId(id);
  return e ? e->annotation : nullptr;
}

AnnotationView* MapView::viewForAnnotation(const Annotation* annotation) const {
  const Entry* e = entryOf(annotation);
  return e ? e->view.get() : nullptr;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(const std::string& reuseId) {
  // The view that left last comes back first.
  for (auto it = reusePool_.rbegin(); it != reusePool_.rend(); ++it) {
    // Views match by reuse identifier alone.
    if ((*it)->reuseIdentifier() != reuseId) continue;
    auto view = std::move(*it);
    // std::next(it).base() turns the reverse iterator into the forward one for the same element.
    reusePool_.erase(std::next(it).base());
    return view;
  }
  return nullptr;
}

void MapView::selectAnnotation(const Annotation* annotation, bool animated) {
  int id = annotationId(annotation);
  if (id == 0) return;
  // Only one annotation is selected at a time: a different selected one is deselected first, and
  // its delegate event is sent.
  if (selectedId_ != 0 && selectedId_ != id)
    deselectAnnotation(annotationWithId(selectedId_).get(), animated);
  // The selection is recorded even if no view results, so updateViews still pins it.
  selectedId_ = id;
  AnnotationView* made = viewWithId(id);
  if (!made) return;
  std::shared_ptr<View> view = made->shared();
  // The shared pointer keeps the view alive through these calls, since showOpenedRect may pan the
  // map and choose views again.
  made->setSelected(true, animated);
  made->showOpenedRect();
  std::weak_ptr<View> weakView = view;
  // The delegate hears of the selection later, and only if the view still exists.
  post([weakView](MapView& map, MapViewDelegate& d) {
    if (auto v = weakView.lock()) d.didSelectAnnotationView(map, static_cast<AnnotationView&>(*v));
  });
}

void MapView::deselectAnnotation(const Annotation* annotation, bool animated) {
  int id = annotationId(annotation);
  if (id == 0) return;
  // The selected id is cleared even when there is no view to update.
  if (selectedId_ == id) selectedId_ = 0;
  const Entry* entry = entryWithId(id);
  std::shared_ptr<AnnotationView> view = entry ? entry->view : nullptr;
  // With no view, or a view already unselected, no event is sent.
  if (!view || !view->isSelected()) return;
  // Once deselected it keeps its view only while in view.
  viewsNeedUpdate_ = true;
  view->setSelected(false, animated);
  std::weak_ptr<View> weakView = view;
  post([weakView](MapView& map, MapViewDelegate& d) {
    if (auto v = weakView.lock())
      d.didDeselectAnnotationView(map, static_cast<AnnotationView&>(*v));
  });
}

std::shared_ptr<Annotation> MapView::selectedAnnotation() const {
  return annotationWithId(selectedId_);
}

// Each overlay is added once. Its view is asked of the delegate once, with PolylineView as the
// fallback.
void MapView::addOverlay(const std::shared_ptr<Overlay>& overlay) {
  if (!overlay) return;
  for (const auto& [o, v] : overlays_)
    if (o == overlay) return;
  std::shared_ptr<OverlayView> view;
  if (MapViewDelegate* d = delegate()) view = d->viewForOverlay(*this, overlay);
  if (!view) view = std::make_shared<PolylineView>(overlay);
  overlays_.emplace_back(overlay, view);
}

void MapView::removeOverlay(const Overlay* overlay) {
  // The overlay and its view go together; an unknown pointer changes nothing.
  std::erase_if(overlays_, [&](const auto& e) { return e.first.get() == overlay; });
}

std::vector<std::shared_ptr<Overlay>> MapView::overlays() const {
  std::vector<std::shared_ptr<Overlay>> out;
  for (const auto& [o, v] : overlays_) out.push_back(o);
  return out;
}

OverlayView* MapView::viewForOverlay(const Overlay* overlay) const {
  for (const auto& [o, v] : overlays_)
    if (o.get() == overlay) return v.get();
  return nullptr;
}

std::shared_ptr<Annotation> MapView::tapAt(Point p) {
  // Searches from the top, so the view drawn above wins where frames overlap.
  for (auto it = subviews().rbegin(); it != subviews().rend(); ++it) {
    auto* view = dynamic_cast<AnnotationView*>(it->get());
    if (!view || view->isHidden()) continue;
    // A 16×28 pin at (100,100) takes taps from x 92 to 124 and y 92 to 136.
    if (view->frame().insetBy(-kTouchMargin, -kTouchMargin).contains(p)) {
      auto annotation = view->annotation();
      selectAnnotation(annotation.get(), true);
      return annotation;
    }
  }
  // A tap on empty map clears any selection.
  if (selectedId_ != 0) deselectAnnotation(annotationWithId(selectedId_).get(), true);
  return nullptr;
}

void MapView::placeViews() {
  for (const auto& v : subviews())
    if (auto* view = dynamic_cast<AnnotationView*>(v.get())) placeView(*view);
}

void MapView::placeView(AnnotationView& view) const {
  if (!view.annotation()) return;
  Point p = geo::toScreen(camera_, view.annotation()->coordinate());
  Point off = view.centerOffset();
  Size s = view.frame().size;
  // The annotation's projected point plus centerOffset becomes the view's centre; the size is
  // kept.
  view.setFrame(Rect(p.x + off.x - s.width / 2, p.y + off.y - s.height / 2, s.width, s.height));
}

void MapView::setFrame(const Rect& frame) {
  View::setFrame(frame);
  // Only a size change makes the map choose views again; a pure move keeps the camera as it was.
  if (camera_.size != frame.size) {
    camera_.size = frame.size;
    viewsNeedUpdate_ = true;
    setNeedsLayout();
    placeViews();
  }
}

void MapView::layoutSubviews() {
  View::layoutSubviews();
  // A pending update also restacks the views; otherwise only their order is repaired.
  if (viewsNeedUpdate_)
    updateViews();
  else
    stackViews();
  placeViews();
}

MapSnapshot MapView::snapshot() const {
  MapSnapshot s;
  s.kind = kind_;
  s.camera = camera_;
  s.satellite = satellite_;
  for (const auto& [overlay, view] : overlays_) {
    MapSnapshot::Line line;
    // Overlay points are projected for each snapshot, so the renderer works only in screen points.
    for (const Coordinate& c : overlay->coordinates())
      line.points.push_back(geo::toScreen(camera_, c));
    line.stroke = view->strokeColor;
    line.width = view->lineWidth;
    s.lines.push_back(std::move(line));
  }
  // The dot needs both the switch and a known position.
  if (showsUserLocation_ && userLocation_) s.userDot = geo::toScreen(camera_, *userLocation_);
  s.scaleBar = showsScaleBar;
  s.scaleBarOrigin = scaleBarOrigin;
  return s;
}

void MapView::draw(GraphicsContext& g) const {
  // Drawing always uses a fresh snapshot of the current state.
  drawMapSnapshot(snapshot(), g);
}

ViewFacts MapView::facts() const {
  ViewFacts f = View::facts();
  f.kind = describe(kind_);
  f.add("center", formatCoordinate(centerCoordinate()));
  return f;
}

std::ostream& operator<<(std::ostream& out, const MapView& map) {
  return out << "MapView{" << describe(map.kind()) << ", " << map.camera()
             << ", annotations=" << map.annotations().size()
             << ", overlays=" << map.overlays().size() << "}";
}

}  // namespace platform
