#include "platform/foundation/run_loop.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct ManualLoop : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  RunLoop loop{clock};
};

TEST_F(ManualLoop, RepeatingTimerFiresFourTimesInSixtySeconds) {
  std::vector<double> at;
  auto t = loop.schedule(15, true, [&](Timer&) { at.push_back(clock->monotonic()); });
  loop.runFor(60);
  EXPECT_EQ(at, (std::vector<double>{15, 30, 45, 60}));
  EXPECT_TRUE(t->isValid());
}

TEST_F(ManualLoop, TimerInvalidatedInsideItsCallbackFiresNoMore) {
  int fired = 0;
  loop.schedule(1, true, [&](Timer& self) {
    ++fired;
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
  loop.after(20, [&fired, held]() { ++fired; });
  held.reset();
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
  EXPECT_TRUE(loop.runUntil([&] { return fired == 3; }, 100));
  EXPECT_DOUBLE_EQ(clock->monotonic(), 6);
  EXPECT_FALSE(loop.runUntil([] { return false; }, 1));
}

}  // namespace
}  // namespace platform
