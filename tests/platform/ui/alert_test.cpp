/*
 * Tests the alert family: AlertView, TableAlert, AlertMenu, Toast and NotificationBanner, driven
 * by user actions that tap, type and select in whichever alert the application shows on top. Shown
 * alerts are listed by Application::shared() until they are dismissed or hidden; only the top one
 * takes taps, and while one is shown, taps on the screen beneath it are refused. Button indexes
 * start at the cancel button when there is one, and delegates hear the click before the dismissal.
 * Toasts and banners go after their duration in run-loop time, a new toast replaces the old one,
 * and a toast goes when another screen covers the screen it was shown on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/log.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/user_actions.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// Prefixes each entry with the alert's title, so calls from two alerts can be told apart.
struct Recorder : AlertViewDelegate {
  std::vector<std::string> heard;
  void alertViewClickedButton(AlertView& a, int i) override {
    heard.push_back(a.title() + " clicked " + std::to_string(i));
  }
  void alertViewDidDismiss(AlertView& a, int i) override {
    heard.push_back(a.title() + " dismissed " + std::to_string(i));
  }
};

using Alerts = UiTest;

// The cancel button is 0 and the others follow: confirm is 1 and later is 2.
TEST_F(Alerts, ButtonsAreNumberedFromTheCancelButtonAndReportClickThenDismissal) {
  Recorder r;
  auto alert = std::make_shared<AlertView>("Notice", "Sure?", &r, "cancel",
                                           std::vector<std::string>{"confirm", "later"});
  EXPECT_EQ(alert->numberOfButtons(), 3);
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "confirm");
  alert->show();
  EXPECT_EQ(Application::shared().topAlert(), alert.get());
  ASSERT_TRUE(user::tapAlertButton(1).ok());
  EXPECT_EQ(r.heard, (std::vector<std::string>{"Notice clicked 1", "Notice dismissed 1"}));
  EXPECT_FALSE(alert->isVisible());
  EXPECT_EQ(Application::shared().topAlert(), nullptr);
  // With no alert shown, there is nothing to tap.
  EXPECT_FALSE(user::tapAlertButton(0).ok());
}

// With no cancel title the index is -1 and the other buttons count from 0, even one titled
// "cancel".
TEST_F(Alerts, WithoutACancelButtonTheFirstOtherButtonIsZero) {
  auto alert = std::make_shared<AlertView>("Q", "", nullptr, std::nullopt,
                                           std::vector<std::string>{"confirm", "cancel"});
  EXPECT_EQ(alert->cancelButtonIndex(), -1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "confirm");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "cancel");
}

TEST_F(Alerts, ProgrammaticDismissAndHide) {
  Recorder r;
  auto a = std::make_shared<AlertView>("A", "", &r, "", std::vector<std::string>{});
  auto b = std::make_shared<AlertView>("B", "", &r, "ok", std::vector<std::string>{});
  a->show();
  b->show();
  b->show();  // twice is once
  EXPECT_EQ(Application::shared().shownAlerts().size(), 2u);
  // Only the alert on top takes taps.
  EXPECT_FALSE(a->userTapButton(0));
  // A programmatic dismissal reports only the dismissal, with no click.
  a->dismissWithClickedButtonIndex(0, true);
  EXPECT_EQ(r.heard, (std::vector<std::string>{"A dismissed 0"}));
  // hide takes the alert away without any delegate call.
  b->hide();
  EXPECT_EQ(r.heard.size(), 1u);
  EXPECT_TRUE(Application::shared().shownAlerts().empty());
  a->dismissWithClickedButtonIndex(0, true);  // gone already: nothing more
  EXPECT_EQ(r.heard.size(), 1u);
}

// A subclass that moves the buttons in its layout pass, finding them by their class.
class TwoFields : public AlertView {
 public:
  TwoFields() : AlertView("reg", "", nullptr, "confirm", {"cancel"}) {
    text1->setFrame({12, 45, 260, 36});
    text2->setFrame({12, 95, 260, 36});
    addSubview(text1);
    addSubview(text2);
  }
  // The base layout runs first so the buttons have their frames. Each AlertButton is then moved to
  // text1's y plus twice its height plus 27 (45 + 72 + 27 = 144), and the height is set to 225
  // with the width kept.
  void layoutSubviews() override {
    AlertView::layoutSubviews();
    for (auto& v : subviews())
      if (dynamic_cast<AlertButton*>(v.get())) {
        Rect f = v->frame();
        v->setFrame(
            {f.x(), text1->frame().y() + 2 * text1->frame().height() + 27, f.width(), f.height()});
      }
    Rect f = frame();
    setFrame({f.origin, {f.width(), 225}});
  }
  std::shared_ptr<TextField> text1 = std::make_shared<TextField>();
  std::shared_ptr<TextField> text2 = std::make_shared<TextField>();
};

TEST_F(Alerts, LayoutPassOfASubclassPlacesTheButtons) {
  auto alert = std::make_shared<TwoFields>();
  alert->show();
  for (int i = 0; i < 2; ++i) {
    // 144, as traced in layoutSubviews; the height of 43 comes from the base layout.
    EXPECT_EQ(alert->buttonAtIndex(i)->frame().y(), 144);
    EXPECT_EQ(alert->buttonAtIndex(i)->frame().height(), 43);
    EXPECT_EQ(alert->buttonAtIndex(i)->superview(), alert.get());
  }
  EXPECT_EQ(alert->frame().height(), 225);
  EXPECT_EQ(alert->frame().width(), 284);
  // Typing into the alert's fields by their order.
  ASSERT_TRUE(user::typeInAlert(1, "13800000000").ok());
  EXPECT_EQ(alert->text2->text(), "13800000000");
  EXPECT_FALSE(user::typeInAlert(2, "x").ok());
}

TEST_F(Alerts, AnAlertKeepsTouchesFromTheScreenUnderIt) {
  auto button = std::make_shared<Button>(Rect{0, 0, 50, 50});
  int taps = 0;
  button->addAction(TouchUpInside, [&](Control&) { ++taps; });
  auto alert = std::make_shared<AlertView>("A", "", nullptr, "ok", std::vector<std::string>{});
  alert->show();
  // The tap is refused while the alert is shown, so only the tap after hide is counted.
  EXPECT_FALSE(user::tap(*button).ok());
  alert->hide();
  EXPECT_TRUE(user::tap(*button).ok());
  EXPECT_EQ(taps, 1);
}

// Serves five rows titled "type 1" to "type 5". A dismissal is recorded as 100 plus the index, so
// it can't be mistaken for a row.
struct Picker : TableAlertDataSource, TableAlertDelegate {
  int tableAlertNumberOfRows(TableAlert&, int) override { return 5; }
  std::shared_ptr<TableViewCell> tableAlertCellForRow(TableAlert&, const IndexPath& p) override {
    auto c = std::make_shared<TableViewCell>();
    c->textLabel().setText("type " + std::to_string(p.row + 1));
    return c;
  }
  void tableAlertDidSelectRow(TableAlert&, const IndexPath& p) override { heard.push_back(p.row); }
  void tableAlertDidDismiss(TableAlert&, int index) override { heard.push_back(100 + index); }
  std::vector<int> heard;
};

TEST_F(Alerts, TableAlertReportsTheRowThenGoes) {
  Picker p;
  auto alert = std::make_shared<TableAlert>("Device_Type", "cancel", &p, &p);
  alert->show();
  EXPECT_EQ(alert->tableView().visibleCells().size(), 5u);
  // Selecting row 3 reports 3, then a dismissal with index 0, recorded as 100.
  ASSERT_TRUE(user::selectAlertRow(3).ok());
  EXPECT_EQ(p.heard, (std::vector<int>{3, 100}));
  EXPECT_FALSE(alert->isVisible());

  auto again = std::make_shared<TableAlert>("Device_Type", "cancel", &p, &p);
  again->show();
  // Rows run from 0 to 4, so 5 is refused.
  EXPECT_FALSE(user::selectAlertRow(5).ok());
  ASSERT_TRUE(user::tapAlertButton(0).ok());
  EXPECT_EQ(p.heard.back(), 100);
}

TEST_F(Alerts, AlertMenuHandsTheIndexToItsCompletion) {
  auto content = std::make_shared<View>(Rect{0, 0, 300, 85});
  auto field = std::make_shared<TextField>(Rect{0, 5, 300, 35});
  content->addSubview(field);
  std::vector<int> got;
  auto menu = std::make_shared<AlertMenu>("GPS_work_hours", content, "confirm", "cancel",
                                          [&](AlertMenu&, int i) { got.push_back(i); });
  menu->show();
  // As wide as every alert: its custom view is fitted to it.
  EXPECT_EQ(menu->frame().width(), 284);
  // The custom view is fitted into the 284-point alert at 262 wide, and becomes the menu's
  // subview.
  EXPECT_EQ(content->frame().width(), 262);
  EXPECT_EQ(content->superview(), menu.get());
  // Field 0 is found inside the custom view.
  ASSERT_TRUE(user::typeInAlert(0, "60").ok());
  ASSERT_TRUE(user::tapAlertButton(0).ok());
  EXPECT_EQ(got, (std::vector<int>{0}));
  EXPECT_EQ(field->text(), "60");
  EXPECT_FALSE(menu->isVisible());
}

TEST_F(Alerts, ToastGoesAfterItsDuration) {
  Toast::show("saveSucess", 50, 3.0);
  ASSERT_NE(Toast::current(), nullptr);
  // The toast's bottom edge sits 50 points above 480.
  EXPECT_EQ(Toast::current()->frame().maxY(), 480 - 50);
  // Still shown at 2.9 s and gone by 3.1 s, after its 3.0 s duration.
  RunLoop::main().runFor(2.9);
  ASSERT_NE(Toast::current(), nullptr);
  RunLoop::main().runFor(0.2);
  EXPECT_EQ(Toast::current(), nullptr);
}

TEST_F(Alerts, ANewToastReplacesTheOldAndKeepsItsOwnTime) {
  Toast::show("first", 50, 3.0);
  RunLoop::main().runFor(2.0);
  Toast::show("second", 50, 5.0);
  // At 4 s the first toast's end has passed; the second ends at 2 + 5 = 7 s, so it is gone by 7.1
  // s.
  RunLoop::main().runFor(2.0);  // the first one's end has passed
  ASSERT_NE(Toast::current(), nullptr);
  EXPECT_EQ(Toast::current()->text(), "second");
  RunLoop::main().runFor(3.1);
  EXPECT_EQ(Toast::current(), nullptr);
}

// A screen that shows its own toast as it appears.
class ToastingScreen : public ViewController {
 public:
  void viewWillAppear(bool) override { Toast::show("own"); }
};

// A toast belongs to the screen shown with it: a screen pushed or presented over that screen
// takes it away; one that goes back leaves it on the screen below.
TEST_F(Alerts, AToastGoesWhenAScreenCoversItsScreenAndStaysWhenAScreenGoesBack) {
  // Each case builds new screens, so no case sees the navigation state of another.
  struct Screens {
    std::shared_ptr<NavigationController> nav;    // A, then B on top
    std::shared_ptr<NavigationController> other;  // the tab not shown
    std::shared_ptr<TabBarController> tabs;
  };
  struct Case {
    const char* name;
    std::function<void(Screens&)> before;  // before the toast
    std::function<void(Screens&)> act;     // after it
    const char* shown;                     // the toast then, or nullptr
  } cases[] = {
      {"a push", nullptr,
       [](Screens& s) { s.nav->pushViewController(std::make_shared<ViewController>(), true); },
       nullptr},
      {"a presentation", nullptr,
       [](Screens& s) {
         s.nav->topViewController()->presentViewController(std::make_shared<ViewController>(),
                                                           true);
       },
       nullptr},
      {"a push whose screen shows its own", nullptr,
       [](Screens& s) { s.nav->pushViewController(std::make_shared<ToastingScreen>(), true); },
       "own"},
      {"back", nullptr, [](Screens& s) { s.nav->popViewController(true); }, "saved"},
      {"a dismissal",
       [](Screens& s) { s.tabs->presentViewController(std::make_shared<ViewController>(), false); },
       [](Screens& s) { s.tabs->dismissViewController(true); }, "saved"},
      {"a push on a tab not shown", nullptr,
       [](Screens& s) { s.other->pushViewController(std::make_shared<ViewController>(), true); },
       "saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screens s;
    s.nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    s.other = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    s.tabs = std::make_shared<TabBarController>();
    s.tabs->setViewControllers({s.nav, s.other});
    showWindow(s.tabs);
    // Nav now shows A with B on top, and the toast is shown over B.
    s.nav->pushViewController(std::make_shared<ViewController>(), false);
    // The dismissal case presents a screen before the toast, so the dismissal goes back to a
    // screen below the toast.
    if (c.before) c.before(s);
    Toast::show("saved");
    c.act(s);
    if (!c.shown) {
      EXPECT_EQ(Toast::current(), nullptr);
    } else {
      ASSERT_NE(Toast::current(), nullptr);
      EXPECT_EQ(Toast::current()->text(), c.shown);
    }
    // Removes any toast left behind so the next case starts with none.
    if (Toast* t = Toast::current()) t->dismiss();
  }
}

TEST_F(Alerts, BannerShowsTitleDetailAndPictureForItsDuration) {
  NotificationBanner::show("Tracker", "hi", "120.png", 3.0);
  ASSERT_NE(NotificationBanner::current(), nullptr);
  EXPECT_EQ(NotificationBanner::current()->detail(), "hi");
  ASSERT_NE(NotificationBanner::current()->image(), nullptr);
  // Gone once exactly its 3.0 s have passed.
  RunLoop::main().runFor(3.0);
  EXPECT_EQ(NotificationBanner::current(), nullptr);
}

}  // namespace
}  // namespace platform::testing
