/*
 * Turns the program's arguments into an Options value, taking the data folder, language and time
 * zone from an injected environment lookup when no option gives them. parseOptions walks the
 * arguments once and keeps the explicit data folder, language and zone in optionals. Only after
 * the loop does it resolve each of them, so the environment is read only for what the command line
 * leaves out. languageFromLocale and canonicalTimeZone serve both paths: the option values and the
 * locale and TZ variables.
 */
#include "shell/options.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/foundation/text_values.h"

namespace tracker::shell {

using platform::Result;

namespace {

// Accepts only a whole, finite number. "7.1" gives 7.1, while "7.1x" fails on the leftover 'x',
// "1e999" on the range error and "inf" on the finiteness check. Trailing blanks also fail, which
// is why the location parts are trimmed first. On failure `out` is left untouched.
bool parseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string trimCopy(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Tries TZ, then the host zone ICU detects, then "UTC". A candidate counts only when
// canonicalTimeZone accepts it, so an unknown TZ falls through to the host zone instead of
// failing.
std::string defaultTimeZone(const Environment& env) {
  if (auto tz = env("TZ"); tz && !tz->empty()) {
    std::string name = *tz;
    // A leading ':' is the POSIX form for a zone file, and everything after "zoneinfo/" (9
    // characters) is kept. So ":/usr/share/zoneinfo/Asia/Kathmandu" becomes "Asia/Kathmandu".
    if (name.front() == ':') name.erase(0, 1);
    auto pos = name.find("zoneinfo/");
    if (pos != std::string::npos) name = name.substr(pos + 9);
    if (auto canon = canonicalTimeZone(name)) return *canon;
  }
  std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
  if (host) {
    icu::UnicodeString id;
    host->getID(id);
    std::string name;
    id.toUTF8String(name);
    if (auto canon = canonicalTimeZone(name)) return *canon;
  }
  return "UTC";
}

// Every variable is split on ':', not only LANGUAGE, and unset or empty ones are skipped. Example:
// with LANGUAGE unset and LANG "C.UTF-8", the entry reduces to "C", which names no language, so
// the result is "en".
std::string defaultLanguage(const Environment& env) {
  // LANGUAGE is a colon-separated preference list; the first usable entry wins.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = env(name);
    if (!value || value->empty()) continue;
    std::stringstream parts(*value);
    std::string part;
    while (std::getline(parts, part, ':')) {
      std::string lang = languageFromLocale(part);
      if (!lang.empty()) return lang;
    }
  }
  return "en";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Options& o) {
  out << "Options{dataDir=" << o.dataDir << ", config=" << o.configFile
      << ", language=" << o.language << ", timeZone=" << o.timeZone
      << ", osVersion=" << platform::formatNumber(o.osVersion);
  if (o.location)
    out << ", location=" << platform::formatNumber(o.location->first) << ","
        << platform::formatNumber(o.location->second);
  out << ", canSendText=" << (o.canSendText ? "yes" : "no");
  if (o.script) out << ", script=" << *o.script;
  out << ", virtualTime=" << (o.virtualTime ? "yes" : "no");
  if (o.logFile) out << ", log=" << *o.logFile;
  return out << "}";
}

// The lambda calls getenv at each lookup and copies the value. An unset variable gives nullopt,
// while a variable set to nothing gives "".
Environment processEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

// Trace: "zh_TW.UTF-8" trims to "zh_TW", splits into "zh" and "TW", and becomes "zh-Hant-TW";
// "en_us" becomes "en-US". "C", "POSIX", "" and any language part that is not two or three letters
// give "".
std::string languageFromLocale(const std::string& localeName) {
  std::string name = trimCopy(localeName);
  // Drop the encoding and modifier: "zh_CN.UTF-8@x" -> "zh_CN".
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "";
  std::string lang, region;
  // Only the first '_' or '-' separates; the rest is the region and is upper-cased whole, so
  // "sr_Latn_RS" gives "sr-LATN_RS".
  auto sep = name.find_first_of("_-");
  lang = name.substr(0, sep);
  if (sep != std::string::npos) region = name.substr(sep + 1);
  for (char c : lang)
    if (!std::isalpha(static_cast<unsigned char>(c))) return "";
  if (lang.size() < 2 || lang.size() > 3) return "";
  for (auto& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (lang == "zh") {
    // The platform names Chinese by script: traditional for Taiwan, Hong Kong and Macau.
    bool traditional = region == "TW" || region == "HK" || region == "MO" || region == "HANT";
    // A script written as the region only picks the script, so "zh-Hant" stays "zh-Hant" and does
    // not become "zh-Hant-HANT". Any other region gets the simplified script.
    if (region == "HANS" || region == "HANT") region.clear();
    std::string id = traditional ? "zh-Hant" : "zh-Hans";
    return region.empty() ? id : id + "-" + region;
  }
  return region.empty() ? lang : lang + "-" + region;
}

// Returns the name as given, not ICU's canonical ID, when ICU maps it to a system zone. An empty
// name, an ICU error or a non-system ID gives nothing.
std::optional<std::string> canonicalTimeZone(const std::string& name) {
  if (name.empty()) return std::nullopt;
  icu::UnicodeString canonical;
  UBool isSystem = false;
  UErrorCode status = U_ZERO_ERROR;
  icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(name), canonical, isSystem, status);
  if (U_FAILURE(status) || !isSystem) return std::nullopt;
  // Keep the name as given when it is a known alias ("Asia/Katmandu" stays readable).
  return name;
}

std::string usage() {
  return "usage: tracker [options]\n"
         "  --data-dir DIR       documents folder (default $XDG_DATA_HOME/tracker)\n"
         "  --config FILE        deployment values (default PREFIX/share/tracker/deployment.json)\n"
         "  --language TAG       the phone's first preferred language (en, zh-Hans, keys...)\n"
         "  --time-zone IANA     the phone's time zone (Asia/Kathmandu...)\n"
         "  --os-version X.Y     the phone's OS version (default 9.0)\n"
         "  --location LAT,LNG   the phone's position\n"
         "  --no-sms             the phone cannot send text messages\n"
         "  --script FILE        run commands from FILE ('-' for standard input)\n"
         "  --virtual-time       time moves only with 'wait'\n"
         "  --log FILE           the system log (default tracker.log in the data folder;\n"
         "                       '-' for standard error)\n"
         "  --help               this text\n"
         "  --version            the program's name and version\n";
}

std::string versionLine() {
  return "tracker " TRACKER_VERSION;
}

// Later occurrences of an option override earlier ones. --help and --version only set flags, and
// the first bad option ends the parse with a message.
Result<Options> parseOptions(const std::vector<std::string>& args, const Environment& env,
                             const std::filesystem::path& defaultConfig) {
  Options o;
  o.configFile = defaultConfig;
  std::optional<std::string> language, timeZone, dataDir;
  auto fail = [](std::string message) { return Result<Options>::failure(std::move(message)); };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Only long options split at '=': "--log=x" gives option "--log" with inline value "x".
    // "--log=" gives an empty inline value, which is refused below.
    if (arg.rfind("--", 0) == 0) {
      auto eq = arg.find('=');
      if (eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    // An inline value wins. Otherwise the next argument is consumed by advancing i, whatever it
    // looks like, so "--script --help" makes the script "--help".
    auto takesValue = [&](std::string& out) -> bool {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto flag = [&]() { return !inlineValue; };
    std::string value;

    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--no-sms") {
      if (!flag()) return fail("--no-sms takes no value");
      o.canSendText = false;
    } else if (arg == "--virtual-time") {
      if (!flag()) return fail("--virtual-time takes no value");
      o.virtualTime = true;
    } else if (arg == "--data-dir" || arg == "--config" || arg == "--language" ||
               arg == "--time-zone" || arg == "--os-version" || arg == "--location" ||
               arg == "--script" || arg == "--log") {
      if (!takesValue(value)) return fail(arg + " needs a value");
      // Both forms are checked, so an empty next argument and "--config=" fail alike.
      if (value.empty()) return fail(arg + " needs a non-empty value");
      if (arg == "--data-dir") {
        dataDir = value;
      } else if (arg == "--config") {
        o.configFile = value;
      } else if (arg == "--language") {
        language = value;
      } else if (arg == "--time-zone") {
        // The zone is checked here, while TZ is read only after the loop, so a bad --time-zone is
        // an error but a bad TZ just falls back.
        auto canon = canonicalTimeZone(value);
        if (!canon) return fail("--time-zone: unknown time zone \"" + value + "\"");
        timeZone = *canon;
      } else if (arg == "--os-version") {
        double v = 0;
        // "9" and "10.3" pass; "0.9", "100" and "9.0beta" fail.
        if (!parseNumber(value, v) || v < 1 || v > 99)
          return fail("--os-version: expected a version like 7.1, got \"" + value + "\"");
        o.osVersion = v;
      } else if (arg == "--location") {
        auto comma = value.find(',');
        double lat = 0, lng = 0;
        // Split at the first comma, with each side trimmed and then parsed. "27.7, 85.3" passes,
        // while "27.7" alone fails and so does "1,2,3", whose second part "2,3" leaves text
        // unread.
        if (comma == std::string::npos || !parseNumber(trimCopy(value.substr(0, comma)), lat) ||
            !parseNumber(trimCopy(value.substr(comma + 1)), lng))
          return fail("--location: expected LAT,LNG, got \"" + value + "\"");
        if (lat < -90 || lat > 90 || lng < -180 || lng > 180)
          return fail("--location: latitude must be within -90..90 and longitude -180..180");
        o.location = std::make_pair(lat, lng);
      } else if (arg == "--script") {
        o.script = value;
      } else if (arg == "--log") {
        o.logFile = value;
      }
    } else {
      return fail("unknown option \"" + args[i] + "\"");
    }
  }

  // --data-dir wins wherever it appears, and HOME is needed only when neither it nor an absolute
  // XDG_DATA_HOME is set.
  if (dataDir) {
    o.dataDir = *dataDir;
  } else {
    auto xdg = env("XDG_DATA_HOME");
    // The XDG rule: an unset, empty or relative XDG_DATA_HOME means ~/.local/share.
    if (xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
      o.dataDir = std::filesystem::path(*xdg) / "tracker";
    } else {
      auto home = env("HOME");
      if (!home || home->empty())
        return fail("no data folder: set --data-dir, XDG_DATA_HOME or HOME");
      o.dataDir = std::filesystem::path(*home) / ".local" / "share" / "tracker";
    }
  }
  // Example: "zh_CN" becomes "zh-Hans-CN". "keys" and tags holding "-Han" skip normalising, and a
  // tag that names no language, such as "english", is kept as given.
  if (language) {
    // "zh", "zh_CN" or "zh-TW" become the platform's script form; other tags stay as given.
    std::string normal = *language == "keys" || language->find("-Han") != std::string::npos
                             ? std::string()
                             : languageFromLocale(*language);
    o.language = normal.empty() ? *language : normal;
  } else {
    o.language = defaultLanguage(env);
  }
  o.timeZone = timeZone ? *timeZone : defaultTimeZone(env);
  return o;
}

// An unset log lands in the data folder, "-" yields an empty path, and any other text is used as
// the path unchanged.
std::filesystem::path logFileOf(const Options& options) {
  if (!options.logFile) return options.dataDir / "tracker.log";
  if (*options.logFile == "-") return {};
  return *options.logFile;
}

}  // namespace tracker::shell
