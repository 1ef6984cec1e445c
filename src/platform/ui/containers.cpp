/*
 * Implements a navigation container and a tab container. NavigationController keeps a stack of
 * child controllers and a NavigationBar whose owner_ points back at it. Push, pop and set change
 * stack_, then showTop runs transitionChild around swapping the child views and calling
 * layoutContent, which sizes the bar and the top child. On each layout pass the bar rebuilds its
 * left, title and right views from the top controller's navigationItem. TabBarController keeps the
 * tabs and a selected_ index and copies both into its TabBar on each layoutContent. select wraps
 * its view swap in transitionChild, and userSelectTab adds delegate checks around select.
 */
#include "platform/ui/containers.h"

#include <algorithm>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/ui/alerts.h"
#include "platform/ui/system_texts.h"

namespace platform {

namespace {
// Heights in points. The navigation bar sits under the status bar, so content below a shown bar
// starts at 20 + 44 = 64.
constexpr double kStatusBar = 20;
constexpr double kNavBar = 44;
constexpr double kTabBar = 49;
}  // namespace

// ---- NavigationBar ----

NavigationBar::NavigationBar() : View(Rect{0, kStatusBar, 320, kNavBar}) {}

void NavigationBar::layoutSubviews() {
  // With no owner or an empty stack all three views stay null, so the loop below detaches whatever
  // was shown before.
  ViewController* top = owner_ ? owner_->topViewController() : nullptr;
  std::shared_ptr<View> left, title, right;
  if (top) {
    NavigationItem& item = top->navigationItem();
    if (item.leftBarButtonItem()) {
      left = item.leftBarButtonItem()->barView(tintColor());
    } else if (owner_->viewControllers().size() > 1) {
      // The back button is made once and reused; its TouchUpInside handler pops the owner's stack
      // with animation.
      if (!backButton_) {
        backButton_ = std::make_shared<Button>(ButtonType::System);
        backButton_->setTitleFont(Font::system(17));
        NavigationController* nav = owner_;
        backButton_->addAction(TouchUpInside, [nav](Control&) { nav->popViewController(true); });
      }
      const auto& stack = owner_->viewControllers();
      // The title comes from the screen below the top one. "Settings" gives "< Settings"; an empty
      // title, or one longer than 12 characters, is replaced by the system Back text.
      std::string previous = stack[stack.size() - 2]->navigationItem().title();
      backButton_->setTitle("< " + (previous.empty() || previous.size() > 12
                                        ? systemText(SystemText::Back)
                                        : previous));
      backButton_->setTitleColor(tintColor());
      backButton_->sizeToFit();
      left = backButton_;
    }
    if (item.titleView()) {
      title = item.titleView();
    } else {
      if (!titleLabel_) titleLabel_ = std::make_shared<Label>();
      // An empty item title falls back to the controller's own title.
      titleLabel_->setText(item.title().empty() ? top->title() : item.title());
      titleLabel_->setFont(titleFont);
      titleLabel_->setTextColor(titleColor);
      titleLabel_->setTextAlignment(TextAlignment::Center);
      titleLabel_->sizeToFit();
      title = titleLabel_;
    }
    if (item.rightBarButtonItem()) right = item.rightBarButtonItem()->barView(tintColor());
  }
  // Views not chosen again on this pass are detached. Views chosen again stay attached, so the
  // superview checks below skip adding them twice.
  for (auto* old : {&left_, &title_, &right_})
    if (*old && *old != left && *old != title && *old != right) (*old)->removeFromSuperview();
  left_ = left;
  title_ = title;
  right_ = right;
  double w = bounds().width(), h = bounds().height();
  double leftEdge = 8, rightEdge = w - 8;
  if (left_) {
    Size s = left_->frame().size;
    left_->setFrame({8, (h - s.height) / 2, s.width, s.height});
    if (left_->superview() != this) addSubview(left_);
    // The title's free room starts 6 points past the left view: with w = 320 and a left view 50
    // wide, leftEdge = 64.
    leftEdge = 8 + s.width + 6;
  }
  if (right_) {
    Size s = right_->frame().size;
    right_->setFrame({w - 8 - s.width, (h - s.height) / 2, s.width, s.height});
    if (right_->superview() != this) addSubview(right_);
    rightEdge = w - 8 - s.width - 6;
  }
  if (title_) {
    // In the middle of the bar: one too wide for the room beside the items is narrowed on
    // both sides alike.
    Size s = title_->frame().size;
    // Example: w = 320, leftEdge = 64, a right view 40 wide gives rightEdge = 266. Then half =
    // min(96, 106) = 96, and a title 250 wide is cut to 192 at x = 64. The title stays centred on
    // the bar, not in the free room.
    double half = std::max(0.0, std::min(w / 2 - leftEdge, rightEdge - w / 2));
    double width = std::min(s.width, 2 * half);
    title_->setFrame({(w - width) / 2, (h - s.height) / 2, width, s.height});
    // Inserting at index 0 keeps the title below the bar items.
    if (title_->superview() != this) insertSubview(title_, 0);
  }
}

void NavigationBar::draw(GraphicsContext& g) const {
  // Under the status bar the bar's background shows through, as on the phone.
  double under = std::clamp(frame().y(), 0.0, kStatusBar);
  Rect b{0, -under, bounds().width(), bounds().height() + under};
  if (background_)
    g.drawImage(*background_, b);
  else
    g.fillRect(b, barTintColor);
  g.fillRect({0, b.maxY() - 0.5, b.width(), 0.5}, Color::rgba(0, 0, 0, 0.3));
}

ViewFacts NavigationBar::facts() const {
  ViewFacts f = View::facts();
  if (auto* l = dynamic_cast<const Label*>(title_.get())) f.add("title", l->text());
  return f;
}

// ---- NavigationController ----

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  if (root) setViewControllers({std::move(root)});
}

NavigationBar& NavigationController::navigationBar() {
  // Calling view() makes sure loadView has run and created bar_ before it is dereferenced.
  view();
  return *bar_;
}

void NavigationController::loadView() {
  const auto& d = DeviceFacts::current();
  auto v = std::make_shared<View>(Rect{0, 0, d.screenWidth, d.screenHeight});
  v->setBackgroundColor(Color::white());
  v->setClipsToBounds(true);
  bar_ = std::make_shared<NavigationBar>();
  // The bar reads the stack and the top item through this pointer in layoutSubviews.
  bar_->owner_ = this;
  v->addSubview(bar_);
  setView(v);
}

ViewController* NavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back().get();
}

std::vector<ViewController*> NavigationController::shownChildren() const {
  if (auto* top = topViewController()) return {top};
  return {};
}

void NavigationController::layoutContent() {
  if (!isViewLoaded()) return;
  const Rect b = view()->bounds();
  double top = kStatusBar;
  bar_->setHidden(barHidden_);
  // The bar gets its frame even when hidden. Only the content's top edge changes: 20 when the bar
  // is hidden, 64 when it is shown.
  bar_->setFrame({0, kStatusBar, b.width(), kNavBar});
  bar_->setNeedsLayout();
  if (!barHidden_) top += kNavBar;
  if (auto* vc = topViewController()) {
    // The top screen's view joins the container when both are loaded and shown.
    if (vc->view()->superview() != view().get()) view()->insertSubview(vc->view(), 0);
    // On a 320×480 view with the bar shown, the top child gets {0, 64, 320, 416}.
    vc->layoutForContainer({0, top, b.width(), b.height() - top});
  }
}

void NavigationController::layoutForContainer(const Rect& frame) {
  view()->setFrame(frame);
  layoutContent();
}

void NavigationController::showTop(ViewController* from, bool animated) {
  ViewController* to = topViewController();
  // The view swap runs as the block passed to transitionChild, together with the leaving and
  // arriving controllers.
  transitionChild(from, to, animated, [&] {
    if (!isViewLoaded()) return;
    if (from && from != to && from->isViewLoaded() && from->view()->superview() == view().get())
      from->view()->removeFromSuperview();
    if (to) {
      to->view()->setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleHeight);
      if (to->view()->superview() != view().get()) view()->insertSubview(to->view(), 0);
      // The item holds the bar only weakly, so a change to the top item's title or buttons lays
      // out the bar again without keeping it alive.
      to->navigationItem().onChange = [bar = std::weak_ptr<NavigationBar>(bar_)] {
        if (auto b = bar.lock()) b->setNeedsLayout();
      };
    }
    layoutContent();
  });
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> stack,
                                              bool animated) {
  ViewController* from = topViewController();
  auto old = stack_;
  // Controllers missing from the new stack are detached from this parent before the new stack is
  // adopted.
  for (auto& vc : old)
    if (std::find(stack.begin(), stack.end(), vc) == stack.end())
      vc->removeFromParentViewController();
  for (auto& vc : stack) addChildViewController(vc);
  stack_ = std::move(stack);
  // Keep what leaves alive through the transition.
  showTop(from, animated);
  // After the transition, a departed controller's view still attached to the container is removed.
  // The compared parent is nullptr when the container's view is not loaded.
  for (auto& vc : old)
    if (std::find(stack_.begin(), stack_.end(), vc) == stack_.end() && vc->isViewLoaded() &&
        vc->view()->superview() == (isViewLoaded() ? view().get() : nullptr))
      vc->view()->removeFromSuperview();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> vc, bool animated) {
  // A null controller, or one already on the stack, is ignored, so no controller appears twice.
  if (!vc || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
  ViewController* from = topViewController();
  // Only a shown screen is covered: a root that pushes as it loads (its tab being chosen) is not.
  if (from && (from->appearanceState() == AppearanceState::Appeared ||
               from->appearanceState() == AppearanceState::Appearing))
    Toast::screenCovered();
  addChildViewController(vc);
  stack_.push_back(std::move(vc));
  showTop(from, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  // The root is never popped: a stack of one or none returns nullptr.
  if (stack_.size() <= 1) return nullptr;
  auto popped = stack_.back();
  stack_.pop_back();
  // The transition runs while the popped controller is still a child; it is detached only
  // afterwards.
  showTop(popped.get(), animated);
  popped->removeFromParentViewController();
  return popped;
}

// The animated flag is ignored; the change is applied at once.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  layoutContent();
}

// ---- TabBar ----

TabBar::TabBar() : View(Rect{0, 480 - kTabBar, 320, kTabBar}) {}

void TabBar::draw(GraphicsContext& g) const {
  Rect b{0, 0, bounds().width(), bounds().height()};
  if (background_)
    g.drawImage(*background_, b);
  else
    g.fillRect(b, barTintColor);
  g.fillRect({0, 0, b.width(), 0.5}, Color::rgba(0, 0, 0, 0.3));
  if (items.empty()) return;
  // Tabs share the width equally: 320 points with 4 items gives 80 each.
  double w = b.width() / static_cast<double>(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    TabBarItem* item = items[i];
    if (!item) continue;
    bool sel = static_cast<int>(i) == selectedIndex;
    double x = w * static_cast<double>(i);
    // Without a selected image, the selected tab uses its normal image.
    auto image = sel && item->selectedImage ? item->selectedImage : item->image;
    if (image) {
      Size s = image->size();
      // The image is fitted into a 30×30 box and never enlarged: 60×40 gives k = min(1, 0.5, 0.75)
      // = 0.5, so it is drawn at 30×20. max(1, ...) keeps a zero size from dividing by zero.
      double k =
          std::min(1.0, std::min(30.0 / std::max(1.0, s.width), 30.0 / std::max(1.0, s.height)));
      double iw = s.width * k, ih = s.height * k;
      g.drawImage(*image, {x + (w - iw) / 2, 4 + (30 - ih) / 2, iw, ih});
    }
    g.drawText(item->title, Font::system(10),
               sel ? selectedTintColor : Color::rgba(0.57, 0.57, 0.57), {x, 35, w, 12},
               TextAlignment::Center, LineBreakMode::TruncateTail, 1, true);
    if (!item->badgeValue.empty()) {
      Size ts = measureText(item->badgeValue, Font::system(12), {0, 0});
      // The badge is at least 18 wide, or the text width plus 10, and starts 6 points right of the
      // tab centre.
      double bw = std::max(18.0, ts.width + 10);
      g.fillRoundedRect({x + w / 2 + 6, 2, bw, 18}, 9, Color::rgba(1, 0.23, 0.19));
      g.drawText(item->badgeValue, Font::system(12), Color::white(), {x + w / 2 + 6, 2, bw, 18},
                 TextAlignment::Center);
    }
  }
}

ViewFacts TabBar::facts() const {
  ViewFacts f = View::facts();
  f.actionable = true;
  for (size_t i = 0; i < items.size(); ++i)
    f.add("tab" + std::to_string(i), items[i] ? items[i]->title : "");
  f.add("selected", std::to_string(selectedIndex));
  return f;
}

// ---- TabBarController ----

TabBarController::TabBarController() = default;

TabBar& TabBarController::tabBar() {
  view();
  return *tabBar_;
}

void TabBarController::loadView() {
  const auto& d = DeviceFacts::current();
  auto v = std::make_shared<View>(Rect{0, 0, d.screenWidth, d.screenHeight});
  v->setBackgroundColor(Color::white());
  v->setClipsToBounds(true);
  tabBar_ = std::make_shared<TabBar>();
  v->addSubview(tabBar_);
  setView(v);
}

ViewController* TabBarController::selectedViewController() const {
  // Any out-of-range index gives nullptr, including the -1 set during setViewControllers.
  if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size())) return nullptr;
  return tabs_[static_cast<size_t>(selected_)].get();
}

std::vector<ViewController*> TabBarController::shownChildren() const {
  if (auto* vc = selectedViewController()) return {vc};
  return {};
}

void TabBarController::layoutContent() {
  if (!isViewLoaded() || !tabBar_) return;
  Rect b = view()->bounds();
  tabBar_->items.clear();
  // The items are rebuilt on every layout as pointers to each tab's tabBarItem, so the bar always
  // follows tabs_.
  for (auto& t : tabs_) tabBar_->items.push_back(&t->tabBarItem());
  tabBar_->selectedIndex = selected_;
  tabBar_->setFrame({0, b.height() - kTabBar, b.width(), kTabBar});
  if (auto* vc = selectedViewController()) {
    if (vc->view()->superview() != view().get()) view()->insertSubview(vc->view(), 0);
    // On a 320×480 view the selected child gets {0, 0, 320, 431}.
    vc->layoutForContainer({0, 0, b.width(), b.height() - kTabBar});
  }
}

void TabBarController::layoutForContainer(const Rect& frame) {
  view()->setFrame(frame);
  layoutContent();
}

void TabBarController::select(int index, bool animated) {
  ViewController* from = selectedViewController();
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  ViewController* to = tabs_[static_cast<size_t>(index)].get();
  transitionChild(from, to, animated, [&] {
    // The index is set inside the block before layoutContent, so the layout sees the new
    // selection.
    selected_ = index;
    if (!isViewLoaded()) return;
    // The views of all other tabs still attached are removed, not only the leaving one.
    for (auto& t : tabs_)
      if (t.get() != to && t->isViewLoaded() && t->view()->superview() == view().get())
        t->view()->removeFromSuperview();
    if (from && from != to && from->isViewLoaded() && from->view()->superview() == view().get())
      from->view()->removeFromSuperview();
    if (to->view()->superview() != view().get()) view()->insertSubview(to->view(), 0);
    layoutContent();
  });
  // Whatever the block did, selected_ equals index once select returns.
  selected_ = index;
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> tabs,
                                          bool animated) {
  ViewController* from = selectedViewController();
  auto old = tabs_;
  for (auto& vc : old)
    if (std::find(tabs.begin(), tabs.end(), vc) == tabs.end()) {
      // A dropped tab's view is taken off the container before the tab is detached.
      if (vc->isViewLoaded() && isViewLoaded() && vc->view()->superview() == view().get())
        vc->view()->removeFromSuperview();
      vc->removeFromParentViewController();
    }
  for (auto& vc : tabs) addChildViewController(vc);
  tabs_ = std::move(tabs);
  // The old index is clamped into the new range: 3 with two tabs gives 1, and -1 gives 0.
  int index = std::clamp(selected_, 0, std::max(0, static_cast<int>(tabs_.size()) - 1));
  if (tabs_.empty()) {
    // With no tabs left the index resets to 0 and no transition runs.
    selected_ = 0;
    return;
  }
  ViewController* to = tabs_[static_cast<size_t>(index)].get();
  // When the same controller stays selected, only the index is corrected and the layout redone.
  if (from == to) {
    selected_ = index;
    layoutContent();
    return;
  }
  // With -1, selectedViewController() is null, so select() below starts its transition from
  // nothing, after the leaving controller was handled on its own.
  selected_ = -1;
  // From a controller that may have left the tabs: appearance calls still pair up.
  transitionChild(from, nullptr, animated, nullptr);
  select(index, animated);
}

void TabBarController::setSelectedIndex(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  select(index, false);
}

bool TabBarController::userSelectTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return false;
  // Shared pointers hold this controller and the chosen tab alive across the delegate calls and
  // the selection.
  auto keep = sharedController();
  auto target = tabs_[static_cast<size_t>(index)];
  // A refusal leaves the selection unchanged and skips the did-select call.
  if (auto* d = delegate(); d && !d->shouldSelectViewController(*this, *target)) return false;
  select(index, false);
  // The delegate is fetched again after select, since the stored delegate is held only weakly.
  if (auto* d = delegate()) d->didSelectViewController(*this, *target);
  return true;
}

}  // namespace platform
