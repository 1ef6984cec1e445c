#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/bindings.h"
#include "platform/ui/geometry.h"
#include "platform/ui/graphics.h"
#include "platform/ui/object.h"

namespace platform {

class View;
class Window;
class GestureRecognizer;
class Timer;

// What the screen dump shows of one view: its kind, outlet name and texts and states in a
// fixed order ("title", "text", "placeholder", "value", "enabled", "selected", "on"...).
struct ViewFacts {
  std::string kind;
  std::string outlet;
  std::vector<std::pair<std::string, std::string>> fields;
  // True for what a user acts on (controls, tables, scroll views with paging).
  bool actionable = false;

  void add(std::string key, std::string value) {
    fields.emplace_back(std::move(key), std::move(value));
  }
  // The value of a field, or "" when it is not there.
  std::string field(const std::string& key) const;
  bool has(const std::string& key) const;
};
std::ostream& operator<<(std::ostream& os, const ViewFacts& f);

// Bits of how a view follows its superview's size changes.
enum Autoresizing : unsigned {
  AutoresizeNone = 0,
  AutoresizeFlexibleLeftMargin = 1 << 0,
  AutoresizeFlexibleWidth = 1 << 1,
  AutoresizeFlexibleRightMargin = 1 << 2,
  AutoresizeFlexibleTopMargin = 1 << 3,
  AutoresizeFlexibleHeight = 1 << 4,
  AutoresizeFlexibleBottomMargin = 1 << 5,
};

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center, TopLeft };

// A rectangle of the screen with its subviews. Subviews are owned (shared_ptr); the superview
// is not. Coordinates: a view's frame is in its superview's bounds; bounds.origin is the
// scroll offset of what it holds (0, 0 for most views).
class View : public Object, public Bindable {
 public:
  View();
  explicit View(const Rect& frame);
  ~View() override;
  std::string className() const override { return "View"; }

  // Makes a view of class V with `args`, owned by a shared_ptr.
  template <class V = View, class... A>
  static std::shared_ptr<V> make(A&&... args) {
    return std::make_shared<V>(std::forward<A>(args)...);
  }
  std::shared_ptr<View> shared() { return std::static_pointer_cast<View>(shared_from_this()); }

  // Geometry.
  Rect frame() const { return frame_; }
  virtual void setFrame(const Rect& frame);
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(Point c);
  // The frame in the coordinates of the window (or of the root of its tree).
  Rect frameInWindow() const;
  // What the view's ancestors leave of the window, in window coordinates: the window's bounds
  // cut by the frame of every ancestor that clips. Unbounded for a view outside any window.
  // The dump and the renderer both cut what they show by it.
  Rect visibleAreaOfAncestors() const;
  Point convertPoint(Point p, const View* to) const;  // to == nullptr: the root's coordinates
  Rect convertRect(const Rect& r, const View* to) const;
  unsigned autoresizingMask() const { return autoresizing_; }
  void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool v) { autoresizesSubviews_ = v; }

  // Looks.
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  Color backgroundColor() const { return background_; }
  void setBackgroundColor(const Color& c) { background_ = c; }
  Color tintColor() const { return tint_; }
  void setTintColor(const Color& c) { tint_ = c; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w) { borderWidth_ = w; }
  Color borderColor() const { return borderColor_; }
  void setBorderColor(const Color& c) { borderColor_ = c; }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { cornerRadius_ = r; }
  bool clipsToBounds() const { return clips_; }
  void setClipsToBounds(bool clips) { clips_ = clips; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode m) { contentMode_ = m; }
  bool isUserInteractionEnabled() const { return interaction_; }
  void setUserInteractionEnabled(bool on) { interaction_ = on; }
  // Hidden, fully transparent, or inside such a view.
  bool isVisibleInTree() const;

  // The tree.
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // Adds (or moves) `view` to the front; it leaves its old superview first.
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, size_t index);
  void removeFromSuperview();
  // Takes these subviews out in one pass (others in the list are ignored).
  void removeSubviews(const std::vector<View*>& views);
  void bringSubviewToFront(View* view);
  bool isDescendantOf(const View* other) const;
  // This view or the first descendant (depth first, in subview order) with the tag.
  View* viewWithTag(int tag);
  // The window at the root of the tree, if the root is one.
  Window* window() const;

  // Layout: layoutSubviews() runs on layoutIfNeeded() after setNeedsLayout() (or a size
  // change); subclasses override it and call the base first.
  virtual void layoutSubviews() {}
  void setNeedsLayout() { needsLayout_ = true; }
  // Lays out this view (when needed) and then its subviews.
  void layoutIfNeeded();
  virtual Size sizeThatFits(Size size) const { return frame_.size; }
  void sizeToFit();

  // Gestures.
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return gestures_;
  }
  // The deepest visible, interactive view under `p` (in this view's bounds coordinates).
  View* hitTest(Point p);

  // Editing: the first responder is the one field being edited in the process.
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  static View* currentFirstResponder();
  // Ends editing of any field in this subtree; true when none is left editing.
  bool endEditing(bool force);

  // Animations run at once (there is no animation clock); `completion` gets true.
  static void animate(double duration, const std::function<void()>& changes,
                      const std::function<void(bool)>& completion = {});

  // Drawing: paints this view's own content within its bounds; the renderer has already
  // filled the background and draws subviews afterwards.
  virtual void draw(GraphicsContext& g) const {}

  // The screen dump.
  const std::string& outletName() const { return outletName_; }
  void setOutletName(std::string name) { outletName_ = std::move(name); }
  // Kind, outlet and fields; subclasses add theirs after the base's.
  virtual ViewFacts facts() const;

 protected:
  // Called after the bounds size changed (before layout).
  virtual void boundsSizeChanged(Size oldSize);

 private:
  void resizeSubviews(Size oldSize);
  Rect frame_;
  Rect bounds_;
  unsigned autoresizing_ = AutoresizeNone;
  bool autoresizesSubviews_ = true;
  bool hidden_ = false;
  double alpha_ = 1.0;
  int tag_ = 0;
  Color background_ = Color::clear();
  Color tint_ = Color::rgba(0, 0.478, 1.0, 1.0);
  double borderWidth_ = 0;
  Color borderColor_ = Color::black();
  double cornerRadius_ = 0;
  bool clips_ = false;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  bool interaction_ = true;
  bool needsLayout_ = true;
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
  std::string outletName_;
};
std::ostream& operator<<(std::ostream& os, const View& v);

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized };
std::ostream& operator<<(std::ostream& os, GestureState s);

// A recogniser attached to a view; it calls its actions when it recognises a gesture. Touches
// come from the user actions (user_actions.h): touchDown, then touchUp.
class GestureRecognizer : public Object {
 public:
  std::string className() const override { return "GestureRecognizer"; }
  template <class C, class S>
  void addTarget(C* target, void (C::*action)(S*)) {
    actions_.push_back(TargetAction::member(target, action));
  }
  void addAction(std::function<void(GestureRecognizer&)> action);
  void addTargetAction(TargetAction action) { actions_.push_back(std::move(action)); }

  GestureState state() const { return state_; }
  View* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  // When true a recognised gesture keeps the touch from the views under it (default true).
  bool cancelsTouchesInView() const { return cancelsTouches_; }
  void setCancelsTouchesInView(bool on) { cancelsTouches_ = on; }
  // Optional: asked before the gesture begins; false keeps it from beginning.
  std::function<bool(GestureRecognizer&)> shouldBegin;
  // The touch location in `view`'s coordinates (nullptr: the root's).
  Point locationInView(const View* view) const;

  // Touch input, `p` in the recogniser's view's coordinates.
  virtual void touchDown(Point p);
  virtual void touchUp(Point p);

 protected:
  friend class View;
  void setState(GestureState s);  // reports Began, Changed, Ended and Recognized to the actions
  void fire();
  void attach(View* v) { view_ = v; }
  Point location_;
  GestureState state_ = GestureState::Possible;

 private:
  View* view_ = nullptr;
  bool enabled_ = true;
  bool cancelsTouches_ = true;
  std::vector<TargetAction> actions_;
};

// Recognises a tap (touch down and up) with the number of taps it needs.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  std::string className() const override { return "TapGestureRecognizer"; }
  int numberOfTapsRequired = 1;
  void touchDown(Point p) override;
  void touchUp(Point p) override;

 private:
  int taps_ = 0;
};

// Recognises a press held for at least minimumPressDuration seconds of run-loop time: Began
// then, Changed every changeInterval seconds while still held, Ended on release. A release
// before the minimum duration fails. Timers run on RunLoop::main().
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  LongPressGestureRecognizer();
  ~LongPressGestureRecognizer() override;
  std::string className() const override { return "LongPressGestureRecognizer"; }
  double minimumPressDuration = 0.5;
  double changeInterval = 0.5;
  void touchDown(Point p) override;
  void touchUp(Point p) override;

 private:
  void stopTimers();
  std::shared_ptr<Timer> beginTimer_;
  std::shared_ptr<Timer> changeTimer_;
};

}  // namespace platform
