/*
 * Gives bar items their button, tells a navigation item's listener of each change, and runs a
 * screen's life: the lazily loaded view, parent and child links, modal presentation chains, graph
 * transitions and appearance calls. view() loads through loadView() and then viewDidLoad().
 * Presentation links presented_ and presenting_ only on outermost containers, and every present or
 * dismiss follows one order: begin appearance calls, Window::showTopScreen(), end appearance
 * calls, completion. Appearance calls go down through shownChildren(), each parent before its
 * children. TableViewController finds or makes the table inside its view and wires itself to it.
 */
#include "platform/ui/view_controller.h"

#include <sstream>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/system_texts.h"
#include "platform/ui/window.h"

namespace platform {

// ---- BarButtonItem / NavigationItem ----

BarButtonItem::BarButtonItem(SystemItem item)
    : title(systemText(item == SystemItem::Edit ? SystemText::Edit : SystemText::Done)) {}

// A custom view is returned as it is. Otherwise the button is made on the first call only, and
// every call sets its title, colour, image, enabled state and size again, so changes to the item's
// fields appear on the next call. A tap calls `action` only while its target is still alive.
std::shared_ptr<View> BarButtonItem::barView(const Color& tint) {
  if (customView) return customView;
  if (!plainButton_) {
    plainButton_ = std::make_shared<Button>(ButtonType::System);
    plainButton_->setTitleFont(Font::system(17));
    plainButton_->addAction(TouchUpInside, [this](Control&) {
      if (action.alive()) action(this);
    });
  }
  plainButton_->setTitle(title);
  plainButton_->setTitleColor(tint);
  // The image shows only when the title is empty: with title "Edit" and an image set, only "Edit"
  // shows.
  plainButton_->setImage(title.empty() ? image : nullptr);
  plainButton_->setEnabled(enabled);
  plainButton_->sizeToFit();
  return plainButton_;
}

void NavigationItem::setTitle(std::string t) {
  title_ = std::move(t);
  changed();
}
void NavigationItem::setTitleView(std::shared_ptr<View> v) {
  titleView_ = std::move(v);
  changed();
}
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
  left_ = std::move(item);
  changed();
}
void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
  right_ = std::move(item);
  changed();
}

// ---- ViewController ----

ViewController::ViewController() = default;

ViewController::~ViewController() {
  // Children and the presented screen keep raw back pointers to this controller; clearing them
  // leaves none pointing at a destroyed one.
  for (auto& c : children_) c->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
}

// loadingView_ stops recursion: a call to view() from loadView() or viewDidLoad() returns view_ as
// it is, which may still be null. If loadView() leaves no view, a white view of the screen's size
// is put in before viewDidLoad().
const std::shared_ptr<View>& ViewController::view() {
  if (!view_ && !loadingView_) {
    loadingView_ = true;
    loadView();
    if (!view_) {
      const auto& d = DeviceFacts::current();
      view_ = std::make_shared<View>(Rect{0, 0, d.screenWidth, d.screenHeight});
      view_->setBackgroundColor(Color::white());
    }
    viewDidLoad();
    loadingView_ = false;
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  view_ = std::move(view);
}

// With a graph, the scene's view is used as built; when that is null, view() puts in its own
// fallback.
void ViewController::loadView() {
  if (storyboard_) {
    view_ = storyboard_->buildSceneView(sceneId_, *this);
    return;
  }
  const auto& d = DeviceFacts::current();
  view_ = std::make_shared<View>(Rect{0, 0, d.screenWidth, d.screenHeight});
  view_->setBackgroundColor(Color::white());
}

void ViewController::setTitle(std::string t) {
  title_ = std::move(t);
  // The navigation item follows the title only while its own title is empty: after setTitle("A")
  // and then setTitle("B"), the item still shows "A".
  if (navigationItem_.title().empty()) navigationItem_.setTitle(title_);
}

// A null child, this controller itself, or a child it already holds is ignored. Any other child
// first leaves its old parent, so no controller sits in two child lists.
void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  if (!child || child.get() == this) return;
  if (child->parent_ == this) return;
  child->removeFromParentViewController();
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
  ViewController* p = parent_;
  if (!p) return;
  // The parent's list may be the last owner of this controller; `keep` holds it alive through the
  // erase and to the end of the call.
  auto keep = sharedController();
  parent_ = nullptr;
  auto& c = p->children_;
  c.erase(std::remove_if(c.begin(), c.end(), [this](auto& x) { return x.get() == this; }), c.end());
}

NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* n = dynamic_cast<NavigationController*>(p)) return n;
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* t = dynamic_cast<TabBarController*>(p)) return t;
  return nullptr;
}

namespace {
ViewController* outermost(ViewController* vc) {
  while (vc->parentViewController()) vc = vc->parentViewController();
  return vc;
}
// Goes up to the outermost container, then down the presenting links to the screen at the root. It
// matches that root against the application's window and then the key window, and gives nullptr
// when neither holds it.
Window* windowFor(ViewController* vc) {
  ViewController* host = outermost(vc);
  // Down the chain to the root of the presentation that holds `host`.
  while (host->presentingViewController()) host = outermost(host->presentingViewController());
  if (auto w = Application::shared().window(); w && w->rootViewController() == host) return w.get();
  if (auto* k = Application::shared().keyWindow(); k && k->rootViewController() == host) return k;
  return nullptr;
}
// Appearing counts as shown, so a screen still in its appearance calls can present or dismiss with
// the full calls.
bool shown(const ViewController* vc) {
  return vc->appearanceState() == AppearanceState::Appeared ||
         vc->appearanceState() == AppearanceState::Appearing;
}
}  // namespace

// presenting_ is set only on outermost containers, so a child asks its top container.
ViewController* ViewController::presentingViewController() const {
  // A child belongs to the presentation of its outermost container.
  const ViewController* vc = this;
  while (vc->parent_) vc = vc->parent_;
  return vc->presenting_;
}

// Fails, with a log line, when the outermost container already presents a screen, or when `vc` is
// already presented or has a parent. The links are made before any appearance call, so the
// window's showTopScreen() sees the new screen. `animated` is only recorded and passed on, and the
// completion runs before the call returns.
bool ViewController::presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                                           std::function<void()> completion) {
  if (!vc) return false;
  ViewController* host = outermost(this);
  if (host->presented_) {
    log("present " + vc->className() + " from " + className() + ": that screen already presents " +
        host->presented_->className());
    return false;
  }
  if (vc->presenting_ || vc->parent_) {
    log("present " + vc->className() + ": it is already shown elsewhere");
    return false;
  }
  auto keep = vc;
  host->presented_ = vc;
  vc->presenting_ = host;
  vc->presentedAnimated_ = animated;
  host->presentedAnimated_ = animated;
  Window* window = windowFor(host);
  bool visible = shown(host);
  if (visible) {
    Toast::screenCovered();
    host->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
  }
  if (window) window->showTopScreen();
  if (visible) {
    host->endAppearanceTransition();
    vc->endAppearanceTransition();
  }
  if (completion) completion();
  return true;
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  ViewController* host = outermost(this);
  // When the outermost container presents something, it dismisses that; otherwise it dismisses
  // itself from its presenter. With A presenting B and B presenting C: from A, B and C go; from B
  // or from C, only C goes.
  ViewController* presenter = host->presented_ ? host : host->presenting_;
  if (!presenter || !presenter->presented_) return;
  auto keepPresenter = presenter->sharedController();
  auto chainStart = presenter->presented_;
  ViewController* top = chainStart.get();
  while (top->presented_) top = top->presented_.get();
  auto keepTop = top->sharedController();
  top->presentedAnimated_ = animated;
  bool visible = shown(top);
  Window* window = windowFor(presenter);
  if (visible) {
    top->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
  }
  // Unlink the whole chain above the presenter; each screen of it is kept until its appearance
  // calls are over (a screen in the middle of the chain has no other owner).
  std::vector<std::shared_ptr<ViewController>> unlinked;
  // Walks up from the presenter, cutting each link in both directions. Each screen moves into
  // `unlinked`, and that list keeps it alive until the function returns.
  for (ViewController* v = presenter; v->presented_;) {
    unlinked.push_back(v->presented_);
    v->presented_.reset();
    unlinked.back()->presenting_ = nullptr;
    v = unlinked.back().get();
  }
  if (window) window->showTopScreen();
  if (visible) {
    top->endAppearanceTransition();
    presenter->endAppearanceTransition();
  }
  if (completion) completion();
}

void ViewController::setStoryboardScene(std::shared_ptr<Storyboard> storyboard,
                                        std::string sceneId) {
  storyboard_ = std::move(storyboard);
  sceneId_ = std::move(sceneId);
}

// Checks run in order: a graph, a transition of that name for this scene, a kind of Push or Modal,
// and for Push a navigation controller, which may be this one. A null destination fails with no
// log line. Both kinds are shown animated.
bool ViewController::performSegue(const std::string& identifier, Object* sender) {
  if (!storyboard_) {
    log("transition \"" + identifier + "\" from " + className() + ": not made from a screen graph");
    return false;
  }
  const auto* t = storyboard_->transition(sceneId_, identifier);
  if (!t) {
    log("transition \"" + identifier + "\" from scene \"" + sceneId_ + "\": no such transition");
    return false;
  }
  if (t->kind != SegueKind::Push && t->kind != SegueKind::Modal) {
    log("transition \"" + identifier + "\" from scene \"" + sceneId_ + "\": not performable");
    return false;
  }
  NavigationController* nav = nullptr;
  if (t->kind == SegueKind::Push) {
    nav = dynamic_cast<NavigationController*>(this);
    if (!nav) nav = navigationController();
    if (!nav) {
      log("transition \"" + identifier + "\" from scene \"" + sceneId_ +
          "\": push outside a navigation stack");
      return false;
    }
  }
  auto dest = storyboard_->instantiateViewController(t->destination);
  if (!dest) return false;
  // Keeps this controller alive while prepareForSegue and the push or presentation run.
  auto keep = sharedController();
  Segue segue{identifier, t->kind, this, dest};
  prepareForSegue(segue, sender);
  if (t->kind == SegueKind::Push) {
    nav->pushViewController(dest, true);
    return true;
  }
  return presentViewController(dest, true);
}

// Does nothing when the state is already going to, or has reached, the side asked for, so a second
// call adds no second will-callback. Appearing loads the view first. Children get the call after
// this controller's own callback.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  auto keep = weak_from_this().lock();
  if (appearing) {
    if (appearance_ == AppearanceState::Appearing || appearance_ == AppearanceState::Appeared)
      return;
    view();
    appearance_ = AppearanceState::Appearing;
    appearanceAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearance_ == AppearanceState::Disappearing || appearance_ == AppearanceState::Disappeared)
      return;
    appearance_ = AppearanceState::Disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  for (auto* c : shownChildren()) c->beginAppearanceTransition(appearing, animated);
}

// Acts only on Appearing or Disappearing. A child still settled on the other side is begun first,
// so that it finishes too: a Disappeared child of a parent ending its appearance gets begin(true)
// and then end, and so reaches Appeared.
void ViewController::endAppearanceTransition() {
  auto keep = weak_from_this().lock();
  bool animated = appearanceAnimated_;
  if (appearance_ == AppearanceState::Appearing) {
    appearance_ = AppearanceState::Appeared;
    viewDidAppear(animated);
    for (auto* c : shownChildren()) {
      if (c->appearance_ == AppearanceState::Disappeared)
        c->beginAppearanceTransition(true, animated);
      c->endAppearanceTransition();
    }
  } else if (appearance_ == AppearanceState::Disappearing) {
    appearance_ = AppearanceState::Disappeared;
    viewDidDisappear(animated);
    for (auto* c : shownChildren()) {
      if (c->appearance_ == AppearanceState::Appeared)
        c->beginAppearanceTransition(false, animated);
      c->endAppearanceTransition();
    }
  }
}

// Appearance calls run only when this container has fully Appeared, not while it is Appearing.
// When from and to are the same, only the swap runs. The order is from-will, to-will, swap,
// from-did, to-did.
void ViewController::transitionChild(ViewController* from, ViewController* to, bool animated,
                                     const std::function<void()>& swapViews) {
  bool visible = appearance_ == AppearanceState::Appeared;
  auto keepFrom = from ? from->weak_from_this().lock() : nullptr;
  auto keepTo = to ? to->weak_from_this().lock() : nullptr;
  if (from == to) {
    if (swapViews) swapViews();
    return;
  }
  if (visible && from) from->beginAppearanceTransition(false, animated);
  if (visible && to) to->beginAppearanceTransition(true, animated);
  if (swapViews) swapViews();
  if (visible && from) from->endAppearanceTransition();
  if (visible && to) to->endAppearanceTransition();
}

// At each level takes the first shown child, until a controller shows none.
ViewController* ViewController::deepestShownController() {
  ViewController* vc = this;
  for (;;) {
    auto kids = vc->shownChildren();
    if (kids.empty()) return vc;
    vc = kids.front();
  }
}

void ViewController::layoutForContainer(const Rect& frame) {
  view()->setFrame(frame);
}

// Prints, for example: ViewController (scene s1) "Home".
std::ostream& operator<<(std::ostream& os, const ViewController& vc) {
  os << vc.className();
  if (!vc.sceneId().empty()) os << " (scene " << vc.sceneId() << ")";
  if (!vc.title().empty()) os << " \"" << vc.title() << "\"";
  return os;
}

// ---- TableViewController ----

TableView& TableViewController::tableView() {
  // When the view is not a table, the first table found depth first among its subviews serves.
  // When there is none, a table filling the bounds, which resizes along with the view, is added,
  // so later calls find that same table.
  auto* table = dynamic_cast<TableView*>(view().get());
  if (!table) {
    // The graph gave another kind of view: the first table inside it serves.
    std::function<TableView*(View&)> find = [&](View& v) -> TableView* {
      if (auto* t = dynamic_cast<TableView*>(&v)) return t;
      for (auto& s : v.subviews())
        if (auto* t = find(*s)) return t;
      return nullptr;
    };
    table = find(*view());
    if (!table) {
      auto made = std::make_shared<TableView>(view()->bounds());
      made->setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleHeight);
      view()->addSubview(made);
      table = made.get();
    }
  }
  return *table;
}

// Without a graph the view is a table of the screen's size. In either case the first table found
// depth first becomes this controller's table: its delegate is this controller, and its data
// source is too when the subclass is a TableViewDataSource.
void TableViewController::loadView() {
  if (storyboard()) {
    ViewController::loadView();
  } else {
    const auto& d = DeviceFacts::current();
    setView(std::make_shared<TableView>(Rect{0, 0, d.screenWidth, d.screenHeight}));
  }
  std::function<TableView*(View*)> find = [&](View* v) -> TableView* {
    if (!v) return nullptr;
    if (auto* t = dynamic_cast<TableView*>(v)) return t;
    for (auto& s : v->subviews())
      if (auto* t = find(s.get())) return t;
    return nullptr;
  };
  if (auto* table = find(loadedView())) {
    table->setTableDelegate(this);
    if (auto* ds = dynamic_cast<TableViewDataSource*>(this)) table->setDataSource(ds);
  }
}

}  // namespace platform
