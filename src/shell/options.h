#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/result.h"

namespace tracker::shell {

// The command line of `tracker`.
struct Options {
  std::filesystem::path dataDir;     // documents folder: settings, credentials, outbox
  std::filesystem::path configFile;  // deployment values
  std::string language;              // first preferred language, as a platform identifier
  std::string timeZone;              // IANA name of the phone's zone
  double osVersion = 9.0;
  std::optional<std::pair<double, double>> location;  // latitude, longitude
  bool canSendText = true;
  std::optional<std::string> script;  // a file, or "-" for standard input
  bool virtualTime = false;
  std::optional<std::string> logFile;  // "-" for standard error; see logFileOf
  bool help = false;
  bool version = false;
};
std::ostream& operator<<(std::ostream& out, const Options& options);

// What the parser may read from the process environment (injected by tests).
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
Environment processEnvironment();

// Parses the arguments after the program name. Defaults: data folder $XDG_DATA_HOME/tracker
// (else ~/.local/share/tracker), deployment file `defaultConfig`, language and zone from the
// environment (else "en" and "UTC"). A failure names the offending option.
platform::Result<Options> parseOptions(const std::vector<std::string>& args, const Environment& env,
                                       const std::filesystem::path& defaultConfig);

// Where the system log goes: the file --log names, standard error for "-", else `tracker.log`
// in the data folder. Empty for standard error.
std::filesystem::path logFileOf(const Options& options);

// The usage text printed by --help and after an option error.
std::string usage();

// The first line --version prints: "tracker 0.1.0".
std::string versionLine();

// A POSIX locale name ("zh_CN.UTF-8", "en_US", "C") as a platform language identifier
// ("zh-Hans-CN", "en-US", "en"); "" when it names no language.
std::string languageFromLocale(const std::string& locale);

// The canonical IANA name when ICU knows the zone; nothing otherwise.
std::optional<std::string> canonicalTimeZone(const std::string& name);

}  // namespace tracker::shell
