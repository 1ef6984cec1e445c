/*
 * Drives the client in-process for tests. The constructor keeps the caller's setup and launches at
 * once. Each launch starts a fresh driver from a copy of that setup, with the harness's data
 * folder, virtual time, a credential key kept in the folder and a manual clock. run feeds a script
 * to the driver line by line and gathers what each line printed. restart stops and drops the old
 * driver before launching with a new setup on the same folder.
 */
#include "support/harness.h"

#include "platform/foundation/run_loop.h"

namespace tracker::test {

// A failed run prints its line and error before the output gathered up to the failure.
std::ostream& operator<<(std::ostream& out, const RunResult& r) {
  if (r.ok) return out << "ok\n" << r.output;
  return out << "failed at line " << r.line << ": " << r.error << "\n" << r.output;
}

Harness::Harness(shell::SessionSetup setup)
    : setup_(std::move(setup)),
      deployment_(std::make_unique<ScopedDeployment>(Deployment::current())),
      log_(std::make_unique<platform::LogCapture>()) {
  launch();
}

// The driver is stopped and destroyed while the captured log and the scoped stores it uses still
// exist.
Harness::~Harness() {
  if (driver_) driver_->stop();
  driver_.reset();
}

const platform::Status& Harness::launch() {
  // Works on a copy, so setup_ keeps the caller's setup unchanged for later launches.
  shell::SessionSetup setup = setup_;
  setup.dataDir = dir_.path();
  // The default deployment file is used only when the setup names neither a deployment nor a
  // config file.
  if (!setup.deployment && setup.configFile.empty()) setup.configFile = Deployment::defaultFile();
  setup.virtualTime = true;
  setup.credentialKeyInFolder = true;
  if (!setup.clock) setup.clock = std::make_shared<platform::ManualClock>(kHarnessStartWall);
  // The harness shares the clock it gives the driver, so advancing clock() moves the driver's
  // time.
  clock_ = setup.clock;
  driver_ = std::make_unique<shell::Driver>(out_);
  started_ = driver_->start(setup);
  return started_;
}

void Harness::stop() {
  if (driver_) driver_->stop();
}

const platform::Status& Harness::restart(shell::SessionSetup setup) {
  stop();
  // The old driver is destroyed before setup_ changes and the new one starts on the same data
  // folder.
  driver_.reset();
  setup_ = std::move(setup);
  return launch();
}

RunResult Harness::run(const std::string& script) {
  RunResult result;
  std::istringstream in(script);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // out_ is emptied before each line so every line's output is appended exactly once.
    out_.str("");
    auto outcome = driver_->executeLine(line, number);
    result.output += out_.str();
    if (!outcome.ok()) {
      result.ok = false;
      result.error = outcome.message();
      result.line = number;
      break;
    }
    // A Quit effect ends the script early without counting as a failure.
    if (*outcome == shell::Effect::Quit) break;
  }
  out_.str("");
  return result;
}

std::string Harness::dump() {
  return driver_->dump(true);
}

bool Harness::dumpContains(const std::string& text) {
  return driver_->dumpContains(text);
}

// Expects output that begins with "KEY = ". For example, "fistStart = 1\n" gives "1". A failed run
// or any other shape gives "", and only one trailing newline is removed.
std::string Harness::defaults(const std::string& key) {
  auto r = run("defaults " + key);
  std::string prefix = key + " = ";
  if (!r.ok || r.output.rfind(prefix, 0) != 0) return "";
  std::string value = r.output.substr(prefix.size());
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

}  // namespace tracker::test
