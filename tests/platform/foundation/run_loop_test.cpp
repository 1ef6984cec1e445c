/*
 * Drives RunLoop on a ManualClock whose virtual time the loop advances itself. runFor(s) moves
 * time s seconds ahead, firing timers, deferred calls and I/O sources on the way. Work opened with
 * beginInFlight makes the loop busy, and virtual time then waits for the work to end. Time can
 * also move on to timers when the work's predicate reports it held by its peer, or once its
 * time-out has passed in real time. The work ends only through end() or by dropping its last
 * handle.
 */
#include "platform/foundation/run_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

namespace platform {
namespace {

// Each test gets a fresh clock and a loop bound to it, so monotonic() reads the virtual time the
// loop has reached.
struct ManualLoop : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  RunLoop loop{clock};
};

TEST_F(ManualLoop, RepeatingTimerFiresFourTimesInSixtySeconds) {
  std::vector<double> at;
  auto t = loop.schedule(15, true, [&](Timer&) { at.push_back(clock->monotonic()); });
  // With a 15-second period, runFor(60) fires at 15, 30, 45 and 60, so a firing exactly at the end
  // bound counts, and the repeating timer stays valid afterwards.
  loop.runFor(60);
  EXPECT_EQ(at, (std::vector<double>{15, 30, 45, 60}));
  EXPECT_TRUE(t->isValid());
}

TEST_F(ManualLoop, TimerInvalidatedInsideItsCallbackFiresNoMore) {
  int fired = 0;
  loop.schedule(1, true, [&](Timer& self) {
    ++fired;
    // Invalidating from inside its own callback stops the repeat, and the loop then holds no
    // timers.
    self.invalidate();
  });
  loop.runFor(10);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(loop.hasPendingTimers());
}

TEST_F(ManualLoop, OneShotFiresOnceAndReleasesItsCapture) {
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  int fired = 0;
  // Once held is reset, the lambda holds the only reference to the int, so watch shows whether the
  // loop still keeps the callback.
  loop.after(20, [&fired, held]() { ++fired; });
  held.reset();
  // 19.9 seconds falls just short of the 20-second delay; the further 0.1 reaches it, the timer
  // fires once, and the loop lets go of the callback, expiring watch.
  loop.runFor(19.9);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(watch.expired());
  loop.runFor(0.1);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(watch.expired());
}

TEST_F(ManualLoop, InvalidatedTimerNeverFiresAndDeferredCallsRunInOrder) {
  int fired = 0;
  auto t = loop.after(5, [&] { ++fired; });
  // An invalidated one-shot is skipped, the deferred calls run in the order they were deferred,
  // and runFor still advances the clock the full 10 seconds.
  t->invalidate();
  std::string order;
  loop.defer([&] { order += "a"; });
  loop.defer([&] { order += "b"; });
  loop.runFor(10);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(order, "ab");
  EXPECT_DOUBLE_EQ(clock->monotonic(), 10);
}

TEST_F(ManualLoop, RunUntilStopsWhenThePredicateHolds) {
  int fired = 0;
  loop.schedule(2, true, [&](Timer&) { ++fired; });
  // Firing every 2 seconds, the third call lands at 6, where runUntil stops and returns true. The
  // second call returns false once its 1-second limit passes without the predicate holding.
  EXPECT_TRUE(loop.runUntil([&] { return fired == 3; }, 100));
  EXPECT_DOUBLE_EQ(clock->monotonic(), 6);
  EXPECT_FALSE(loop.runUntil([] { return false; }, 1));
}

// Outside work that needs several turns of the loop: a pipe with `turns` bytes in it, read one a
// turn; the work ends with the last byte.
struct SlowWork : IoSource {
  // beginInFlight runs in the initializer, so the loop is busy from construction until the last
  // byte is read, with a 60-second time-out.
  SlowWork(RunLoop& loop, int turns) : loop(loop), item(loop.beginInFlight(60)) {
    if (::pipe(fds) != 0) std::abort();
    for (int i = 0; i < turns; ++i) [[maybe_unused]] auto n = ::write(fds[1], "x", 1);
    left = turns;
    loop.addSource(this);
  }
  ~SlowWork() override {
    loop.removeSource(this);
    ::close(fds[0]);
    ::close(fds[1]);
  }
  void collect(std::vector<pollfd>& out, int&) override {
    // Once every byte has been read no descriptor is offered, and the loop stops polling the pipe.
    if (left > 0) out.push_back(pollfd{fds[0], POLLIN, 0});
  }
  void dispatch(const std::vector<pollfd>& ready) override {
    // Only the first entry is examined, since collect adds at most one descriptor.
    if (ready.empty() || !ready[0].revents) return;
    char byte;
    if (::read(fds[0], &byte, 1) == 1 && --left == 0) item->end();
  }
  RunLoop& loop;
  std::shared_ptr<InFlight> item;
  int fds[2] = {-1, -1};
  int left = 0;
};

TEST_F(ManualLoop, VirtualTimeStandsStillWhileWorkIsInFlight) {
  SlowWork work(loop, 5);
  EXPECT_TRUE(loop.ioBusy());
  int leftWhenTheTimerFired = -1;
  // The timer is due at 0.5, but time may not reach it while the work is open, so when it fires
  // all five bytes have been read.
  loop.after(0.5, [&] { leftWhenTheTimerFired = work.left; });
  loop.runFor(1);
  EXPECT_EQ(leftWhenTheTimerFired, 0) << "the timer fired before the work had ended";
  EXPECT_FALSE(loop.ioBusy());
  EXPECT_DOUBLE_EQ(clock->monotonic(), 1);
}

TEST_F(ManualLoop, WorkItsPeerHoldsLetsTimeMoveToTheTimerThatLetsItGo) {
  bool held = true;
  // The predicate reports the work as held by its peer, which lets virtual time move on to the
  // timer at 25 instead of waiting.
  auto item = loop.beginInFlight(60, [&] { return held; });
  double letGoAt = -1;
  loop.after(25, [&] {
    held = false;
    letGoAt = clock->monotonic();
    // end is deferred to a later turn rather than called inside the timer, and time still reaches
    // the full 30.
    loop.defer([&] { item->end(); });
  });
  loop.runFor(30);
  EXPECT_DOUBLE_EQ(letGoAt, 25);
  EXPECT_FALSE(loop.ioBusy());
  EXPECT_DOUBLE_EQ(clock->monotonic(), 30);
}

TEST_F(ManualLoop, SilentWorkHoldsTimeBackForItsTimeOutInRealTimeAtMost) {
  using namespace std::chrono;
  // Taken before the work begins: its real deadline counts from there.
  auto start = steady_clock::now();
  auto item = loop.beginInFlight(0.2);
  int fired = 0;
  loop.after(1, [&] { ++fired; });
  loop.runFor(2);
  // The loop waited in real time for at least the 0.2-second time-out before letting virtual time
  // pass the timer at 1.
  EXPECT_GE(duration<double>(steady_clock::now() - start).count(), 0.2);
  EXPECT_EQ(fired, 1);
  EXPECT_DOUBLE_EQ(clock->monotonic(), 2);
  EXPECT_TRUE(loop.ioBusy()) << "still open: only its owner ends it";
}

TEST_F(ManualLoop, WorkEndsByEndOrByDroppingItsHandle) {
  auto first = loop.beginInFlight(60);
  auto second = loop.beginInFlight(60);
  EXPECT_TRUE(loop.ioBusy());
  first->end();
  EXPECT_TRUE(loop.ioBusy());
  // Dropping the last handle ends the work just as end() does.
  second.reset();
  EXPECT_FALSE(loop.ioBusy());
}

}  // namespace
}  // namespace platform
