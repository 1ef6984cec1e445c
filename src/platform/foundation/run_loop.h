#pragma once

#include <poll.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/clock.h"

namespace platform {

class RunLoop;

// A one-shot or repeating timer owned by the run loop while it is valid. The loop keeps the
// callback (and whatever it captures) alive until the timer fires for the last time or is
// invalidated; invalidate() is safe from inside the timer's own callback.
class Timer {
 public:
  void invalidate();
  bool isValid() const { return valid_; }
  double interval() const { return interval_; }
  bool repeats() const { return repeats_; }
  // Monotonic clock time of the next firing.
  double fireTime() const { return fireTime_; }

 private:
  friend class RunLoop;
  double interval_ = 0;
  bool repeats_ = false;
  double fireTime_ = 0;
  bool valid_ = true;
  bool firing_ = false;
  unsigned long long order_ = 0;
  std::function<void(Timer&)> fire_;
};

// Something the loop waits on: file descriptors polled for readiness.
class IoSource {
 public:
  virtual ~IoSource() = default;
  // Appends the descriptors to wait on; may lower timeoutMs (real milliseconds, -1 = no limit).
  virtual void collect(std::vector<pollfd>& fds, int& timeoutMs) = 0;
  // Handles readiness; `fds` holds only this source's descriptors with revents set. Also called
  // after a poll that timed out, with every revents 0.
  virtual void dispatch(const std::vector<pollfd>& fds) = 0;
  // True while work is in flight (an unfinished transfer).
  virtual bool busy() const = 0;
};

// The one main-thread loop: timers in deadline order, deferred calls and I/O readiness.
// With a manual clock, time moves only inside runFor()/runUntil(); network I/O is still served
// for real: before virtual time moves on, busy sources are served until they finish or stay
// idle for settleIdleMs of real time.
class RunLoop {
 public:
  explicit RunLoop(std::shared_ptr<Clock> clock = std::make_shared<SystemClock>());
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The process-wide main loop, made on first use with the system clock.
  static RunLoop& main();

  Clock& clock() const { return *clock_; }
  const std::shared_ptr<Clock>& clockPtr() const { return clock_; }
  void setClock(std::shared_ptr<Clock> clock);
  // Monotonic time now.
  double now() const { return clock_->monotonic(); }

  // A timer that first fires `interval` seconds from now; a repeating one then every interval.
  std::shared_ptr<Timer> schedule(double interval, bool repeats, std::function<void(Timer&)> fire);
  std::shared_ptr<Timer> after(double seconds, std::function<void()> fire);
  // Runs `call` on the loop at its next turn, in the order given.
  void defer(std::function<void()> call);

  // Sources are not owned; a source removes itself before it is destroyed.
  void addSource(IoSource* source);
  void removeSource(IoSource* source);

  // Runs for `seconds` of clock time (virtual or real).
  void runFor(double seconds);
  // Runs until pred() holds or `seconds` pass; returns pred().
  bool runUntil(const std::function<bool()>& pred, double seconds);
  // Runs until stop() (or, with a manual clock, until nothing is left to do).
  void run();
  void stop() { stopped_ = true; }
  // Serves deferred calls and ready I/O once, waiting at most maxWaitMs real milliseconds.
  void pump(int maxWaitMs = 0);
  // Serves I/O until no source is busy or none has had an event for settleIdleMs; no clock move.
  void settle();
  void setSettleIdleMs(int ms) { settleIdleMs_ = ms; }
  int settleIdleMs() const { return settleIdleMs_; }
  // Long enough for a loaded machine to answer on loopback; tests of a peer that holds its reply
  // on purpose set a shorter one.
  static constexpr int kDefaultSettleIdleMs = 10000;
  bool hasPendingTimers() const;
  // True while a source has work in flight.
  bool ioBusy() const { return anyBusy(); }
  // Invalidates every timer and drops every deferred call (the end of a session).
  void cancelAll();

 private:
  void runDeferred();
  void fireDueTimers(double upTo);
  std::shared_ptr<Timer> nextTimer(double upTo) const;
  void fire(const std::shared_ptr<Timer>& timer);
  int pollOnce(int timeoutMs);
  bool anyBusy() const;
  void dropInvalid();

  std::shared_ptr<Clock> clock_;
  std::vector<std::shared_ptr<Timer>> timers_;
  std::deque<std::function<void()>> deferred_;
  std::vector<IoSource*> sources_;
  unsigned long long nextOrder_ = 0;
  bool stopped_ = false;
  int settleIdleMs_ = kDefaultSettleIdleMs;
};

}  // namespace platform
