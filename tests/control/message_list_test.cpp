// The alarm lists: the account's on the Message tab and the selected device's from the home
// menu's "Message" item. Paging, reloading from page 1, the replies that show a notice, and the
// long-press delete with its one question.

#include "control/message_view_controller.h"
#include "platform/ui/alerts.h"
#include "platform/ui/user_actions.h"
#include "signin/home_fixture.h"
#include "support/service_peer.h"
#include "support/shown_ui.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

// A "GetWarnList" reply of `count` alarms with ids from `firstId` and "resSize" `size`.
std::string alarmPage(int firstId, int count, int size) {
  std::string arr;
  for (int i = 0; i < count; ++i) {
    if (i) arr += ",";
    const std::string id = std::to_string(firstId + i);
    arr += R"({"id":")" + id + R"(","name":"Car )" + id +
           R"(","createDate":"2026/12/14 08:00","warn":"SOS"})";
  }
  return soapReply("GetWarnList",
                   R"({"state":0,"resSize":)" + std::to_string(size) + R"(,"arr":[)" + arr + "]}");
}

std::string statusReply() {
  return soapReply("GetDeviceStatus", R"({"state":0,"status":"1"})");
}

class MessageListTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    start();
  }
  void signInOnPeer(int loginType = 0) {
    peer_.answer(statusReply());
    signIn({.loginType = loginType, .serverUrl = peer_.url("/service")});
    run("wait 1");
  }
  MessageViewController* tab() { return tabScreen<MessageViewController>(3); }
  DeviceMessageViewController* deviceScreen() {
    auto* main = mainTabBar();
    auto* nav = main
                    ? dynamic_cast<platform::NavigationController*>(main->presentedViewController())
                    : nullptr;
    return nav ? dynamic_cast<DeviceMessageViewController*>(nav->topViewController()) : nullptr;
  }
  // The ids of the rows shown.
  static std::vector<std::string> ids(const MessageViewController* screen) {
    std::vector<std::string> out;
    if (screen)
      for (const auto& alarm : screen->alarms()) out.push_back(alarm.id());
    return out;
  }
  ServicePeer peer_;
};

std::string warnList(const std::string& id, int pageNo, const std::string& type) {
  return "GetWarnList: <ID>" + id + "</ID><PageNo>" + std::to_string(pageNo) +
         "</PageNo><PageCount>30</PageCount><TypeID>" + type +
         "</TypeID><TimeZones>8</TimeZones><Language>en</Language>";
}

std::vector<std::string> range(int first, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(std::to_string(first + i));
  return out;
}

// "resSize" gives the number of pages; the next page is asked for only when the last row shows
// and a page is left.
TEST_F(MessageListTest, PagesFollowResSize) {
  struct Case {
    const char* name;
    int rows;  // alarms on page 1
    int size;  // "resSize"
    int pages;
    bool asksPage2;
  };
  const Case cases[] = {
      {"31 alarms", 30, 31, 2, true},
      {"exactly 30", 30, 30, 1, false},
      {"a short page", 5, 5, 1, false},
      {"none", 0, 0, 0, false},
  };
  signInOnPeer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = peer_.requests().size();
    peer_.answer(alarmPage(1, c.rows, c.size));
    run("tab 3\nwait 1");
    ASSERT_NE(tab(), nullptr);
    EXPECT_EQ(tab()->pageCout(), c.pages);
    EXPECT_EQ(ids(tab()), range(1, c.rows));
    if (c.asksPage2) peer_.answer(alarmPage(31, 1, c.size));
    if (c.rows > 0) run("scroll " + std::to_string(c.rows - 1) + "\nwait 1");
    std::vector<std::string> expected{warnList("1001", 1, "0")};
    if (c.asksPage2) expected.push_back(warnList("1001", 2, "0"));
    EXPECT_EQ(peer_.requestsAfter(before), expected);
    EXPECT_EQ(ids(tab()), range(1, c.asksPage2 ? 31 : c.rows));
    // The last row of the last page asks for nothing more.
    if (c.asksPage2) {
      run("scroll 30\nwait 1");
      EXPECT_EQ(peer_.requestsAfter(before).size(), 2u);
    }
    peer_.answer(statusReply());
    run("tab 0\nwait 1");
  }
}

TEST_F(MessageListTest, FailedRepliesShowANoticeAndKeepTheList) {
  struct Case {
    const char* name;
    std::string reply;
    const char* toast;
  };
  const Case cases[] = {
      {"nothing found", soapReply("GetWarnList", R"({"state":2002})"), "No results."},
      {"failed", soapReply("GetWarnList", R"({"state":1})"),
       "Could not get the data. Please try again."},
      {"no state", soapReply("GetWarnList", R"({"arr":[]})"),
       "Could not get the data. Please try again."},
      {"empty", soapReply("GetWarnList", ""), ""},
      {"not JSON", soapReply("GetWarnList", "oops"), ""},
  };
  signInOnPeer();
  peer_.answer(alarmPage(1, 3, 3));
  run("tab 3\nwait 1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run("wait 4");
    // The refresh button empties the list before it asks again.
    peer_.answer(c.reply);
    run("tap nav.right\nwait 1");
    EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
    EXPECT_EQ(toastText(), c.toast);
    EXPECT_TRUE(ids(tab()).empty());
  }
}

// Replies of the wrong shape show what can be shown and never crash the screen.
TEST_F(MessageListTest, MistypedRepliesShowOnlyAlarmObjects) {
  struct Case {
    const char* name;
    const char* result;
    std::vector<std::string> ids;
    int pages;
  };
  const Case cases[] = {
      {"arr not a list", R"({"state":0,"resSize":3,"arr":"x"})", {}, 1},
      {"entries not objects", R"({"state":0,"resSize":"3","arr":[1,{"id":7},null,"a"]})", {"7"}, 1},
      {"values of other kinds", R"({"state":0,"arr":[{"id":8,"name":null,"warn":[1]}]})", {"8"}, 0},
      {"huge resSize", R"({"state":0,"resSize":99999999999999999,"arr":[]})", {}, 1 << 20},
      {"negative resSize", R"({"state":0,"resSize":-40,"arr":[]})", {}, 0},
  };
  signInOnPeer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer_.answer(soapReply("GetWarnList", c.result));
    run("tab 3\nwait 1");
    EXPECT_EQ(ids(tab()), c.ids);
    EXPECT_EQ(tab()->pageCout(), c.pages);
    run("show");
    peer_.answer(statusReply());
    run("tab 0\nwait 1");
  }
}

// A number beyond the double range anywhere in a page is read like any other number: as written
// where a text is read, clamped where a number is, and the page keeps every alarm.
TEST_F(MessageListTest, ANumberBeyondTheDoubleRangeKeepsEveryAlarmOfThePage) {
  signInOnPeer();
  std::string page = alarmPage(1, 30, 31);
  const std::string warn = R"("warn":"SOS")", size = R"("resSize":31)";
  page.replace(page.find(warn), warn.size(), R"("warn":1e400)");
  page.replace(page.find(size), size.size(), R"("resSize":1e400)");
  peer_.answer(page);
  run("tab 3\nwait 1");
  ASSERT_NE(tab(), nullptr);
  EXPECT_EQ(ids(tab()), range(1, 30));
  EXPECT_EQ(tab()->pageCout(), 1 << 20);
  EXPECT_TRUE(h().dumpContains("1e400")) << h().dump();
}

// Leaving the tab and coming back loads page 1 again; a page still on its way from before is
// dropped, so no row shows twice.
TEST_F(MessageListTest, ReturningToTheTabShowsTheFirstPageOnce) {
  signInOnPeer();
  peer_.answer(alarmPage(1, 30, 40));
  run("tab 3\nwait 1");
  peer_.answer(alarmPage(31, 10, 40));
  run("scroll 29\nwait 1");
  EXPECT_EQ(ids(tab()), range(1, 40));
  peer_.answer(statusReply());
  run("tab 0\nwait 1");
  peer_.answer(alarmPage(1, 30, 40));
  run("tab 3\nwait 1");
  EXPECT_EQ(ids(tab()), range(1, 30));
  EXPECT_EQ(tab()->pageIndex(), 1);

  // A load started again while a page is still on its way: only the later load is shown.
  size_t sentBefore = peer_.requests().size();
  peer_.answerWhenReleased(alarmPage(1, 30, 40));
  tab()->doRefresh(nullptr);
  run("wait 0.1");
  ASSERT_TRUE(peer_.waitForRequests(sentBefore + 1));
  peer_.answer(alarmPage(1, 30, 40));
  tab()->doRefresh(nullptr);
  run("wait 0.1");
  ASSERT_TRUE(peer_.waitForRequests(sentBefore + 2));
  peer_.release();
  run("wait 1");
  EXPECT_EQ(ids(tab()), range(1, 30));
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
}

// A long hold asks once; "cancel" deletes nothing; "confirm" deletes the alarm asked about.
TEST_F(MessageListTest, ALongPressAsksOnceAndDeletesTheAlarmAskedAbout) {
  signInOnPeer();
  peer_.answer(alarmPage(1, 3, 3));
  run("tab 3\nwait 1");
  size_t before = peer_.requests().size();

  // Held for four seconds: the recogniser reports the press many times, one question shows.
  ASSERT_TRUE(platform::user::longPressRow(*tab()->uiTableView(), {0, 1}, 4.0).ok());
  std::string dump = run("show");
  EXPECT_NE(dump.find("Delete it?"), std::string::npos) << dump;
  EXPECT_EQ(platform::Application::shared().shownAlerts().size(), 1u);
  EXPECT_TRUE(h().logContains("long press on table view at row 1"));
  EXPECT_EQ(tab()->alertDialog()->tag(), 1);
  run("alert 1");
  EXPECT_EQ(tab()->alertDialog(), nullptr);
  EXPECT_EQ(ids(tab()), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(peer_.requestsAfter(before).empty());

  peer_.answer(soapReply("ClearExceptionMessageByID", "1"));
  run("longpress 1\nalert 0");
  // Gone at once, before the reply.
  EXPECT_EQ(ids(tab()), (std::vector<std::string>{"1", "3"}));
  run("wait 1");
  EXPECT_EQ(peer_.requestsAfter(before),
            (std::vector<std::string>{"ClearExceptionMessageByID: <ID>1001</ID><TypeID>0</TypeID>"
                                      "<ExceptionID>2</ExceptionID>"}));
  EXPECT_EQ(ids(tab()), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(tab()->pageCout(), 1);
}

// The question keeps the alarm it is about: a list that changes under it never deletes another.
TEST_F(MessageListTest, AListReloadedUnderTheQuestionDeletesOnlyTheAlarmAskedAbout) {
  signInOnPeer();
  peer_.answer(alarmPage(1, 3, 3));
  run("tab 3\nwait 1");
  run("longpress 0");
  ASSERT_NE(tab()->alertDialog(), nullptr);
  // A load that arrives while the question shows puts other alarms first.
  peer_.answer(alarmPage(7, 2, 2));
  tab()->doRefresh(nullptr);
  run("wait 1");
  EXPECT_EQ(ids(tab()), (std::vector<std::string>{"7", "8"}));
  size_t before = peer_.requests().size();
  run("alert 0\nwait 1");
  EXPECT_EQ(ids(tab()), (std::vector<std::string>{"7", "8"}));
  EXPECT_TRUE(peer_.requestsAfter(before).empty());
}

// The pressed row is the one deleted, its "id" sent as received: empty, missing, a number, or
// shared with another row.
TEST_F(MessageListTest, TheConfirmedQuestionDeletesThePressedRow) {
  const std::string list = soapReply(
      "GetWarnList",
      R"({"state":0,"resSize":5,"arr":[{"id":"1","name":"A"},{"id":"","name":"B"},{"name":"C"},)"
      R"({"id":"1","name":"D"},{"id":7,"name":"E"}]})");
  struct Case {
    int row;
    const char* sentId;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {1, "", {"A", "C", "D", "E"}},   // an empty id
      {2, "", {"A", "B", "D", "E"}},   // no id
      {3, "1", {"A", "B", "C", "E"}},  // the second of two rows with one id
      {0, "1", {"B", "C", "D", "E"}},  // the first of them
      {4, "7", {"A", "B", "C", "D"}},  // a number
  };
  signInOnPeer();
  peer_.answer(list);
  run("tab 3\nwait 1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    peer_.answer(list);
    run("tap nav.right\nwait 1");
    const size_t before = peer_.requests().size();
    peer_.answer(soapReply("ClearExceptionMessageByID", "1"));
    run("longpress " + std::to_string(c.row) + "\nalert 0\nwait 1");
    std::vector<std::string> names;
    for (const auto& alarm : tab()->alarms()) names.push_back(alarm.name());
    EXPECT_EQ(names, c.left);
    EXPECT_EQ(peer_.requestsAfter(before),
              (std::vector<std::string>{
                  "ClearExceptionMessageByID: <ID>1001</ID><TypeID>0</TypeID><ExceptionID>" +
                  std::string(c.sentId) + "</ExceptionID>"}));
  }
}

TEST_F(MessageListTest, DeletingTheOnlyAlarmLeavesAnEmptyListUntilTheNextLoad) {
  signInOnPeer();
  peer_.answer(alarmPage(5, 1, 1));
  run("tab 3\nwait 1");
  peer_.answer(soapReply("ClearExceptionMessageByID", ""));
  run("longpress 0\nalert 0\nwait 1");
  EXPECT_TRUE(ids(tab()).empty());
  std::string dump = run("show");
  EXPECT_NE(dump.find("TableView  0 rows"), std::string::npos) << dump;
  // The next appearance asks the platform again.
  peer_.answer(statusReply());
  run("tab 0\nwait 1");
  peer_.answer(alarmPage(5, 1, 1));
  run("tab 3\nwait 1");
  EXPECT_EQ(ids(tab()), (std::vector<std::string>{"5"}));
}

// The device's list: opened from the home menu, for the selected device, with a back button.
TEST_F(MessageListTest, TheDeviceListAsksForTheSelectedDevice) {
  struct Case {
    const char* name;
    int loginType;
    const char* deleteId;
  };
  const Case cases[] = {{"account sign-in", 0, "1001"}, {"device sign-in", 1, "101"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    signInOnPeer(c.loginType);
    size_t before = peer_.requests().size();
    peer_.answer(alarmPage(1, 2, 2));
    std::string dump = run("tap uiButton_Message\nwait 1\nshow");
    ASSERT_NE(deviceScreen(), nullptr) << dump;
    EXPECT_NE(dump.find("nav bar  title \"Messages\"  nav.left:  image \"back.png\""),
              std::string::npos)
        << dump;
    peer_.answer(soapReply("ClearExceptionMessageByID", "1"));
    run("longpress 0\nalert 0\nwait 1");
    EXPECT_EQ(peer_.requestsAfter(before),
              (std::vector<std::string>{
                  warnList("101", 1, "1"),
                  std::string("ClearExceptionMessageByID: <ID>") + c.deleteId + "</ID><TypeID>" +
                      std::to_string(c.loginType) + "</TypeID><ExceptionID>1</ExceptionID>"}));
    peer_.answer(statusReply());
    dump = run("back\nwait 1\nshow");
    EXPECT_EQ(deviceScreen(), nullptr) << dump;
  }
}

// Against the demo platform: a device with 64 alarms pages, a device without any shows the
// notice, and a delete reaches the platform.
TEST_F(HomeTest, AlarmListsAgainstTheDemoPlatform) {
  start();
  signIn({});
  std::string dump = run("tap uiButton_Message\nwait 1\nshow");
  auto* main = mainTabBar();
  auto* nav = dynamic_cast<platform::NavigationController*>(main->presentedViewController());
  ASSERT_NE(nav, nullptr) << dump;
  auto* screen = dynamic_cast<DeviceMessageViewController*>(nav->topViewController());
  ASSERT_NE(screen, nullptr) << dump;
  EXPECT_EQ(screen->alarms().size(), 30u);
  EXPECT_EQ(screen->pageCout(), 3);
  run("scroll 29\nwait 1\nscroll 59\nwait 1\nscroll 63\nwait 1");
  ASSERT_EQ(screen->alarms().size(), 64u);
  EXPECT_EQ(sent("GetWarnList"), 3);
  std::string first = screen->alarms()[0].id();
  run("scroll 0\nlongpress 0\nalert 0\nwait 1");
  EXPECT_EQ(screen->alarms().size(), 63u);
  run("tap nav.right\nwait 1");
  ASSERT_EQ(screen->alarms().size(), 30u);
  EXPECT_NE(screen->alarms()[0].id(), first);
  run("back\nwait 1");

  // A device without alarms.
  prefs::writeInteger(keys::kSelectedDevice, 104);
  run("tap uiButton_Message\nwait 1");
  EXPECT_EQ(toastText(), "No results.");
  run("back\nwait 4");

  // The account's list on the Message tab.
  run("tab 3\nwait 1");
  auto* tabList = tabScreen<MessageViewController>(3);
  ASSERT_NE(tabList, nullptr);
  EXPECT_EQ(tabList->alarms().size(), 30u);
  EXPECT_GT(tabList->pageCout(), 3);
}

}  // namespace
}  // namespace tracker::test
