/*
 * Reads the steady and system clocks as seconds in double precision, and keeps a manual clock that
 * only moves forward.
 */
#include "platform/foundation/clock.h"

#include <chrono>

namespace platform {

double SystemClock::monotonic() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::wall() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(double wallStart) : wallStart_(wallStart) {}

void ManualClock::advanceTo(double monotonicSeconds) {
  // An earlier or equal time is ignored, so monotonic readings never go back.
  if (monotonicSeconds > now_) now_ = monotonicSeconds;
}

}  // namespace platform
