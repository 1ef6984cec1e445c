#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/credentials.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/status.h"
#include "service/deployment.h"
#include "shell/driver.h"
#include "support/temp_dir.h"

namespace tracker::test {

// The wall-clock time a harness's manual clock starts at unless the setup gives a clock:
// 2026-12-14 08:00:00 UTC.
inline constexpr double kHarnessStartWall = 1797235200.0;

// What a run of commands did: the text they printed and, on failure, the message and the line.
struct RunResult {
  bool ok = true;
  std::string output;
  std::string error;
  int line = 0;
  explicit operator bool() const { return ok; }
};
std::ostream& operator<<(std::ostream& out, const RunResult& result);

// Runs the client in-process with the driver's command language, set up as the driver's session
// setup says, except that the data folder is a fresh one of the harness's, time is virtual (the
// setup's manual clock, else one at kHarnessStartWall) and, without a deployment or a config
// file, the source tree's deployment file is read. The log is captured; the process-wide stores
// and facts are put back afterwards. One harness at a time.
//
//   Harness h({.language = "en", .timeZone = "Asia/Kathmandu"});
//   h.run("show");
//   EXPECT_TRUE(h.dumpContains("LoginViewController"));
//   EXPECT_EQ(h.defaults("fistStart"), "1");
class Harness {
 public:
  explicit Harness(shell::SessionSetup setup = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Whether the client started, and why not.
  const platform::Status& started() const { return started_; }

  // Runs the lines of `script` in order, stopping at the first failure.
  RunResult run(const std::string& script);
  // The screen dump now (its numbers become the targets of later commands).
  std::string dump();
  bool dumpContains(const std::string& text);
  // The stored value of a settings key as `defaults KEY` prints it ("(absent)", "(secret)").
  std::string defaults(const std::string& key);

  const platform::LogCapture& log() const { return *log_; }
  bool logContains(const std::string& fragment) const { return log_->contains(fragment); }
  const std::filesystem::path& dataDir() const { return dir_.path(); }
  platform::ManualClock& clock() { return *clock_; }
  shell::Driver& driver() { return *driver_; }

  // Stops the client (as at a clean exit) and starts it again on the same data folder with
  // `setup` (a second launch).
  const platform::Status& restart(shell::SessionSetup setup);
  // Stops the client as at a clean exit.
  void stop();

 private:
  const platform::Status& launch();
  shell::SessionSetup setup_;
  TempDir dir_;
  platform::ScopedDeviceFacts facts_;
  platform::ScopedSettings settings_;
  platform::ScopedCredentials credentials_;
  std::unique_ptr<ScopedDeployment> deployment_;
  std::unique_ptr<platform::LogCapture> log_;
  std::shared_ptr<platform::ManualClock> clock_;
  std::ostringstream out_;
  std::unique_ptr<shell::Driver> driver_;
  platform::Status started_ = platform::Status::success();
};

}  // namespace tracker::test
