/*
 * Runs the main thread's single loop: timers fired in fire-time order and then creation order, a
 * queue of deferred calls, and I/O sources polled with poll(). runFor() and runUntil() drive it.
 * With a manual clock, they first settle(), serving deferred calls and I/O until no InFlight holds
 * time still, then jump the clock to the next timer. With a real clock, they alternate between
 * firing due timers and polling for as long as the next timer allows. Deferred calls run after
 * each fired timer and around each poll. Invalidated timers are dropped at the end of each firing
 * pass.
 */
#include "platform/foundation/run_loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

namespace {
// Steady-clock seconds, so InFlight deadlines count real time even when the loop clock is manual.
double realNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Timer::invalidate() {
  if (!valid_) return;
  valid_ = false;
  // While the callback runs, fire() holds its own copy and clears fire_ once it returns.
  if (!firing_) {
    // Release the callback (and what it captures) now; the loop drops the timer later.
    auto released = std::move(fire_);
    fire_ = nullptr;
  }
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

RunLoop::~RunLoop() {
  // Handles held elsewhere then report isValid() false, and their callbacks are released.
  for (auto& t : timers_) t->invalidate();
}

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
  // Keep pending timers at the same distance from "now" on the new clock.
  double oldNow = now();
  double newNow = clock->monotonic();
  // Example: a timer due at 105 on an old clock reading 100 is due at 55 on a new clock reading
  // 50.
  for (auto& t : timers_) t->fireTime_ = t->fireTime_ - oldNow + newNow;
  clock_ = std::move(clock);
}

std::shared_ptr<Timer> RunLoop::schedule(double interval, bool repeats,
                                         std::function<void(Timer&)> fire) {
  auto timer = std::make_shared<Timer>();
  // Negative intervals count as 0. A repeating timer needs a positive interval; with 0 it fires
  // once.
  timer->interval_ = interval < 0 ? 0 : interval;
  timer->repeats_ = repeats && interval > 0;
  timer->fireTime_ = now() + timer->interval_;
  // order_ breaks ties between equal fire times: the one scheduled first fires first.
  timer->order_ = nextOrder_++;
  timer->fire_ = std::move(fire);
  timers_.push_back(timer);
  return timer;
}

std::shared_ptr<Timer> RunLoop::after(double seconds, std::function<void()> fire) {
  return schedule(seconds, false, [f = std::move(fire)](Timer&) { f(); });
}

void RunLoop::defer(std::function<void()> call) {
  deferred_.push_back(std::move(call));
}

void RunLoop::addSource(IoSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void RunLoop::removeSource(IoSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

std::shared_ptr<InFlight> RunLoop::beginInFlight(double timeout, std::function<bool()> heldByPeer) {
  auto item = std::make_shared<InFlight>();
  // A real-time deadline whatever the loop clock is; a negative timeout counts as 0.
  item->realDeadline_ = realNow() + std::max(0.0, timeout);
  item->heldByPeer_ = std::move(heldByPeer);
  // Only a weak reference is kept, so dropping every handle ends the work just as end() does.
  inFlight_.push_back(item);
  return item;
}

bool RunLoop::ioBusy() const {
  return std::any_of(inFlight_.begin(), inFlight_.end(), [](const std::weak_ptr<InFlight>& w) {
    auto item = w.lock();
    return item && !item->ended_;
  });
}

int RunLoop::inFlightWaitMs() {
  // Forget ended or dropped work first, so the list does not grow without bound.
  inFlight_.erase(std::remove_if(inFlight_.begin(), inFlight_.end(),
                                 [](const std::weak_ptr<InFlight>& w) {
                                   auto item = w.lock();
                                   return !item || item->ended_;
                                 }),
                  inFlight_.end());
  double now = realNow();
  double wait = -1;
  for (const auto& w : inFlight_) {
    auto item = w.lock();
    // Past its real deadline, an item no longer holds time still.
    if (!item || item->ended_ || now >= item->realDeadline_) continue;
    // Work held by its peer does not count either.
    if (item->heldByPeer_ && item->heldByPeer_()) continue;
    double left = item->realDeadline_ - now;
    if (wait < 0 || left < wait) wait = left;
  }
  // The shortest time left is rounded up to whole milliseconds, at least 1: 0.0123 s gives 13.
  return wait < 0 ? -1 : std::max(1, static_cast<int>(std::ceil(wait * 1000.0)));
}

void RunLoop::runDeferred() {
  // Calls deferred while running wait for the next turn, so a self-deferring call cannot spin.
  size_t n = deferred_.size();
  // `n` is fixed up front, so calls deferred by these wait for the next run. The empty check
  // covers a call that emptied the queue, such as cancelAll().
  for (size_t i = 0; i < n && !deferred_.empty(); ++i) {
    // Popped before it runs, so a call that defers or cancels sees the queue without itself.
    auto call = std::move(deferred_.front());
    deferred_.pop_front();
    if (call) call();
  }
}

void RunLoop::dropInvalid() {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [](const std::shared_ptr<Timer>& t) { return !t->valid_; }),
                timers_.end());
}

std::shared_ptr<Timer> RunLoop::nextTimer(double upTo) const {
  std::shared_ptr<Timer> best;
  for (const auto& t : timers_) {
    // Only valid timers due by upTo count; on a tie, the lower order_ wins, matching
    // fireDueTimers' sort.
    if (!t->valid_ || t->fireTime_ > upTo) continue;
    if (!best || t->fireTime_ < best->fireTime_ ||
        (t->fireTime_ == best->fireTime_ && t->order_ < best->order_))
      best = t;
  }
  return best;
}

bool RunLoop::hasPendingTimers() const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [](const std::shared_ptr<Timer>& t) { return t->valid_; });
}

void RunLoop::cancelAll() {
  // Emptied first, then invalidated, so handles held outside report isValid() false. A callback
  // still running keeps its closure until fire() clears it.
  auto timers = std::move(timers_);
  timers_.clear();
  for (auto& t : timers) t->invalidate();
  deferred_.clear();
}

void RunLoop::fire(const std::shared_ptr<Timer>& timer) {
  if (timer->repeats_) {
    // Example: interval 1, due at 10, loop now 13.5. The next time is 11, which is 2.5 behind;
    // ceil(2.5) adds 3, giving 14. One firing covers the missed ones.
    timer->fireTime_ += timer->interval_;
    // A loop that fell far behind skips the missed firings rather than bursting.
    if (timer->fireTime_ <= now()) {
      double behind = now() - timer->fireTime_;
      // The 1e-9 pushes an exact multiple past now: 2 behind gives 3 intervals, not 2.
      timer->fireTime_ += std::ceil(behind / timer->interval_ + 1e-9) * timer->interval_;
      // Guards against floating-point rounding leaving the time at or before now.
      if (timer->fireTime_ <= now()) timer->fireTime_ += timer->interval_;
    }
  } else {
    // A one-shot is invalid before its callback runs, so its own invalidate() is a no-op.
    timer->valid_ = false;
  }
  // firing_ tells invalidate() to leave fire_ alone while the copy below runs.
  timer->firing_ = true;
  auto fn = timer->fire_;  // a copy: the callback may invalidate or replace its own timer
  if (fn) fn(*timer);
  timer->firing_ = false;
  // Release the closure once the timer can never fire again.
  if (!timer->valid_) timer->fire_ = nullptr;
}

void RunLoop::fireDueTimers(double upTo) {
  // Each timer fires at most once per pass, so a zero-interval timer cannot spin the loop.
  std::vector<std::shared_ptr<Timer>> due;
  // The due set is fixed before any callback runs, so timers scheduled by callbacks wait for the
  // next pass.
  for (const auto& t : timers_)
    if (t->valid_ && t->fireTime_ <= upTo) due.push_back(t);
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a->fireTime_ != b->fireTime_ ? a->fireTime_ < b->fireTime_ : a->order_ < b->order_;
  });
  for (const auto& t : due) {
    // Checked again: an earlier callback in this pass may have invalidated this timer.
    if (t->valid_) fire(t);
    // What each timer defers runs before the next timer fires.
    runDeferred();
  }
  dropInvalid();
}

int RunLoop::pollOnce(int timeoutMs) {
  std::vector<pollfd> fds;
  std::vector<std::pair<IoSource*, std::pair<size_t, size_t>>> ranges;
  auto sources = sources_;  // a dispatch may add or remove sources
  for (IoSource* s : sources) {
    size_t begin = fds.size();
    // A source may lower timeoutMs; the range records which descriptors it appended.
    s->collect(fds, timeoutMs);
    ranges.push_back({s, {begin, fds.size()}});
  }
  int n = 0;
  // With no descriptors, sleep in real time instead; -1 and 0 return at once.
  if (fds.empty()) {
    if (timeoutMs > 0) {
      timespec ts{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
      nanosleep(&ts, nullptr);
    }
  } else {
    n = ::poll(fds.data(), fds.size(), timeoutMs);
    // A poll error counts as nothing ready; sources are still dispatched.
    if (n < 0) n = 0;
  }
  for (auto& [source, range] : ranges) {
    // Skip a source that an earlier dispatch in this pass removed, since it may be destroyed.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) continue;
    std::vector<pollfd> mine(fds.begin() + range.first, fds.begin() + range.second);
    source->dispatch(mine);
  }
  return n;
}

void RunLoop::pump(int maxWaitMs) {
  runDeferred();
  // With calls already waiting, the poll only checks readiness so they are not delayed.
  pollOnce(deferred_.empty() ? maxWaitMs : 0);
  runDeferred();
}

void RunLoop::runDeferredCalls() {
  // Twice: the second run serves what the first deferred, and no further.
  runDeferred();
  runDeferred();
}

void RunLoop::settle() {
  // Ends only after a poll that found nothing ready, with nothing deferred and nothing in flight
  // that keeps time still: what a peer sent before it began to hold is read before time moves.
  for (;;) {
    runDeferred();
    int wait = inFlightWaitMs();
    // Idle and waiting on work in flight: block until its nearest real deadline. Otherwise, poll
    // without blocking.
    int ready = pollOnce(deferred_.empty() && wait >= 0 ? wait : 0);
    // Asked again because calls or dispatches during this pass may have begun new work.
    if (wait < 0 && ready == 0 && deferred_.empty() && inFlightWaitMs() < 0) break;
  }
  runDeferred();
}

void RunLoop::runFor(double seconds) {
  // Negative seconds count as 0.
  double target = now() + (seconds > 0 ? seconds : 0);
  if (clock_->isManual()) {
    // The static_cast relies on isManual() being true only for a ManualClock.
    auto* manual = static_cast<ManualClock*>(clock_.get());
    for (;;) {
      settle();
      auto t = nextTimer(target);
      if (!t) break;
      // Jump straight to the next timer's time; settle() has left nothing to serve before it.
      manual->advanceTo(t->fireTime_);
      fireDueTimers(now());
    }
    // Finally move to the target and fire what is due exactly there.
    manual->advanceTo(target);
    fireDueTimers(now());
    settle();
    return;
  }
  for (;;) {
    runDeferred();
    fireDueTimers(now());
    double left = target - now();
    if (left <= 0) break;
    auto t = nextTimer(target);
    // Wait until the next timer, or until the target when there is none.
    double wait = t ? std::max(0.0, t->fireTime_ - now()) : left;
    wait = std::min(wait, left);
    // Rounded up, so the poll does not return just before the timer is due.
    pollOnce(deferred_.empty() ? static_cast<int>(std::ceil(wait * 1000.0)) : 0);
  }
  runDeferred();
}

bool RunLoop::runUntil(const std::function<bool()>& pred, double seconds) {
  double target = now() + (seconds > 0 ? seconds : 0);
  if (clock_->isManual()) {
    auto* manual = static_cast<ManualClock*>(clock_.get());
    for (;;) {
      settle();
      // pred() is checked after every settle, before time moves on.
      if (pred()) return true;
      auto t = nextTimer(target);
      if (!t) break;
      manual->advanceTo(t->fireTime_);
      fireDueTimers(now());
    }
    if (pred()) return true;
    manual->advanceTo(target);
    fireDueTimers(now());
    settle();
    return pred();
  }
  for (;;) {
    runDeferred();
    fireDueTimers(now());
    if (pred()) return true;
    double left = target - now();
    if (left <= 0) break;
    auto t = nextTimer(target);
    double wait = t ? std::max(0.0, t->fireTime_ - now()) : left;
    // At most 50 ms per poll, so pred() is rechecked often even when nothing wakes the poll.
    wait = std::min({wait, left, 0.05});
    pollOnce(deferred_.empty() ? static_cast<int>(std::ceil(wait * 1000.0)) : 0);
  }
  // A last check once the target has passed.
  return pred();
}

}  // namespace platform
