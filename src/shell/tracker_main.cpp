#include "shell/tracker_main.h"

#include <fstream>
#include <iostream>

#include "platform/foundation/log.h"
#include "service/deployment.h"
#include "shell/driver.h"
#include "shell/options.h"

namespace tracker::shell {

int trackerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto parsed = parseOptions(args, processEnvironment(), Deployment::defaultFile());
  if (!parsed.options) {
    err << "tracker: " << parsed.error << "\n" << usage();
    return 2;
  }
  const Options& o = *parsed.options;
  if (o.help) {
    out << usage();
    return 0;
  }
  if (o.version) {
    out << versionLine() << "\n";
    return 0;
  }
  if (o.logFile && !platform::logToFile(*o.logFile)) {
    err << "tracker: --log: cannot open " << *o.logFile << "\n";
    return 2;
  }

  SessionSetup setup;
  setup.dataDir = o.dataDir;
  setup.configFile = o.configFile;
  setup.language = o.language;
  setup.timeZone = o.timeZone;
  setup.osVersion = o.osVersion;
  setup.canSendText = o.canSendText;
  if (o.location) setup.location = platform::Coordinate{o.location->first, o.location->second};
  setup.virtualTime = o.virtualTime;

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
  auto started = driver.start(setup);
  if (!started.ok()) {
    err << "tracker: " << started.message() << "\n";
    return 2;
  }
  int status = script ? driver.runScript(*script, *o.script == "-" ? "stdin" : *o.script, err)
                      : driver.runInteractive(err);
  driver.stop();
  out << std::flush;
  return status;
}

}  // namespace tracker::shell
