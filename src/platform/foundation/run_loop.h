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
};

// One piece of outside work the loop's thread has started and waits for, a transfer on the wire
// typically: made by RunLoop::beginInFlight(), over when end() is called or the last handle goes.
class InFlight {
 public:
  void end() { ended_ = true; }
  bool ended() const { return ended_; }

 private:
  friend class RunLoop;
  bool ended_ = false;
  double realDeadline_ = 0;
  std::function<bool()> heldByPeer_;
};

// The one main-thread loop: timers in deadline order, deferred calls and I/O readiness.
//
// With a manual clock, time moves only inside runFor() and runUntil(), and only when
// nothing is in flight: before each move the loop serves deferred calls and I/O, waiting in real
// time without any idle limit, until every InFlight has ended or stopped counting. So a reply
// lands at the virtual time its request was sent, however slow the machine. An InFlight stops
// counting, while still open, in two cases:
//  - its peer holds it on purpose (its heldByPeer() says so): a test's peer that answers when a
//    timer of this loop lets it go, or never. Time then moves to the next timer, which may be the
//    owner's own time-out.
//  - it has been open for its whole time-out in real time (a peer that never answers and says
//    nothing). In a real-time run it would have failed by then too, so the virtual run moves on to
//    the same end: its owner's time-out timer fails it at its virtual deadline.
// The real wait is therefore bounded by the longest time-out of what is in flight. With the
// system clock, InFlight changes nothing: time passes while the loop waits.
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

  // Registers outside work that keeps virtual time still until the handle ends (or is dropped).
  // `timeout` is the owner's time-out in seconds: its real-time bound. `heldByPeer`, where given,
  // is asked on this thread whether the far end holds the work on purpose.
  [[nodiscard]] std::shared_ptr<InFlight> beginInFlight(double timeout,
                                                        std::function<bool()> heldByPeer = {});
  // True while some InFlight has not ended.
  bool ioBusy() const;

  // Runs for `seconds` of clock time (virtual or real).
  void runFor(double seconds);
  // Runs until pred() holds or `seconds` pass; returns pred().
  bool runUntil(const std::function<bool()>& pred, double seconds);
  // Serves deferred calls and ready I/O once, waiting at most maxWaitMs real milliseconds.
  void pump(int maxWaitMs = 0);
  // Runs the calls deferred so far, then once those they defer; serves no I/O and moves no time,
  // so with a manual clock replies come in only when the clock is asked to move.
  void runDeferredCalls();
  // Serves deferred calls and I/O, without moving the clock, until no deferred call is left and
  // nothing in flight keeps virtual time still (see above).
  void settle();
  bool hasPendingTimers() const;
  // Invalidates every timer and drops every deferred call (the end of a session).
  void cancelAll();

 private:
  void runDeferred();
  void fireDueTimers(double upTo);
  std::shared_ptr<Timer> nextTimer(double upTo) const;
  void fire(const std::shared_ptr<Timer>& timer);
  int pollOnce(int timeoutMs);
  // Real milliseconds to wait for what keeps virtual time still; -1 when nothing does.
  int inFlightWaitMs();
  void dropInvalid();

  std::shared_ptr<Clock> clock_;
  std::vector<std::shared_ptr<Timer>> timers_;
  std::deque<std::function<void()>> deferred_;
  std::vector<IoSource*> sources_;
  std::vector<std::weak_ptr<InFlight>> inFlight_;
  unsigned long long nextOrder_ = 0;
};

}  // namespace platform
