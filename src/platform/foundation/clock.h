#pragma once

#include <memory>

namespace platform {

// Source of time for the run loop. Two readings: a monotonic one for timers and a wall-clock one
// (seconds since the Unix epoch) for dates. Both are in seconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double monotonic() const = 0;
  virtual double wall() const = 0;
  // True when time moves only when asked (tests, --virtual-time).
  virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
 public:
  double monotonic() const override;
  double wall() const override;
};

// Time stands still until advanceTo() moves it; the wall clock moves with it.
class ManualClock final : public Clock {
 public:
  // Starts at the given wall-clock time (default 2026-12-14 08:00:00 UTC) and monotonic 0.
  explicit ManualClock(double wallStart = 1797235200.0);
  double monotonic() const override { return now_; }
  double wall() const override { return wallStart_ + now_; }
  bool isManual() const override { return true; }
  void advanceTo(double monotonicSeconds);

 private:
  double now_ = 0;
  double wallStart_;
};

}  // namespace platform
