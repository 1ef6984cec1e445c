#pragma once

// Scoped substitutes for the foundation's process-wide state: each installs in its constructor
// and puts back what it found in its destructor.

#include <filesystem>
#include <memory>
#include <utility>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_tables.h"

namespace tracker::test {

// Points the resources (text tables, screen graph, pictures) at `dir`.
class ScopedResourceDir {
 public:
  explicit ScopedResourceDir(const std::filesystem::path& dir)
      : previous_(platform::resourceDir()) {
    platform::setResourceDir(dir);
  }
  ~ScopedResourceDir() { platform::setResourceDir(previous_); }
  ScopedResourceDir(const ScopedResourceDir&) = delete;
  ScopedResourceDir& operator=(const ScopedResourceDir&) = delete;

 private:
  std::filesystem::path previous_;
};

// Runs the main run loop on `clock`.
class ScopedMainClock {
 public:
  explicit ScopedMainClock(std::shared_ptr<platform::Clock> clock)
      : previous_(platform::RunLoop::main().clockPtr()) {
    platform::RunLoop::main().setClock(std::move(clock));
  }
  ~ScopedMainClock() { platform::RunLoop::main().setClock(previous_); }
  ScopedMainClock(const ScopedMainClock&) = delete;
  ScopedMainClock& operator=(const ScopedMainClock&) = delete;

 private:
  std::shared_ptr<platform::Clock> previous_;
};

}  // namespace tracker::test
