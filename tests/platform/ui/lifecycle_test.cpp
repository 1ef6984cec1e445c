/*
 * Checks the order of view-controller lifecycle calls as navigation, tab and modal containers
 * change screens. Each JournalController made by the fixture appends lines such as "A load" or "B
 * willAppear" to one shared journal, so a test clears it, acts, then compares the whole list. In
 * every screen change here, the leaving screen logs willDisappear, then the arriving one logs load
 * (only on its first view access) and willAppear. After that come the leaving didDisappear and the
 * arriving didAppear. showWindow puts a container on screen and starts its first appearance, and
 * prepareForDisplay is called before the navigation bar's views are inspected.
 */
#include <gtest/gtest.h>

#include "platform/ui/containers.h"
#include "platform/ui/user_actions.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

using Journal = std::vector<std::string>;

// Names each controller and points it at the one journal, so calls from different controllers keep
// a single order.
class LifeCycle : public UiTest {
 protected:
  std::shared_ptr<JournalController> make(const std::string& name) {
    return std::make_shared<JournalController>(name, &journal);
  }
  Journal journal;
};

TEST_F(LifeCycle, ViewLoadsOnceOnFirstAccess) {
  auto a = make("A");
  // Creating a controller loads nothing.
  EXPECT_FALSE(a->isViewLoaded());
  EXPECT_TRUE(journal.empty());
  a->view();
  // The second access finds the view loaded and logs nothing.
  a->view();
  EXPECT_EQ(journal, (Journal{"A load"}));
}

TEST_F(LifeCycle, PushAndPopOrderTheCallsAsTheScreensChange) {
  auto a = make("A"), b = make("B");
  auto nav = std::make_shared<NavigationController>(a);
  showWindow(nav);
  EXPECT_EQ(journal, (Journal{"A load", "A willAppear", "A didAppear"}));

  journal.clear();
  // B's load falls between A's willDisappear and B's willAppear: the view is loaded only when it
  // is first needed.
  nav->pushViewController(b, true);
  EXPECT_EQ(journal, (Journal{"A willDisappear", "B load", "B willAppear", "A didDisappear",
                              "B didAppear"}));
  // Pushing sets B's navigation controller, and popping clears it again below.
  EXPECT_EQ(b->navigationController(), nav.get());
  EXPECT_EQ(nav->topViewController(), b.get());

  journal.clear();
  // A is already loaded, so the pop logs no load.
  nav->popViewController(true);
  EXPECT_EQ(journal, (Journal{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
  EXPECT_EQ(b->navigationController(), nullptr);
  // The root is never popped.
  EXPECT_EQ(nav->popViewController(true), nullptr);
}

TEST_F(LifeCycle, BackButtonOfADeeperStackPops) {
  auto a = make("A"), b = make("B");
  a->navigationItem().setTitle("First");
  auto nav = std::make_shared<NavigationController>(a);
  auto window = showWindow(nav);
  nav->pushViewController(b, false);
  // Lays out the bar so its buttons exist before the tap.
  window->prepareForDisplay();
  ASSERT_TRUE(user::tapBarButton(nav->navigationBar(), true).ok());
  EXPECT_EQ(nav->topViewController(), a.get());
  window->prepareForDisplay();
  // Only the root is left, so once laid out again the bar has no left view.
  EXPECT_EQ(nav->navigationBar().leftView(), nullptr);
}

TEST_F(LifeCycle, CustomBarViewsAndTitleViewSitInTheBar) {
  auto a = make("A");
  auto back = std::make_shared<Button>(Rect{0, 0, 44, 30});
  auto title = std::make_shared<Label>(Rect{0, 0, 320, 44});
  title->setText("Home");
  a->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>(back));
  a->navigationItem().setTitleView(title);
  auto nav = std::make_shared<NavigationController>(a);
  auto window = showWindow(nav);
  window->prepareForDisplay();
  NavigationBar& bar = nav->navigationBar();
  // The custom left item and the title view are placed in the bar itself.
  EXPECT_EQ(bar.leftView(), back.get());
  EXPECT_EQ(bar.titleView(), title.get());
  EXPECT_EQ(back->superview(), &bar);
  EXPECT_EQ(back->frame().size, (Size{44, 30}));
  // A title view wider than the room between the items is narrowed to fit.
  EXPECT_GE(title->frame().x(), back->frame().maxX());
  EXPECT_LE(title->frame().maxX(), bar.bounds().width());
  // The content sits below the bar.
  EXPECT_EQ(a->view()->superview(), nav->view().get());
  // The content starts at 64 points and takes the rest of the 480-point height: 480 − 64 = 416.
  EXPECT_EQ(a->view()->frameInWindow(), (Rect{0, 64, 320, 416}));
}

// The title stands in the middle of the bar, whatever the items beside it; one too wide for the
// room between them is narrowed on both sides alike.
TEST_F(LifeCycle, TheTitleViewIsCentredOnTheBar) {
  struct Case {
    const char* name;
    double left, right;  // widths of the bar's items, 0 for none
    double title;        // the title view's own width
    double shown;        // its width on the bar
  };
  // With a 44-point left item, a 240-point title is cut to 204 and centred at 160, spanning 58 to
  // 262; adding a 30-point right item changes nothing, because the title is cut alike on both
  // sides and the wider left item sets the limit.
  const Case cases[] = {
      {"back button, long title", 44, 0, 240, 204},
      {"back and refresh buttons, long title", 44, 30, 240, 204},
      {"back button, short title", 44, 0, 100, 100},
      {"no items, full-width title", 0, 0, 320, 304},
      {"refresh button only, long title", 0, 30, 240, 232},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = make("A");
    auto title = std::make_shared<Label>(Rect{0, 0, c.title, 44});
    title->setText("Language and time zone");
    a->navigationItem().setTitleView(title);
    // A width of 0 means no item on that side.
    if (c.left > 0)
      a->navigationItem().setLeftBarButtonItem(
          std::make_shared<BarButtonItem>(std::make_shared<Button>(Rect{0, 0, c.left, 30})));
    if (c.right > 0)
      a->navigationItem().setRightBarButtonItem(
          std::make_shared<BarButtonItem>(std::make_shared<Button>(Rect{0, 0, c.right, 30})));
    auto nav = std::make_shared<NavigationController>(a);
    auto window = showWindow(nav);
    window->prepareForDisplay();
    EXPECT_DOUBLE_EQ(title->frame().midX(), 160);
    EXPECT_DOUBLE_EQ(title->frame().width(), c.shown);
  }
}

TEST_F(LifeCycle, TabSwitchAsksTheDelegateAndMovesAppearance) {
  struct RefuseSecond : TabBarControllerDelegate {
    int asked = 0, told = 0;
    bool shouldSelectViewController(TabBarController& tabs, ViewController& vc) override {
      ++asked;
      // Refuses only the second controller, so the user cannot select index 1.
      return &vc != tabs.viewControllers()[1].get();
    }
    void didSelectViewController(TabBarController&, ViewController&) override { ++told; }
  } delegate;
  auto a = make("A"), b = make("B"), c = make("C");
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({a, b, c});
  tabs->setDelegate(&delegate);
  showWindow(tabs);
  EXPECT_EQ(journal, (Journal{"A load", "A willAppear", "A didAppear"}));
  // Tabs that have not been shown are not loaded.
  EXPECT_FALSE(b->isViewLoaded());

  journal.clear();
  // The refusal leaves both the selection and the journal untouched.
  EXPECT_FALSE(user::selectTab(*tabs, 1).ok());
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_TRUE(journal.empty());

  ASSERT_TRUE(user::selectTab(*tabs, 2).ok());
  EXPECT_EQ(tabs->selectedIndex(), 2);
  EXPECT_EQ(journal, (Journal{"A willDisappear", "C load", "C willAppear", "A didDisappear",
                              "C didAppear"}));
  // Both user selections asked the delegate; only the accepted one was told.
  EXPECT_EQ(delegate.asked, 2);
  EXPECT_EQ(delegate.told, 1);
  EXPECT_EQ(c->tabBarController(), tabs.get());

  // Selecting in code does not ask the delegate.
  tabs->setSelectedIndex(1);
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(delegate.asked, 2);
  // Index 3 is past the three controllers, so the selection fails.
  EXPECT_FALSE(user::selectTab(*tabs, 3).ok());
}

TEST_F(LifeCycle, SelectingATabBeforeTheBarAppearsMakesNoAppearanceCalls) {
  auto a = make("A"), b = make("B");
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({a, b});
  // Selecting before anything is on screen logs nothing.
  tabs->setSelectedIndex(1);
  EXPECT_TRUE(journal.empty());
  showWindow(tabs);
  // Only the selected B loads, and A never does.
  EXPECT_EQ(journal, (Journal{"B load", "B willAppear", "B didAppear"}));
}

TEST_F(LifeCycle, ModalPresentationAndDismissalFromAChildScreen) {
  auto a = make("A"), b = make("B"), m = make("M");
  auto nav = std::make_shared<NavigationController>(a);
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({nav, b});
  auto window = showWindow(tabs);
  journal.clear();

  bool completed = false;
  // a sits inside nav inside tabs; the completion has already run when presentViewController
  // returns.
  ASSERT_TRUE(a->presentViewController(m, true, [&] { completed = true; }));
  EXPECT_TRUE(completed);
  EXPECT_TRUE(m->presentedAnimated());
  EXPECT_EQ(journal, (Journal{"A willDisappear", "M load", "M willAppear", "A didDisappear",
                              "M didAppear"}));
  // The outermost container presents; the screen on top is the presented one.
  EXPECT_EQ(m->presentingViewController(), tabs.get());
  EXPECT_EQ(tabs->presentedViewController(), m.get());
  EXPECT_EQ(window->topScreen(), m.get());
  // The presented view takes the container's place in the window: m's view is added and tabs' view
  // removed.
  EXPECT_EQ(m->view()->superview(), window.get());
  EXPECT_EQ(tabs->view()->superview(), nullptr);

  // A second presentation from the covered screen fails and says so.
  EXPECT_FALSE(a->presentViewController(make("X"), false));

  journal.clear();
  // Dismissing from the presented screen puts the tab container's view back into the window.
  m->dismissViewController(false);
  EXPECT_EQ(journal, (Journal{"M willDisappear", "A willAppear", "M didDisappear", "A didAppear"}));
  EXPECT_FALSE(m->presentedAnimated());
  EXPECT_EQ(window->topScreen(), tabs.get());
  EXPECT_EQ(m->presentingViewController(), nullptr);
  EXPECT_EQ(tabs->view()->superview(), window.get());
}

TEST_F(LifeCycle, DismissingFromThePresenterTakesTheWholeChain) {
  auto a = make("A"), m1 = make("M1"), m2 = make("M2");
  auto window = showWindow(a);
  a->presentViewController(m1, false);
  m1->presentViewController(m2, false);
  // The window holds the chain A, M1, M2 as three screens.
  EXPECT_EQ(window->screenChain().size(), 3u);
  journal.clear();
  a->dismissViewController(true);
  // Dismissing from A takes the whole chain, but only the top screen M2 and A get appearance
  // calls; M1 gets none.
  EXPECT_EQ(journal,
            (Journal{"M2 willDisappear", "A willAppear", "M2 didDisappear", "A didAppear"}));
  EXPECT_EQ(window->topScreen(), a.get());
  // M1's link to M2 is cleared too.
  EXPECT_EQ(m1->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace platform::testing
