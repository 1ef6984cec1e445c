// The command history: paging, the records' lines, the quick commands by capability flags, and
// the command poll every 5 s with its toasts, against a scripted platform.

#include <string>

#include "control/command_screens_fixture.h"
#include "control/setting_record_view_controller.h"

namespace tracker::test {
namespace {

// A page reply: `count` records named "cmd N" from `first` on, of `size` records in all.
std::string page(int first, int count, int size) {
  std::string arr;
  for (int i = first; i < first + count; ++i) {
    if (!arr.empty()) arr += ",";
    arr += R"({"commandName":"cmd )" + std::to_string(i) +
           R"(","sendDate":"2026-12-14 08:00","isResponse":0,"isSend":1})";
  }
  return soapReply("GetCommandList", R"({"state":0,"resSize":)" + std::to_string(size) +
                                         R"(,"commandArr":[)" + arr + "]}");
}

std::string pageParameters(int pageNo) {
  return "<SN></SN><DeviceID>101</DeviceID><PageNo>" + std::to_string(pageNo) +
         "</PageNo><PageCount>30</PageCount><TimeZones>8</TimeZones><Language>en</Language>";
}

class CommandHistoryTest : public CommandScreenTest {
 protected:
  void openWith(const std::vector<std::string>& replies, const std::string& flags = "1-1-1-1-0") {
    open("SettingRecordViewController", flags, replies);
  }
  SettingRecordViewController* record() { return screen<SettingRecordViewController>(); }
};

TEST_F(CommandHistoryTest, QuickCommandsFollowTheCapabilityFlags) {
  struct Case {
    const char* flags;
    bool oilOff, oilOn, arm, disarm;
  };
  const Case cases[] = {
      {"0-1-1-0", false, true, true, false},
      {"1-0-0-1-0", true, false, false, true},
      {"1-1-1", false, false, false, false},  // fewer than four fields offer nothing
      {"", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    openWith({page(1, 1, 1)}, c.flags);
    auto* s = record();
    ASSERT_NE(s, nullptr) << h().dump();
    EXPECT_EQ(s->uiButton_OilOff()->isEnabled(), c.oilOff);
    EXPECT_EQ(s->uiButton_OilOn()->isEnabled(), c.oilOn);
    EXPECT_EQ(s->uiButton_ARM()->isEnabled(), c.arm);
    EXPECT_EQ(s->uiButton_DisARM()->isEnabled(), c.disarm);
  }
}

TEST_F(CommandHistoryTest, PagesAreAskedAsTheLastRowShowsAndNoFurther) {
  // 61 records make three pages.
  openWith({page(1, 30, 61)});
  auto* s = record();
  ASSERT_NE(s, nullptr) << h().dump();
  EXPECT_EQ(s->list().size(), 30u);
  EXPECT_EQ(s->pageCout(), 3);
  EXPECT_EQ(peer_.sentParameters("GetCommandList"), std::vector<std::string>{pageParameters(1)});

  peer_.answer(page(31, 30, 61));
  run("scroll uiTableView 29\nwait 0.5");
  peer_.answer(page(61, 1, 61));
  run("scroll uiTableView 59\nwait 0.5");
  ASSERT_EQ(s->list().size(), 61u);
  EXPECT_EQ(s->list().back().commandName(), "cmd 61");
  // The last row of the last page asks nothing more, however often it shows.
  run("scroll uiTableView 60\nscroll uiTableView 0\nscroll uiTableView 60\nwait 0.5");
  EXPECT_EQ(peer_.sentParameters("GetCommandList"),
            (std::vector<std::string>{pageParameters(1), pageParameters(2), pageParameters(3)}));
}

TEST_F(CommandHistoryTest, ReappearingShowsTheFirstPageOnce) {
  openWith({page(1, 30, 61)});
  auto* s = record();
  ASSERT_NE(s, nullptr);
  peer_.answer(page(1, 30, 61));
  s->viewWillAppear(false);
  run("wait 0.5");
  EXPECT_EQ(s->list().size(), 30u);
  EXPECT_EQ(s->pageIndex(), 1);
  // The refresh button does the same.
  peer_.answer(page(1, 30, 61));
  run("tap nav.right\nwait 0.5");
  EXPECT_EQ(s->list().size(), 30u);
  EXPECT_EQ(peer_.sentParameters("GetCommandList"),
            (std::vector<std::string>(3, pageParameters(1))));

  // A load started again while a page is still on its way: only the later load is shown.
  const size_t sentBefore = peer_.requests().size();
  peer_.answerWhenReleased(page(1, 30, 61));
  s->doRefresh(nullptr);
  run("wait 0.1");
  ASSERT_TRUE(peer_.waitForRequests(sentBefore + 1));
  peer_.answer(page(1, 30, 61));
  s->doRefresh(nullptr);
  run("wait 0.1");
  ASSERT_TRUE(peer_.waitForRequests(sentBefore + 2));
  peer_.release();
  run("wait 1");
  EXPECT_EQ(s->list().size(), 30u);
}

TEST_F(CommandHistoryTest, ARecordsLinesFollowItsValues) {
  openWith({soapReply("GetCommandList", R"({"state":0,"resSize":3,"commandArr":[
      {"commandName":"DY","sendDate":"08:00","responseDate":"08:01","isResponse":1,"isSend":0,
       "responseText":"ok"},
      {"commandName":null,"sendDate":"09:00","responseDate":"","isResponse":"0","isSend":"1"},
      7,"x",null,[{"commandName":"inner"}],
      {"sendDate":"10:00","isResponse":0,"isSend":0}]})")});
  ASSERT_NE(record(), nullptr);
  // Elements that are not objects are no records: they are dropped, not shown as blank rows.
  EXPECT_EQ(record()->list().size(), 3u);
  const std::string dump = h().dump();
  const std::string sent = text("sendtime"), answered = text("responsetime");
  // An answer counts before the platform's pass-on flag.
  EXPECT_NE(dump.find(sent + ":08:00"), std::string::npos) << dump;
  EXPECT_NE(dump.find(answered + ":08:01"), std::string::npos) << dump;
  EXPECT_NE(dump.find(text("commandsendsuccess")), std::string::npos) << dump;
  EXPECT_NE(dump.find(text("commandsending")), std::string::npos) << dump;
  EXPECT_NE(dump.find(text("commandwaitsend")), std::string::npos) << dump;
  // An empty or missing answer time leaves its line empty; a null name shows nothing.
  EXPECT_EQ(dump.find(answered + ":\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("<null>"), std::string::npos) << dump;
}

TEST_F(CommandHistoryTest, APageErrorKeepsTheListAndSaysWhy) {
  struct Case {
    const char* reply;
    const char* toastKey;
  };
  const Case cases[] = {{R"({"state":2002})", "no_result"}, {R"({"state":1})", "getdataerror"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    openWith({page(1, 2, 2)});
    auto* s = record();
    ASSERT_NE(s, nullptr);
    peer_.answer(soapReply("GetCommandList", c.reply));
    // A further page request fails; the rows already shown stay.
    s->loadData();
    run("wait 0.5");
    EXPECT_EQ(s->list().size(), 2u);
    EXPECT_EQ(toastText(), text(c.toastKey));
  }
  // A transport failure says so too.
  openWith({""});
  EXPECT_EQ(toastText(), text("waring_internet_error"));
}

TEST_F(CommandHistoryTest, AQuickCommandIsConfirmedSentAndPolledUntilTheAnswerReloads) {
  openWith({page(1, 2, 2)});
  ASSERT_NE(record(), nullptr);
  // "cancel" sends nothing.
  run("tap uiButton_OilOn\nalert 1\nwait 0.5");
  EXPECT_EQ(peer_.requestsOf("SendCommandByAPP"), 0);

  // -6 is a command id on this screen: the poll asks for it every 5 s; the tracker answers at
  // the second reply, which toasts and reloads the list from page 1.
  peer_.answer(soapReply("SendCommandByAPP", "-6"));
  peer_.answer(soapReply("GetResponse", R"({"state":0,"isResponse":0})"));
  peer_.answer(soapReply("GetResponse", R"({"state":0,"isResponse":1})"));
  peer_.answer(page(1, 2, 2));
  run("tap uiButton_OilOn\nalert 0\nwait 0.5");
  EXPECT_EQ(peer_.sentParameters("SendCommandByAPP"),
            std::vector<std::string>{commandParameters("HFY", "")});
  run("wait 4");
  EXPECT_EQ(peer_.requestsOf("GetResponse"), 0);
  run("wait 1\nwait 0.5");
  EXPECT_EQ(toastText(), "");
  run("wait 5");
  EXPECT_EQ(peer_.sentParameters("GetResponse"),
            (std::vector<std::string>(2, "<CommandID>-6</CommandID><TimeZones>8</TimeZones>")));
  EXPECT_EQ(toastText(), text("commandsendsuccess"));
  EXPECT_EQ(peer_.sentParameters("GetCommandList"),
            (std::vector<std::string>(2, pageParameters(1))));
  EXPECT_EQ(record()->list().size(), 2u);
  EXPECT_FALSE(record()->poll()->isRunning());
}

TEST_F(CommandHistoryTest, RefusedQuickCommandsToastAndStartNoPoll) {
  struct Case {
    const char* reply;
    const char* key;
    const char* button;
    const char* type;
  };
  const Case cases[] = {
      {"-5", "commandsave", "uiButton_OilOff", "DY"},
      {"-4", "command_invalid", "uiButton_ARM", "SF"},
      {"-3", "command_send_failed", "uiButton_DisARM", "CF"},
      {"-2", "device_offline", "uiButton_OilOn", "HFY"},
      {"-1", "device_notexist", "uiButton_OilOn", "HFY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    openWith({page(1, 1, 1)}, "1-1-1-1");
    const int before = peer_.requestsOf("SendCommandByAPP");
    peer_.answer(soapReply("SendCommandByAPP", c.reply));
    run(std::string("tap ") + c.button + "\nalert 0\nwait 0.5");
    EXPECT_EQ(peer_.sentParameters("SendCommandByAPP").at(static_cast<size_t>(before)),
              commandParameters(c.type, ""));
    EXPECT_EQ(toastText(), text(c.key));
    EXPECT_FALSE(record()->poll()->isRunning());
  }
}

TEST_F(CommandHistoryTest, UnansweredPollsEndWithTheTimeoutToast) {
  openWith({page(1, 1, 1)});
  peer_.answer(soapReply("SendCommandByAPP", "77"));
  for (int i = 0; i < 3; ++i)
    peer_.answer(soapReply("GetResponse", R"({"state":0,"isResponse":0})"));
  run("tap uiButton_OilOn\nalert 0\nwait 0.5\nwait 10");
  EXPECT_TRUE(record()->poll()->isRunning());
  run("wait 5");
  EXPECT_EQ(peer_.requestsOf("GetResponse"), 3);
  EXPECT_EQ(toastText(), text("commandsendtimeout"));
  EXPECT_FALSE(record()->poll()->isRunning());
  // A state other than 0 ends it at once.
  peer_.answer(soapReply("SendCommandByAPP", "78"));
  peer_.answer(soapReply("GetResponse", R"({"state":2002})"));
  run("tap uiButton_OilOn\nalert 0\nwait 5.5");
  EXPECT_EQ(toastText(), text("getdataerror"));
  EXPECT_FALSE(record()->poll()->isRunning());
}

}  // namespace
}  // namespace tracker::test
