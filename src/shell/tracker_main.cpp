#include "shell/tracker_main.h"

#include <csignal>
#include <fstream>
#include <iostream>

#include "platform/foundation/log.h"
#include "service/deployment.h"
#include "shell/driver.h"
#include "shell/options.h"
#include "shell/session.h"
#include "shell/terminal.h"

namespace tracker::shell {

namespace {

// Sends the system log where the options say; standard error for "-".
platform::Status openLog(const Options& o) {
  std::filesystem::path file = logFileOf(o);
  if (file.empty()) {
    platform::setLogSink([](std::string_view line) { std::cerr << line << '\n'; });
    return platform::Status::success();
  }
  // The default log lives in the data folder, which a first run makes.
  if (!o.logFile)
    if (auto made = prepareDataFolder(o.dataDir); !made.ok()) return made;
  if (!platform::logToFile(file.string()))
    return platform::Status::failure("--log: cannot open " + file.string());
  return platform::Status::success();
}

}  // namespace

int trackerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // A write past a file-size limit (ulimit -f) then fails with EFBIG, as on a full disk, instead
  // of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  auto parsed = parseOptions(args, processEnvironment(), Deployment::defaultFile());
  if (!parsed.ok()) {
    err << "tracker: " << parsed.message() << "\n" << usage();
    return 2;
  }
  const Options& o = *parsed;
  if (o.help) {
    out << usage();
    return 0;
  }
  if (o.version) {
    out << versionLine() << "\n";
    return 0;
  }
  if (auto log = openLog(o); !log.ok()) {
    err << "tracker: " << log.message() << "\n";
    return 2;
  }

  std::ifstream file;
  std::istream* script = nullptr;
  if (o.script && *o.script != "-") {
    file.open(*o.script);
    if (!file) {
      err << "tracker: --script: cannot read " << *o.script << "\n";
      return 2;
    }
    script = &file;
  } else if (o.script) {
    script = &std::cin;
  }

  Driver driver(out);
  auto started = driver.start(sessionSetupFrom(o));
  if (!started.ok()) {
    err << "tracker: " << started.message() << "\n";
    return 2;
  }
  int status = script ? runScript(driver, *script, *o.script == "-" ? "stdin" : *o.script, err)
                      : runInteractive(driver, err);
  driver.stop();
  out << std::flush;
  return status;
}

}  // namespace tracker::shell
