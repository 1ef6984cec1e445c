// The main tab bar and the home menu against the demo platform: tabs, the paged menu, the status
// title and its refresh, "model", and the location permission request.

#include "platform/foundation/log.h"
#include "platform/maps/location_manager.h"
#include "platform/ui/user_actions.h"
#include "signin/home_fixture.h"
#include "signin/home_layout.h"

namespace tracker::test {
namespace {

using platform::Color;
using platform::Font;
using platform::Rect;

// ---- Tabs ----

TEST_F(HomeTest, TabBarHasFourTabsWithTheirTitlesPicturesAndTint) {
  // The "keys" language makes every title its localisation key, so the tab titles below are the
  // keys themselves.
  start({.language = "keys"});
  signIn({});
  auto* tabs = mainTabBar();
  ASSERT_NE(tabs, nullptr);
  // Tint components are red 1, green 119/255 and blue 0, compared as an exact colour.
  EXPECT_EQ(tabs->tabBar().tintColor(), Color::rgba(1.0, 119.0 / 255.0, 0, 1.0));
  ASSERT_TRUE(tabs->tabBar().backgroundImage());
  EXPECT_EQ(tabs->tabBar().backgroundImage()->name(), "tab_bg_normal.png");
  struct Tab {
    const char* title;
    const char* selected;
    const char* normal;
  } expected[] = {
      {"Home", "main_tab_home_selected.png", "main_tab_home_normal.png"},
      {"DeviceList", "main_tab_list_selected.png", "main_tab_list_normal.png"},
      {"Monitoring", "main_tab_tracking_selected.png", "main_tab_tracking_normal.png"},
      {"Message", "main_tab_message_selected.png", "main_tab_message_normal.png"},
  };
  // ASSERT rather than EXPECT, because the loop below indexes all four view controllers.
  ASSERT_EQ(tabs->viewControllers().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const auto& item = tabs->viewControllers()[i]->tabBarItem();
    EXPECT_EQ(item.title, expected[i].title) << i;
    // Guards the name() calls on the next lines against a missing picture.
    ASSERT_TRUE(item.selectedImage && item.image) << i;
    EXPECT_EQ(item.selectedImage->name(), expected[i].selected) << i;
    EXPECT_EQ(item.image->name(), expected[i].normal) << i;
  }
  // The tab bar keeps item2 as a pointer to the third (Monitoring) tab's own item, not a copy.
  EXPECT_EQ(tabs->item2, &tabs->viewControllers()[2]->tabBarItem());
  EXPECT_TRUE(h().dumpContains(
      "tab bar  [0] \"Home\" (selected)  [1] \"DeviceList\"  [2] \"Monitoring\"  [3] \"Message\""))
      << h().dump();
}

// The fixture's run() would fail the test on the refused tap, so that tap goes through h().run and
// its result is checked by hand.
TEST_F(HomeTest, ASecondTapOnMonitoringWhileItShowsDoesNothing) {
  start();
  signIn({});
  run("tab 2");
  // The monitor's first request shows the busy indicator until its reply.
  run("wait 0.5");
  EXPECT_EQ(mainTabBar()->selectedIndex(), 2);
  auto again = h().run("tab 2");
  // The harness reports the tap as an error containing "not selected" and leaves the selection
  // where it was.
  EXPECT_FALSE(again.ok);
  EXPECT_NE(again.error.find("not selected"), std::string::npos) << again;
  EXPECT_EQ(mainTabBar()->selectedIndex(), 2);
  // Every other tab, and Monitoring from another tab, is selected as usual.
  run("tab 3\nwait 1\ntab 3\ntab 1\ntab 2\ntab 0");
  EXPECT_EQ(mainTabBar()->selectedIndex(), 0);
}

// ---- The paged menu ----

struct LayoutCase {
  // One menu setup: the phone language, the map type and the sign-in kind as SignedIn takes them.
  const char* name;
  std::string language;
  int mapType;
  int loginType;
  // shown: the item keys in layout order; pages: how many 320-point pages the scroll view is
  // expected to hold.
  std::vector<std::string> shown;  // item keys in layout order
  int pages;
};

// In these cases Navi and OfflineMap appear only with the map kit on a Chinese phone, and a plate
// sign-in also drops User.
TEST_F(HomeTest, MenuShowsTheItemsTheRulesLeaveNineToAPage) {
  const std::vector<std::string> all = {"Tracking", "History",    "Electronic", "Command",
                                        "Device",   "Message",    "Navi",       "User",
                                        "AlarmSet", "OfflineMap", "Logout"};
  const LayoutCase cases[] = {
      {"map kit, Chinese, account", "zh-Hans", 2, 0, all, 2},
      {"map kit, English, account",
       "en",
       2,
       0,
       {"Tracking", "History", "Electronic", "Command", "Device", "Message", "User", "AlarmSet",
        "Logout"},
       1},
      {"system map, Chinese, account",
       "zh-Hans",
       1,
       0,
       {"Tracking", "History", "Electronic", "Command", "Device", "Message", "User", "AlarmSet",
        "Logout"},
       1},
      {"system map, English, plate",
       "en",
       1,
       1,
       {"Tracking", "History", "Electronic", "Command", "Device", "Message", "AlarmSet", "Logout"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case restarts the client on the same demo platform, so no layout carries over between
    // cases.
    start({.language = c.language});
    signIn({.loginType = c.loginType, .mapType = c.mapType});
    run("show");
    HomeViewController* screen = home();
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> shown;
    // viewItem() holds only the shown items, in order; allItem() maps all eleven keys, hidden ones
    // included.
    for (const auto& item : screen->viewItem()) shown.push_back(item.name);
    EXPECT_EQ(shown, c.shown);
    // The shown items close up in their own order; the removed ones are hidden where the
    // screen graph put them (their place among all eleven).
    for (size_t i = 0; i < screen->viewItem().size(); ++i) {
      const HomeItem& item = screen->viewItem()[i];
      // Shown items take the frames of their position among the shown ones, so the removed ones
      // leave no gaps.
      HomeItemFrames f = homeItemFrames(i, 320);
      EXPECT_EQ(item.button->frame(), f.button) << item.name;
      EXPECT_EQ(item.label->frame(), f.label) << item.name;
      EXPECT_FALSE(item.button->isHidden() || item.label->isHidden()) << item.name;
    }
    for (size_t i = 0; i < all.size(); ++i) {
      if (std::find(c.shown.begin(), c.shown.end(), all[i]) != c.shown.end()) continue;
      const HomeItem& item = screen->allItem().at(all[i]);
      EXPECT_TRUE(item.button->isHidden() && item.label->isHidden()) << all[i];
      // A hidden item keeps the frame of its index in the full list of eleven.
      EXPECT_EQ(item.button->frame(), homeItemFrames(i, 320).button) << all[i];
    }
    // Nine items to a page: 11 items make 2 pages (640 by 320), 8 or 9 make 1.
    EXPECT_EQ(screen->uiScrollView()->contentSize(), (platform::Size{320.0 * c.pages, 320}));
    EXPECT_TRUE(screen->uiScrollView()->isPagingEnabled());
  }
}

TEST_F(HomeTest, ElevenItemsPutOfflineMapAndLogoutOnTheSecondPage) {
  start({.language = "zh-Hans"});
  signIn({.loginType = 0, .mapType = 2});
  HomeViewController* screen = home();
  ASSERT_NE(screen, nullptr);
  const HomeItem& offline = screen->allItem().at("OfflineMap");
  const HomeItem& logout = screen->allItem().at("Logout");
  // OfflineMap is index 9, the first slot on page two: 320 + 29 = 349 across, row one at 20 down.
  EXPECT_EQ(offline.button->frame(), Rect(349, 20, 60, 60));
  EXPECT_EQ(offline.label->frame(), Rect(330, 85, 98, 18));
  // Logout is index 10, the second column of page two: 320 + 129 = 449.
  EXPECT_EQ(logout.button->frame(), Rect(449, 20, 60, 60));
  EXPECT_EQ(logout.label->frame(), Rect(430, 85, 98, 18));
  // AlarmSet, index 8, closes page one in row three, column three: columns step by 100 from 29,
  // rows by 94 from 20.
  EXPECT_EQ(screen->allItem().at("AlarmSet").button->frame(), Rect(229, 208, 60, 60));

  // The first page shows nine; paging on shows the other two.
  std::string first = h().dump();
  EXPECT_NE(first.find("ScrollView uiScrollView  page \"1/2\""), std::string::npos) << first;
  EXPECT_NE(first.find("uiButton_AlarmSet"), std::string::npos) << first;
  // The dump lists only views on the visible page, so page two's items are absent until it is
  // scrolled to.
  EXPECT_EQ(first.find("uiButton_Logout"), std::string::npos) << first;
  // Scrolling by one page width (320, 0) brings page two into view and takes page one out of the
  // dump.
  ASSERT_TRUE(platform::user::scroll(*screen->uiScrollView(), {320, 0}).ok());
  std::string second = h().dump();
  EXPECT_NE(second.find("Label uiLabel_OfflineMap  text \"离线地图\""), std::string::npos)
      << second;
  EXPECT_NE(second.find("Label uiLabel_Logout  text \"退出登录\""), std::string::npos) << second;
  EXPECT_EQ(second.find("uiButton_Tracking"), std::string::npos) << second;
}

// Eight items: Logout is index 7, row three (indices 6 to 8), column two, so 129 across and 208
// down.
TEST_F(HomeTest, PlateSignInOnTheSystemMapInEnglishPutsLogoutInRowThreeColumnTwo) {
  start({.language = "en"});
  signIn({.loginType = 1, .mapType = 1});
  HomeViewController* screen = home();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->viewItem().size(), 8u);
  EXPECT_EQ(screen->viewItem().back().name, "Logout");
  EXPECT_EQ(screen->viewItem().back().button->frame(), Rect(129, 208, 60, 60));
  EXPECT_EQ(screen->viewItem().back().label->frame(), Rect(110, 273, 98, 18));
  std::string dump = h().dump();
  EXPECT_EQ(dump.find("uiButton_User"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Label uiLabel_Logout  text \"Sign out\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("page \"1/1\""), std::string::npos) << dump;
}

// Labels sit 19 points left of their button and 65 below its top, 98 by 18 points each.
TEST(HomeLayout, FramesAndPagesFollowTheIndex) {
  struct Case {
    size_t index;
    Rect button;
    Rect label;
  } cases[] = {
      {0, {29, 20, 60, 60}, {10, 85, 98, 18}},     {2, {229, 20, 60, 60}, {210, 85, 98, 18}},
      {4, {129, 114, 60, 60}, {110, 179, 98, 18}}, {8, {229, 208, 60, 60}, {210, 273, 98, 18}},
      {9, {349, 20, 60, 60}, {330, 85, 98, 18}},   {22, {769, 114, 60, 60}, {750, 179, 98, 18}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(homeItemFrames(c.index, 320), (HomeItemFrames{c.button, c.label})) << c.index;
  }
  // A fractional page width is cut to whole points.
  EXPECT_EQ(homeItemFrames(9, 320.7).button.x(), 349);
  // Pages round up: nine to a page, so 10 items need 2 pages and 19 need 3.
  EXPECT_EQ(homePageCount(1), 1);
  EXPECT_EQ(homePageCount(9), 1);
  EXPECT_EQ(homePageCount(10), 2);
  EXPECT_EQ(homePageCount(18), 2);
  EXPECT_EQ(homePageCount(19), 3);
}

// ---- Title, status and the alarm button ----

TEST_F(HomeTest, TitleShowsTheDeviceNameThenItsStatusAndTheLatestAlarm) {
  start();
  signIn({.selected = 101, .selectedName = "Shuttle 01"});
  HomeViewController* screen = home();
  ASSERT_NE(screen, nullptr);
  // Before the reply: the bare name in bold 14.
  EXPECT_EQ(screen->titleLabel()->text(), "Shuttle 01");
  EXPECT_EQ(screen->titleLabel()->font(), Font::boldSystem(14));
  EXPECT_EQ(screen->titleLabel()->frame().size, (platform::Size{320, 44}));
  run("wait 1");
  // The demo's device 101 is parked at this moment and names its latest alarm.
  std::string dump = h().dump();
  // The status title ends in a space after the status word; the exact match checks it.
  EXPECT_NE(dump.find("nav bar  title \"Shuttle 01 Stationary \""), std::string::npos) << dump;
  EXPECT_NE(dump.find("Button uiButton_Alarm  title \"2026/12/14 15:23:00 SOS alarm\""),
            std::string::npos)
      << dump;
  // With the alarm button showing, the title drops from bold 14 to bold 13.
  EXPECT_EQ(screen->titleLabel()->font(), Font::boldSystem(13));
  // Here the key keeps the value signIn wrote; Car 12's reply below changes it to "1-1-1-1-1".
  EXPECT_EQ(h().defaults("sendCommand"), "1-1-1-1-0");
}

// With no device selected (0 and an empty name) the title shows its fallback text in the bar's own
// style.
TEST_F(HomeTest, TitleStartsAsHomeInTheBarsChromeWhileNoDeviceIsSelected) {
  start({.language = "keys"});
  signIn({.selected = 0, .selectedName = ""});
  HomeViewController* screen = home();
  ASSERT_NE(screen, nullptr);
  const auto& title = *screen->titleLabel();
  EXPECT_EQ(title.text(), "Home");
  EXPECT_EQ(title.font(), Font::boldSystem(20));
  EXPECT_EQ(title.textColor(), Color::white());
  EXPECT_EQ(title.backgroundColor(), Color::clear());
  EXPECT_EQ(title.textAlignment(), platform::TextAlignment::Center);
  EXPECT_EQ(title.frame(), Rect(0, 0, 320, 44));
  EXPECT_EQ(screen->navigationItem().titleView().get(), &title);
  auto* nav = screen->navigationController();
  ASSERT_TRUE(nav && nav->navigationBar().backgroundImage());
  EXPECT_EQ(nav->navigationBar().backgroundImage()->name(), "title_bg.png");
  EXPECT_TRUE(screen->uiButton_Alarm()->isHidden());
}

TEST_F(HomeTest, DeviceWithoutAlarmKeepsTheAlarmButtonHidden) {
  start();
  signIn({.selected = 112, .selectedName = "Car 12"});
  run("wait 1");
  std::string dump = h().dump();
  EXPECT_NE(dump.find("nav bar  title \"Car 12 Offline \""), std::string::npos) << dump;
  // The trailing space keeps "uiButton_AlarmSet" from matching; a hidden alarm button is missing
  // from the dump.
  EXPECT_EQ(dump.find("uiButton_Alarm "), std::string::npos) << dump;
  EXPECT_EQ(home()->titleLabel()->font(), Font::boldSystem(14));
  EXPECT_EQ(h().defaults("sendCommand"), "1-1-1-1-1");
}

TEST_F(HomeTest, StatusIsAskedAtOnceAndEvery15SecondsOnlyWhileHomeShows) {
  start();
  signIn({});
  // The first request goes out as Home first appears, before any time passes.
  EXPECT_EQ(sent("GetDeviceStatus"), 1);
  run("wait 14");
  EXPECT_EQ(sent("GetDeviceStatus"), 1);
  run("wait 1");
  EXPECT_EQ(sent("GetDeviceStatus"), 2);
  run("wait 30");
  // Waiting 30 s more adds the requests at 30 s and 45 s.
  EXPECT_EQ(sent("GetDeviceStatus"), 4);
  ASSERT_TRUE(home()->timer() && home()->timer()->isValid());

  // Another tab: the timer goes.
  run("tab 1\nwait 60");
  EXPECT_EQ(sent("GetDeviceStatus"), 4);
  // Leaving Home invalidates the timer and clears it, so a minute on another tab sends nothing.
  EXPECT_FALSE(home()->timer());

  // Back on Home: at once, then every 15 s again.
  run("tab 0");
  // Coming back sends one request at once and starts a new 15-second timer.
  EXPECT_EQ(sent("GetDeviceStatus"), 5);
  run("wait 15");
  EXPECT_EQ(sent("GetDeviceStatus"), 6);

  // A screen opened over Home stops it too, until Home shows again.
  run("tap uiButton_User\nwait 45");
  EXPECT_EQ(sent("GetDeviceStatus"), 6);
  run("back\nwait 1");
  EXPECT_EQ(sent("GetDeviceStatus"), 7);
}

TEST_F(HomeTest, ADeviceChosenElsewhereShowsItsBareNameUntilItsStatusArrives) {
  start();
  signIn({.selected = 101, .selectedName = "Shuttle 01"});
  run("wait 1");
  // The alarm shows for device 101, so the hidden check after the switch proves that appearance
  // resets it.
  ASSERT_FALSE(home()->uiButton_Alarm()->isHidden());
  run("tab 1");
  // Written straight to the keys while Home is off screen, so only Home's next appearance can pick
  // up the change.
  prefs::writeInteger(keys::kSelectedDevice, 113);
  prefs::writeText(keys::kSelectedDeviceName, "Car 13");
  run("tab 0");
  EXPECT_EQ(home()->titleLabel()->text(), "Car 13");
  EXPECT_EQ(home()->titleLabel()->font(), Font::boldSystem(14));
  EXPECT_TRUE(home()->uiButton_Alarm()->isHidden());
  run("wait 1");
  EXPECT_EQ(home()->titleLabel()->text(), "Car 13 Overdue ");

  // The same device again: the last status title stays until the next reply.
  run("tab 1\ntab 0");
  // Reappearing for the same device keeps the earlier status title rather than falling back to the
  // bare name.
  EXPECT_EQ(home()->titleLabel()->text(), "Car 13 Overdue ");
}

// ---- "model" and the location permission ----

TEST_F(HomeTest, AppearanceCopiesTheSelectedDevicesModelAfterAnAccountSignIn) {
  // Device 101 gives "model" as a number, 104 as a text, and 105 gives none.
  const std::string list =
      R"([{"id":101,"name":"Shuttle 01","status":"2","sendCommand":"1-1-1-1-0","model":71},
          {"id":104,"name":"OBD Sedan 04","status":"1","sendCommand":"1-1-0-0","model":"72"},
          {"id":105,"name":"Wang Fang","status":"3","sendCommand":"0-0-0-0-0"}])";
  struct Case {
    long long selected;
    int loginType;
    std::string model;
  } cases[] = {
      {101, 0, "71"},       {104, 0, "72"},  // a text stays a text
      {105, 0, "(absent)"},                  // a missing "model" removes the key
      {999, 0, "5"},                         // not listed: nothing written
      {104, 1, "71"},                        // a plate sign-in keeps the model of its reply
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    start();
    // A known value written before each sign-in shows whether appearance overwrote it, removed it
    // or left it.
    prefs::writeNumber(keys::kModel, 5);
    SignedIn s{.loginType = c.loginType, .selected = c.selected, .deviceList = list};
    signIn(s);
    // Leaving and coming back makes Home appear again after the list is in place.
    run("tab 1\ntab 0");
    EXPECT_EQ(h().defaults("model"), c.model);
  }
}

// From OS 8 on, each appearance logs a when-in-use request: one at sign-in and one on the return
// from tab 1, so two in all.
TEST_F(HomeTest, EachAppearanceAsksForLocationPermissionFromOs8On) {
  for (double os : {7.1, 8.0, 9.0}) {
    SCOPED_TRACE(os);
    start({.osVersion = os});
    signIn({});
    run("tab 1\ntab 0");
    const auto& lines = h().log().lines();
    auto count =
        std::count(lines.begin(), lines.end(), "location: when-in-use authorisation requested");
    EXPECT_EQ(count, os >= 8.0 ? 2 : 0);
    // Below OS 8 no location manager is created at all, so the updating check runs only from 8 on.
    ASSERT_EQ(home()->locationManager() != nullptr, os >= 8.0);
    if (os >= 8.0) {
      EXPECT_TRUE(home()->locationManager()->isUpdatingLocation());
    }
  }
}

}  // namespace
}  // namespace tracker::test
