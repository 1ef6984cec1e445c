/*
 * Implements a view tree in which each view owns its subviews through shared pointers and knows
 * its superview by raw pointer, with frame and bounds, hiding, alpha, autoresizing, coordinate
 * conversion along the superview chain, hit testing and layout on demand. One process-wide
 * reference names the first responder; hiding or removing a subtree that holds it makes it resign,
 * and a destroyed view clears it. Gesture recognisers attach to views and fire their actions
 * through setState, which returns finished gestures to Possible. The long-press recogniser begins
 * on a main run-loop timer and then repeats Changed on a second timer until touch up.
 */
#include "platform/ui/view.h"

#include <algorithm>
#include <sstream>

#include "platform/foundation/run_loop.h"
#include "platform/ui/window.h"

namespace platform {

std::string ViewFacts::field(const std::string& key) const {
  for (auto& [k, v] : fields)
    if (k == key) return v;
  // A missing key gives an empty string, the same as a key whose value is empty; has tells the two
  // apart. With duplicate keys the first wins.
  return "";
}

bool ViewFacts::has(const std::string& key) const {
  for (auto& [k, v] : fields)
    if (k == key) return true;
  return false;
}

std::ostream& operator<<(std::ostream& os, const ViewFacts& f) {
  os << f.kind;
  if (!f.outlet.empty()) os << " " << f.outlet;
  for (auto& [k, v] : f.fields) os << " " << k << "=\"" << v << "\"";
  return os;
}

namespace {
WeakRef<View>& firstResponderRef() {
  // Shared by every view, so at most one view is first responder at a time.
  static WeakRef<View> ref;
  return ref;
}
}  // namespace

View::View() = default;

// Bounds start at origin zero with the frame's size.
View::View(const Rect& frame) : frame_(frame), bounds_({0, 0}, frame.size) {}

View::~View() {
  // Children outliving this view lose their superview pointer and recognisers are detached, so
  // none keeps a pointer back to it.
  if (firstResponderRef().get() == this) firstResponderRef().reset();
  for (auto& v : subviews_) v->superview_ = nullptr;
  for (auto& g : gestures_) g->attach(nullptr);
}

void View::setFrame(const Rect& frame) {
  Size old = frame_.size;
  frame_ = frame;
  bounds_.size = frame.size;
  // Only a change of size resizes subviews and marks layout; moving the frame alone does neither.
  if (old != frame.size) {
    boundsSizeChanged(old);
    resizeSubviews(old);
    setNeedsLayout();
  }
}

void View::setBounds(const Rect& bounds) {
  Size old = bounds_.size;
  bounds_ = bounds;
  if (old != bounds.size) {
    // The frame keeps its centre, as on the phone.
    Point c = center();
    frame_.size = bounds.size;
    frame_.origin = {c.x - bounds.size.width / 2, c.y - bounds.size.height / 2};
    boundsSizeChanged(old);
    resizeSubviews(old);
    setNeedsLayout();
  }
}

void View::boundsSizeChanged(Size) {}

void View::setCenter(Point c) {
  frame_.origin = {c.x - frame_.size.width / 2, c.y - frame_.size.height / 2};
}

namespace {
// Shares `delta` among the flexible parts in proportion to their sizes (equally when all are 0).
void flex(double delta, bool a, double& av, bool b, double& bv, bool c, double& cv) {
  // Only flexible parts take a share; e.g. delta 30 with flexible left 20 and width 40 (total 60)
  // gives left 30 and width 60, and with both at 0 each gets 15.
  double total = (a ? av : 0) + (b ? bv : 0) + (c ? cv : 0);
  int n = int(a) + int(b) + int(c);
  if (n == 0) return;
  if (total <= 0) {
    if (a) av += delta / n;
    if (b) bv += delta / n;
    if (c) cv += delta / n;
    return;
  }
  if (a) av += delta * av / total;
  if (b) bv += delta * bv / total;
  if (c) cv += delta * cv / total;
}
}  // namespace

void View::resizeSubviews(Size old) {
  if (!autoresizesSubviews_) return;
  double dw = bounds_.size.width - old.width;
  double dh = bounds_.size.height - old.height;
  for (auto& v : subviews_) {
    unsigned m = v->autoresizing_;
    if (m == AutoresizeNone) continue;
    Rect f = v->frame_;
    // Right and bottom margins are measured against the old size; only left, width, top and height
    // are used afterwards, so the new right margin follows from them.
    double left = f.x(), width = f.width(), right = old.width - f.maxX();
    flex(dw, m & AutoresizeFlexibleLeftMargin, left, m & AutoresizeFlexibleWidth, width,
         m & AutoresizeFlexibleRightMargin, right);
    double top = f.y(), height = f.height(), bottom = old.height - f.maxY();
    flex(dh, m & AutoresizeFlexibleTopMargin, top, m & AutoresizeFlexibleHeight, height,
         m & AutoresizeFlexibleBottomMargin, bottom);
    // Sizes pushed below zero are clamped, and setFrame on the subview carries the resize down
    // into its own subviews when its size changed.
    v->setFrame({left, top, std::max(0.0, width), std::max(0.0, height)});
  }
}

Rect View::frameInWindow() const {
  // A root's frame is already in its own coordinates; anyone else's is converted from its
  // superview up to the root.
  if (!superview_) return frame_;
  return superview_->convertRect(frame_, nullptr);
}

Rect View::visibleAreaOfAncestors() const {
  // Starts unbounded so intersections only narrow it; a view outside any window gets it whole.
  Rect area{-1e9, -1e9, 2e9, 2e9};
  if (!window()) return area;
  for (const View* v = superview_; v; v = v->superview_) {
    // The root narrows the area to its bounds; between, only clipping ancestors narrow it, by
    // their window frames. The view's own clipping is not counted.
    if (!v->superview_) {
      area = area.intersection(v->bounds());
    } else if (v->clipsToBounds()) {
      area = area.intersection(v->frameInWindow());
    }
  }
  return area;
}

Point View::convertPoint(Point p, const View* to) const {
  // Up to the root.
  Point q = p;
  // Adds each view's frame origin minus bounds origin up to, not including, the root; e.g. a view
  // at x 10 inside a scroll view at x 0 with bounds x 50 under the root turns x 5 into 5+10-50 =
  // -35.
  for (const View* v = this; v->superview_; v = v->superview_) {
    q.x += v->frame_.x() - v->bounds_.x();
    q.y += v->frame_.y() - v->bounds_.y();
  }
  if (!to) return q;
  // Down from the root to `to`.
  for (const View* v = to; v->superview_; v = v->superview_) {
    q.x -= v->frame_.x() - v->bounds_.x();
    q.y -= v->frame_.y() - v->bounds_.y();
  }
  return q;
}

Rect View::convertRect(const Rect& r, const View* to) const {
  // Only the origin is converted and the size kept, as no scaling is applied.
  return {convertPoint(r.origin, to), r.size};
}

void View::setHidden(bool hidden) {
  hidden_ = hidden;
  // Hiding makes a first responder inside this subtree, this view included, resign; showing again
  // does not restore it.
  if (hidden && currentFirstResponder() && currentFirstResponder()->isDescendantOf(this))
    currentFirstResponder()->resignFirstResponder();
}

void View::setAlpha(double alpha) {
  alpha_ = std::clamp(alpha, 0.0, 1.0);
}

bool View::isVisibleInTree() const {
  for (const View* v = this; v; v = v->superview_)
    if (v->hidden_ || v->alpha_ < 0.01) return false;
  return true;
}

void View::addSubview(std::shared_ptr<View> view) {
  insertSubview(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, size_t index) {
  // Null, this view and any ancestor of it are refused silently, so the tree cannot form a cycle.
  if (!view || view.get() == this || isDescendantOf(view.get())) return;
  if (view->superview_ == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    size_t at = static_cast<size_t>(it - subviews_.begin());
    subviews_.erase(it);
    // The index counts positions before removal; e.g. moving B of [A,B,C,D] to 3 gives [A,C,B,D].
    if (index > at) --index;
  } else if (view->superview_) {
    // A view from another parent leaves it first, resigning any first responder inside it.
    view->removeFromSuperview();
  }
  // An index past the end appends.
  index = std::min(index, subviews_.size());
  view->superview_ = this;
  // Most views hold a few subviews: room for them at once, not one reallocation each.
  if (subviews_.capacity() == 0) subviews_.reserve(4);
  subviews_.insert(subviews_.begin() + static_cast<long>(index), std::move(view));
  setNeedsLayout();
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  if (currentFirstResponder() && currentFirstResponder()->isDescendantOf(this))
    currentFirstResponder()->resignFirstResponder();
  auto keep = shared();  // may be the last owner
  superview_ = nullptr;
  auto& s = parent->subviews_;
  s.erase(std::remove_if(s.begin(), s.end(), [this](auto& v) { return v.get() == this; }), s.end());
  parent->setNeedsLayout();
}

void View::removeSubviews(const std::vector<View*>& views) {
  // The editing field leaves editing when it is inside one of them.
  if (View* responder = currentFirstResponder()) {
    const View* child = responder;
    while (child && child->superview_ != this) child = child->superview_;
    if (child && std::find(views.begin(), views.end(), child) != views.end())
      responder->resignFirstResponder();
  }
  // A view taken out no longer points here: that marks it for the one pass below.
  size_t marked = 0;
  for (View* v : views)
    if (v && v->superview_ == this) {
      v->superview_ = nullptr;
      ++marked;
    }
  if (marked == 0) return;
  std::vector<std::shared_ptr<View>> removed;  // the views may have no other owner
  removed.reserve(marked);
  // One pass removes every marked child and keeps the rest in order; a view listed twice was
  // marked once. removed holds them until this function ends, so none is destroyed while subviews_
  // is being erased.
  std::erase_if(subviews_, [&](std::shared_ptr<View>& v) {
    if (v->superview_ == this) return false;
    removed.push_back(std::move(v));
    return true;
  });
  setNeedsLayout();
}

void View::bringSubviewToFront(View* view) {
  // A view not among the subviews is ignored and no layout is marked.
  for (size_t i = 0; i < subviews_.size(); ++i)
    if (subviews_[i].get() == view) {
      auto v = subviews_[i];
      subviews_.erase(subviews_.begin() + static_cast<long>(i));
      subviews_.push_back(v);
      return;
    }
}

bool View::isDescendantOf(const View* other) const {
  for (const View* v = this; v; v = v->superview_)
    if (v == other) return true;
  return false;
}

View* View::viewWithTag(int tag) {
  // Depth first in subview order, this view first; the first match wins, or null.
  if (tag_ == tag) return this;
  for (auto& v : subviews_)
    if (View* found = v->viewWithTag(tag)) return found;
  return nullptr;
}

Window* View::window() const {
  const View* v = this;
  while (v->superview_) v = v->superview_;
  // Null when the root of the tree is not a Window.
  return dynamic_cast<Window*>(const_cast<View*>(v));
}

void View::layoutIfNeeded() {
  // The flag is cleared before layoutSubviews runs, so a request for layout made during it stays
  // set for a later pass.
  if (needsLayout_) {
    needsLayout_ = false;
    layoutSubviews();
  }
  auto children = subviews_;  // layout may change the list
  for (auto& v : children) v->layoutIfNeeded();
}

void View::sizeToFit() {
  Size s = sizeThatFits(frame_.size);
  setFrame({frame_.origin, s});
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer) return;
  // A recogniser attached to another view is moved here; adding it twice to this view keeps one
  // entry.
  if (recognizer->view_ && recognizer->view_ != this)
    recognizer->view_->removeGestureRecognizer(recognizer.get());
  recognizer->attach(this);
  if (std::find(gestures_.begin(), gestures_.end(), recognizer) == gestures_.end())
    gestures_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
  for (auto it = gestures_.begin(); it != gestures_.end(); ++it)
    if (it->get() == recognizer) {
      recognizer->attach(nullptr);
      gestures_.erase(it);
      return;
    }
}

View* View::hitTest(Point p) {
  // Hidden, nearly transparent or non-interactive views hide their whole subtree. Subviews are
  // tried front-most (last) first, with p moved into each child's bounds coordinates; points
  // outside this view's bounds never reach its children.
  if (hidden_ || alpha_ < 0.01 || !interaction_) return nullptr;
  if (!bounds_.contains(p)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View* v = it->get();
    Point q{p.x - v->frame_.x() + v->bounds_.x(), p.y - v->frame_.y() + v->bounds_.y()};
    if (View* hit = v->hitTest(q)) return hit;
  }
  return this;
}

// Fails when this view cannot become first responder or the current one refuses to resign; the
// base resign always succeeds.
bool View::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  View* current = currentFirstResponder();
  if (current == this) return true;
  if (current && !current->resignFirstResponder()) return false;
  firstResponderRef().reset(this);
  return true;
}

bool View::resignFirstResponder() {
  if (firstResponderRef().get() == this) firstResponderRef().reset();
  return true;
}

bool View::isFirstResponder() const {
  return firstResponderRef().get() == this;
}

View* View::currentFirstResponder() {
  return firstResponderRef().get();
}

// Resigns the first responder only when it lies in this subtree, then reports whether the subtree
// is now free of it.
bool View::endEditing(bool) {
  View* current = currentFirstResponder();
  if (current && current->isDescendantOf(this)) current->resignFirstResponder();
  current = currentFirstResponder();
  return !(current && current->isDescendantOf(this));
}

void View::animate(double, const std::function<void()>& changes,
                   const std::function<void(bool)>& completion) {
  // No time passes: changes run at once and completion always gets true.
  if (changes) changes();
  if (completion) completion(true);
}

ViewFacts View::facts() const {
  ViewFacts f;
  f.kind = className();
  f.outlet = outletName_;
  return f;
}

std::ostream& operator<<(std::ostream& os, const View& v) {
  return os << v.facts() << " frame=" << v.frame();
}

// ---- Gestures ----

std::ostream& operator<<(std::ostream& os, GestureState s) {
  static const char* names[] = {"possible",  "began",  "changed",   "ended",
                                "cancelled", "failed", "recognized"};
  // Indexes the names by the enum's value, so the list must follow GestureState's order.
  return os << names[static_cast<int>(s)];
}

void GestureRecognizer::addAction(std::function<void(GestureRecognizer&)> action) {
  // Wrapped as a target action that calls the function only when the sender is a
  // GestureRecognizer.
  actions_.push_back(TargetAction::function([action = std::move(action)](Object* sender) {
    if (auto* g = dynamic_cast<GestureRecognizer*>(sender)) action(*g);
  }));
}

Point GestureRecognizer::locationInView(const View* view) const {
  // When unattached, the stored location is returned unconverted.
  if (!view_) return location_;
  return view_->convertPoint(location_, view);
}

void GestureRecognizer::fire() {
  // Holds the recogniser during its actions, and copies the list so an action that changes
  // actions_ does not disturb this loop.
  auto keep = weak_from_this().lock();
  auto actions = actions_;
  for (auto& a : actions) a(this);
}

void GestureRecognizer::setState(GestureState s) {
  state_ = s;
  // Active and finished states fire the actions; finished ones then fall back to Possible for the
  // next touch, while Failed and Cancelled reset without firing.
  if (s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended ||
      s == GestureState::Recognized)
    fire();
  if (s == GestureState::Ended || s == GestureState::Recognized || s == GestureState::Failed ||
      s == GestureState::Cancelled)
    state_ = GestureState::Possible;
}

void GestureRecognizer::touchDown(Point p) {
  location_ = p;
}
void GestureRecognizer::touchUp(Point p) {
  location_ = p;
}

void TapGestureRecognizer::touchDown(Point p) {
  location_ = p;
}

void TapGestureRecognizer::touchUp(Point p) {
  location_ = p;
  if (!isEnabled()) return;
  // Counts touch-ups: with two taps required the first only counts and the second recognises. The
  // count resets before shouldBegin, so a refused tap still starts a new count.
  if (++taps_ < numberOfTapsRequired) return;
  taps_ = 0;
  if (shouldBegin && !shouldBegin(*this)) return;
  setState(GestureState::Recognized);
}

LongPressGestureRecognizer::LongPressGestureRecognizer() = default;

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
  // Invalidating the timers keeps their callbacks from running on a destroyed recogniser.
  stopTimers();
}

void LongPressGestureRecognizer::stopTimers() {
  if (beginTimer_) beginTimer_->invalidate();
  if (changeTimer_) changeTimer_->invalidate();
  beginTimer_.reset();
  changeTimer_.reset();
}

void LongPressGestureRecognizer::touchDown(Point p) {
  stopTimers();
  location_ = p;
  state_ = GestureState::Possible;
  if (!isEnabled()) return;
  std::weak_ptr<Object> weak = weak_from_this();
  // When the recogniser is not owned by a shared_ptr, guarded is false and alive always answers
  // yes.
  bool guarded = !weak.expired();
  auto alive = [weak, guarded] { return !guarded || !weak.expired(); };
  // Begins after minimumPressDuration of main run-loop time; user::longPress runs the loop through
  // the hold so this can fire before touch up.
  beginTimer_ = RunLoop::main().after(minimumPressDuration, [this, alive] {
    if (!alive()) return;
    beginTimer_.reset();
    if (shouldBegin && !shouldBegin(*this)) {
      state_ = GestureState::Failed;
      return;
    }
    setState(GestureState::Began);
    if (changeInterval > 0)
      changeTimer_ = RunLoop::main().schedule(changeInterval, true, [this, alive](Timer&) {
        if (!alive()) return;
        if (state_ == GestureState::Began || state_ == GestureState::Changed)
          setState(GestureState::Changed);
      });
  });
}

void LongPressGestureRecognizer::touchUp(Point p) {
  location_ = p;
  // Read before the timers stop: Ended fires only when the begin timer already fired, and an
  // earlier release just resets to Possible without firing.
  bool held = state_ == GestureState::Began || state_ == GestureState::Changed;
  stopTimers();
  if (held)
    setState(GestureState::Ended);
  else
    state_ = GestureState::Possible;
}

}  // namespace platform
