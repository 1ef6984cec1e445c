/*
 * Tests CommandPoll in virtual time: the fixture's ask callback records each command id and, if a
 * reply is scripted for that request, hands it straight back through handleReply; the report
 * callback records the clock time and the outcome. The cases cover when ticks happen, how replies
 * end a poll, how a new start resets the count and timer, silence after stop, starting again from
 * inside a report, and how a running poll keeps its owning screen alive until it stops.
 */
#include "control/command_poll.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/window.h"
#include "support/scoped_foundation.h"
#include "widgets/loading_view.h"

namespace tracker {
namespace {

using namespace platform;
using Outcome = CommandPoll::Outcome;

// A poll of 2.0 s in virtual time whose requests and reports are recorded; `replies` answers
// the n-th request (nullopt: the request failed in transport and nothing is handed over).
struct PollFixture : ::testing::Test {
  // Virtual time: the run loop's runFor moves this clock forward, so times such as 2.0 s come out
  // exact.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  test::ScopedMainClock mainClock{clock};
  ScopedDeviceFacts facts;
  ScopedApplication app;
  std::vector<std::string> asked;  // the command ids asked for, in order
  std::vector<std::pair<double, Outcome>> reports;
  std::vector<std::optional<std::string>> replies;
  std::shared_ptr<CommandPoll> poll;

  PollFixture() {
    // The tests compare the loading view's message with keys such as "commandsendwaitresponse"
    // rather than translated text.
    facts->preferredLanguages = {"keys"};
    // LoadingView is a shared instance, so it is reset here and in the destructor to keep one
    // test's message out of the next.
    LoadingView::reset();
    poll = CommandPoll::make(2.0,
                             {[this](const std::string& id) { ask(id); },
                              [this](Outcome o) { reports.emplace_back(clock->monotonic(), o); }});
  }
  ~PollFixture() override {
    // Pending timers hold callbacks that capture `this`; cancelling them stops one firing after
    // the fixture's members are gone.
    RunLoop::main().cancelAll();
    LoadingView::reset();
  }
  void ask(const std::string& id) {
    asked.push_back(id);
    // Zero-based index of this request. A missing or nullopt entry hands nothing back, which acts
    // as a transport failure.
    const size_t n = asked.size() - 1;
    // The reply is handled inside the tick that sent the request, so an ending outcome is reported
    // at that tick's time.
    if (n < replies.size() && replies[n]) poll->handleReply(*replies[n]);
  }
  void runFor(double seconds) { RunLoop::main().runFor(seconds); }
  std::string busyText() const { return LoadingView::sharedInstance().shownMessage(); }
};

TEST_F(PollFixture, StartShowsTheWaitAndTheFirstTickComesOneIntervalLater) {
  poll->start("77");
  EXPECT_EQ(busyText(), "commandsendwaitresponse");
  EXPECT_TRUE(poll->isRunning());
  EXPECT_EQ(poll->commandId(), "77");
  // 1.99 s is just short of the first interval; the next 0.01 s reaches exactly 2.0 s.
  runFor(1.99);
  EXPECT_TRUE(asked.empty());
  runFor(0.01);
  EXPECT_EQ(asked, std::vector<std::string>{"77"});
  // The count covers requests sent since start, so it is 1 after the first tick.
  EXPECT_EQ(poll->getResponseTimes(), 1);
  runFor(2.0);
  EXPECT_EQ(asked.size(), 2u);
}

struct ReplyCase {
  const char* name;
  std::vector<std::optional<std::string>> replies;  // answers to the 1st, 2nd... request
  Outcome outcome;
  double at;    // virtual time of the report
  size_t asks;  // "GetResponse" requests sent by then
};

TEST_F(PollFixture, RepliesEndThePollAsTheyShould) {
  const std::string waiting = R"({"state":0,"isResponse":0})";
  const std::string answered = R"({"state":"0","isResponse":"1"})";
  // Ticks fall at 2, 4, 6… s. In these cases an unanswered reply ends the poll as TimedOut only
  // once at least three requests have gone out. With ignored or failed replies before it, that is
  // the first unanswered reply after the third request, at 6 s or 10 s. With no reply at all,
  // requests go out at 2…20 s and the eleventh tick at 22 s reports TickBound without sending.
  const std::vector<ReplyCase> cases = {
      {"the third unanswered reply gives up", {waiting, waiting, waiting}, Outcome::TimedOut, 6, 3},
      {"an answer at once", {answered}, Outcome::Answered, 2, 1},
      {"an answer at the second reply", {waiting, answered}, Outcome::Answered, 4, 2},
      {"an answer at the third reply beats the reply bound",
       {waiting, waiting, answered},
       Outcome::Answered,
       6,
       3},
      {"state 2002 is an error", {R"({"state":2002})"}, Outcome::Failed, 2, 1},
      {"state 1 is an error", {waiting, R"({"state":1,"isResponse":1})"}, Outcome::Failed, 4, 2},
      {"a missing state is an error", {R"({"isResponse":1})"}, Outcome::Failed, 2, 1},
      {"empty, non-JSON and non-object replies are ignored",
       {"", "not json", "[1,2]", "null", waiting},
       Outcome::TimedOut,
       10,
       5},
      {"failed requests count towards the bound",
       {std::nullopt, std::nullopt, waiting},
       Outcome::TimedOut,
       6,
       3},
      {"no reply at all: ten requests, then the eleventh tick gives up",
       {},
       Outcome::TickBound,
       22,
       10},
  };
  // One poll is reused for every case, and each start resets its state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    reports.clear();
    replies = c.replies;
    // The virtual clock keeps running across cases, so report times are measured from this case's
    // start.
    const double t0 = clock->monotonic();
    poll->start("5");
    // 30 s is longer than the slowest case, which reports at 22 s.
    runFor(30);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, c.outcome);
    EXPECT_DOUBLE_EQ(reports[0].first - t0, c.at);
    EXPECT_EQ(asked.size(), c.asks);
    EXPECT_FALSE(poll->isRunning());
    EXPECT_EQ(busyText(), "");
  }
}

TEST_F(PollFixture, OutcomesHaveTheirMessageKeys) {
  EXPECT_EQ(messageKey(Outcome::Failed), "getdataerror");
  EXPECT_EQ(messageKey(Outcome::Answered), "commandsendsuccess");
  EXPECT_EQ(messageKey(Outcome::TimedOut), "commandsendtimeout");
  EXPECT_EQ(messageKey(Outcome::TickBound), "commandsendtimeout");
}

// Ticks at 2 and 4 s; the restart at 5.0 s moves the next ticks to 7, 9 and 11 s. The third
// request of "second" is answered as still waiting, so the report comes at 11.0 s.
TEST_F(PollFixture, ASecondCommandRestartsTheCountAndTheTimer) {
  const std::string waiting = R"({"state":0,"isResponse":0})";
  replies = {waiting, waiting, waiting, waiting, waiting};
  poll->start("first");
  runFor(5.0);  // two requests, two replies ignored
  EXPECT_EQ(poll->getResponseTimes(), 2);
  poll->start("second");
  EXPECT_EQ(poll->getResponseTimes(), 0);
  runFor(1.9);  // the old timer would have ticked at 6.0 s; the new one ticks at 7.0 s
  EXPECT_EQ(asked.size(), 2u);
  runFor(2.1);  // two requests of the new command: without the restart this would be the 4th
  EXPECT_EQ(asked, (std::vector<std::string>{"first", "first", "second", "second"}));
  EXPECT_TRUE(reports.empty());
  runFor(2.0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], std::make_pair(11.0, Outcome::TimedOut));
}

// The reply carries no command id, so whatever arrives after a restart is judged by the poll now
// running.
TEST_F(PollFixture, ALateReplyOfAnEarlierCommandIsJudgedByTheNewPoll) {
  poll->start("first");
  runFor(2.0);
  poll->start("second");
  poll->handleReply(R"({"state":0,"isResponse":1})");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].second, Outcome::Answered);
}

// The tick at 2.0 s sent the only request. After stop, neither replies nor further time produce a
// report or a request.
TEST_F(PollFixture, NothingIsReportedOnceThePollHasStopped) {
  poll->start("5");
  runFor(2.0);
  poll->stop();
  EXPECT_EQ(busyText(), "");
  poll->handleReply(R"({"state":0,"isResponse":1})");
  poll->handleReply(R"({"state":2002})");
  runFor(30);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(PollFixture, AReportMayStartTheNextPoll) {
  replies = {R"({"state":0,"isResponse":1})"};
  std::shared_ptr<CommandPoll> chained;
  // This ask callback only records ids and never feeds replies back, so the test delivers the
  // reply by hand.
  chained = CommandPoll::make(2.0, {[this](const std::string& id) { asked.push_back(id); },
                                    [&](Outcome o) {
                                      reports.emplace_back(clock->monotonic(), o);
                                      if (reports.size() == 1) chained->start("again");
                                    }});
  chained->start("once");
  runFor(2.0);
  // The report callback restarts the poll while the reply is still being handled. The checks below
  // show that the finishing steps leave the new run and its busy message in place.
  chained->handleReply(R"({"state":0,"isResponse":1})");
  EXPECT_TRUE(chained->isRunning());
  EXPECT_EQ(busyText(), "commandsendwaitresponse");
  // The restarted poll's first tick, 2 s later, asks for "again".
  runFor(2.0);
  EXPECT_EQ(asked, (std::vector<std::string>{"once", "again"}));
}

// The screen that owns a poll may go (popped, dismissed) while it runs: the poll and the screen
// stay until the poll stops, then both are let go.
TEST_F(PollFixture, ARunningPollKeepsItsScreenUntilItStops) {
  struct Screen {
    std::shared_ptr<CommandPoll> poll;
    std::vector<Outcome> shown;
  };
  auto screen = std::make_shared<Screen>();
  std::weak_ptr<Screen> weakScreen = screen;
  // The report callback captures a raw pointer, not a shared one, so the poll's callbacks hold no
  // owning reference back to the screen.
  Screen* raw = screen.get();
  int asks = 0;
  screen->poll = CommandPoll::make(
      2.0, {[&](const std::string&) { ++asks; }, [raw](Outcome o) { raw->shown.push_back(o); }});
  std::weak_ptr<CommandPoll> weakPoll = screen->poll;
  // Passing the screen as owner keeps it alive while the poll runs, even after the caller's last
  // reference is dropped on the next line.
  screen->poll->start("9", screen);
  screen.reset();
  ASSERT_FALSE(weakScreen.expired());
  runFor(4.0);
  EXPECT_EQ(asks, 2);
  auto alive = weakScreen.lock();
  ASSERT_TRUE(alive);
  // The answer ends the poll, which lets go of the screen. Dropping `alive` then frees the screen
  // and, with it, the poll it held.
  alive->poll->handleReply(R"({"state":0,"isResponse":1})");
  EXPECT_EQ(alive->shown, std::vector<Outcome>{Outcome::Answered});
  alive.reset();
  EXPECT_TRUE(weakScreen.expired());
  EXPECT_TRUE(weakPoll.expired());
}

TEST_F(PollFixture, AScreenThatIsGoneWithNoPollRunningIsFreed) {
  struct Screen {
    std::shared_ptr<CommandPoll> poll;
  };
  auto screen = std::make_shared<Screen>();
  std::weak_ptr<Screen> weakScreen = screen;
  // Empty callbacks: the poll has to run to its tick bound without anything to call.
  screen->poll = CommandPoll::make(2.0, {});
  std::weak_ptr<CommandPoll> weakPoll = screen->poll;
  screen->poll->start("9", screen);
  // With no replies, the eleventh tick at 22 s ends the run.
  runFor(30);  // the tick bound ends it
  EXPECT_FALSE(screen->poll->isRunning());
  // The poll is already stopped, so it holds no reference to the screen, and this last reset frees
  // both.
  screen.reset();
  EXPECT_TRUE(weakScreen.expired());
  EXPECT_TRUE(weakPoll.expired());
}

}  // namespace
}  // namespace tracker
