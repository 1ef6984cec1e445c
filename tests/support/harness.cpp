#include "support/harness.h"

#include "platform/foundation/run_loop.h"

namespace tracker::test {

std::ostream& operator<<(std::ostream& out, const RunResult& r) {
  if (r.ok) return out << "ok\n" << r.output;
  return out << "failed at line " << r.line << ": " << r.error << "\n" << r.output;
}

Harness::Harness(HarnessOptions options)
    : options_(std::move(options)),
      deployment_(std::make_unique<ScopedDeployment>(Deployment::current())),
      log_(std::make_unique<platform::LogCapture>()) {
  launch();
}

Harness::~Harness() {
  if (driver_) driver_->stop();
  driver_.reset();
}

const platform::Status& Harness::launch() {
  clock_ = std::make_shared<platform::ManualClock>(options_.startWall);
  shell::SessionSetup setup;
  setup.dataDir = dir_.path();
  setup.deployment = options_.deployment;
  setup.configFile = Deployment::defaultFile();
  setup.language = options_.language;
  setup.timeZone = options_.timeZone;
  setup.osVersion = options_.osVersion;
  setup.canSendText = options_.canSendText;
  setup.location = options_.location;
  setup.virtualTime = true;
  setup.clock = clock_;
  setup.memoryCredentials = false;
  driver_ = std::make_unique<shell::Driver>(out_);
  started_ = driver_->start(setup);
  return started_;
}

void Harness::stop() {
  if (driver_) driver_->stop();
}

const platform::Status& Harness::restart(HarnessOptions options) {
  stop();
  driver_.reset();
  options_ = std::move(options);
  return launch();
}

RunResult Harness::run(const std::string& script) {
  RunResult result;
  std::istringstream in(script);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    out_.str("");
    auto outcome = driver_->executeLine(line, number);
    result.output += out_.str();
    if (!outcome.ok()) {
      result.ok = false;
      result.error = outcome.message();
      result.line = number;
      break;
    }
    if (*outcome == shell::Effect::Quit) break;
  }
  out_.str("");
  return result;
}

std::string Harness::dump() {
  return driver_->dump(true);
}

bool Harness::dumpContains(const std::string& text) {
  return driver_->dump(false).find(text) != std::string::npos;
}

std::string Harness::defaults(const std::string& key) {
  auto r = run("defaults " + key);
  std::string prefix = key + " = ";
  if (!r.ok || r.output.rfind(prefix, 0) != 0) return "";
  std::string value = r.output.substr(prefix.size());
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

}  // namespace tracker::test
