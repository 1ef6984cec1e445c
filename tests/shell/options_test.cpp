/*
 * Checks option parsing, locale-to-language conversion and command-line splitting. parseOptions
 * takes the arguments, an injected environment lookup and a default config path, and returns a
 * Result holding either Options or a message that tests search for the option's name.
 * parseCommandLine turns one script line into a command name with words, or into nothing for blank
 * and comment lines.
 */
#include "shell/options.h"

#include <gtest/gtest.h>

#include <map>

#include "shell/command_line.h"

namespace tracker::shell {
namespace {

Environment fakeEnv(std::map<std::string, std::string> vars) {
  // The map is copied into the lambda so that lookups outlive this call; a name not in the map
  // reads as unset (nullopt).
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// The default environment has only HOME and TZ, so the data folder comes from HOME and the
// language from no locale at all.
platform::Result<Options> parse(std::vector<std::string> args,
                                std::map<std::string, std::string> env = {{"HOME", "/home/u"},
                                                                          {"TZ", "UTC"}}) {
  return parseOptions(args, fakeEnv(env), "/res/deployment.json");
}

TEST(Options, DefaultsFollowTheEnvironment) {
  auto r =
      parse({}, {{"XDG_DATA_HOME", "/x/data"}, {"LANG", "zh_CN.UTF-8"}, {"TZ", "Asia/Kathmandu"}});
  ASSERT_TRUE(r.ok()) << r;
  // An absolute XDG_DATA_HOME gets "tracker" appended, and the log file defaults to tracker.log
  // inside that folder.
  EXPECT_EQ(r->dataDir, "/x/data/tracker");
  EXPECT_EQ(r->configFile, "/res/deployment.json");
  EXPECT_EQ(r->language, "zh-Hans-CN");
  EXPECT_EQ(r->timeZone, "Asia/Kathmandu");
  EXPECT_EQ(r->osVersion, 9.0);
  EXPECT_TRUE(r->canSendText);
  EXPECT_FALSE(r->virtualTime);
  EXPECT_FALSE(r->script);
  EXPECT_EQ(logFileOf(*r), "/x/data/tracker/tracker.log");

  // No XDG_DATA_HOME (or a relative one): the XDG default under the home folder.
  auto h = parse({}, {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}, {"LANG", "C"}});
  ASSERT_TRUE(h.ok()) << h;
  EXPECT_EQ(h->dataDir, "/home/u/.local/share/tracker");
  EXPECT_EQ(h->language, "en");
}

TEST(Options, EveryOptionIsRead) {
  // Both "--option value" and "--option=value" forms are read. The location is "LAT, LNG", and a
  // space after the comma is accepted.
  auto r = parse({"--data-dir", "/d", "--config=/c.json", "--language", "zh", "--time-zone",
                  "America/St_Johns", "--os-version", "7.1", "--location", "22.5, 114.05",
                  "--no-sms", "--script", "-", "--virtual-time", "--log", "/tmp/l"});
  ASSERT_TRUE(r.ok()) << r;
  const Options& o = *r;
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.configFile, "/c.json");
  EXPECT_EQ(o.language, "zh-Hans");
  EXPECT_EQ(o.timeZone, "America/St_Johns");
  EXPECT_DOUBLE_EQ(o.osVersion, 7.1);
  ASSERT_TRUE(o.location);
  EXPECT_DOUBLE_EQ(o.location->first, 22.5);
  EXPECT_DOUBLE_EQ(o.location->second, 114.05);
  EXPECT_FALSE(o.canSendText);
  EXPECT_EQ(o.script, "-");
  EXPECT_TRUE(o.virtualTime);
  EXPECT_EQ(o.logFile, "/tmp/l");
  EXPECT_EQ(logFileOf(o), "/tmp/l");
  // "--log -" means standard error, which logFileOf reports as an empty path.
  auto toStandardError = parse({"--log", "-"});
  ASSERT_TRUE(toStandardError.ok()) << toStandardError;
  EXPECT_EQ(logFileOf(*toStandardError), "") << "standard error";
}

TEST(Options, BadValuesNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--os-version", "seven"}, "--os-version"},
      {{"--os-version", "7.1x"}, "--os-version"},
      {{"--location", "22.5"}, "--location"},
      {{"--location", "91,0"}, "--location"},
      {{"--time-zone", "Mars/Olympus"}, "unknown time zone \"Mars/Olympus\""},
      {{"--script"}, "--script needs a value"},
      {{"--data-dir="}, "--data-dir needs a non-empty value"},
      {{"--no-sms=yes"}, "--no-sms takes no value"},
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
  };
  // Each bad value must fail with a message that contains the option's name or the reason.
  for (const auto& c : cases) {
    auto r = parse(c.args);
    EXPECT_FALSE(r.ok()) << c.args[0];
    EXPECT_NE(r.message().find(c.error), std::string::npos) << r;
  }
}

// The region is kept and "zh" gets a script: mainland China and bare "zh" become Hans, and Taiwan
// becomes Hant. C, POSIX, empty and malformed names map to "".
TEST(Options, LocaleNamesBecomePlatformLanguages) {
  struct Case {
    const char* locale;
    const char* language;
  } cases[] = {
      {"zh_CN.UTF-8", "zh-Hans-CN"},
      {"zh_TW", "zh-Hant-TW"},
      {"zh", "zh-Hans"},
      {"en_US.UTF-8", "en-US"},
      {"de", "de"},
      {"C", ""},
      {"POSIX", ""},
      {"", ""},
      {"1x_2", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(languageFromLocale(c.locale), c.language) << c.locale;
}

TEST(CommandLines, WordsQuotesAndFreeText) {
  // Leading, trailing and repeated spaces are dropped. restAfter(1) returns the raw text after
  // word 1, and the line number given is kept on the command.
  auto p = parseCommandLine("  type uiTextField_Server   demo.example:8080  ", 3);
  ASSERT_TRUE(p.ok() && *p) << p.message();
  const CommandLine& typed = **p;
  EXPECT_EQ(typed.name, "type");
  ASSERT_EQ(typed.words.size(), 2u);
  EXPECT_EQ(typed.words[0].text, "uiTextField_Server");
  EXPECT_EQ(typed.restAfter(1), "demo.example:8080");
  EXPECT_EQ(typed.line, 3);

  // Inside quotes, \" stands for a quote, and the word is marked as quoted.
  auto q = parseCommandLine(R"(tap "Sign \"in\"" )", 1);
  ASSERT_TRUE(q.ok() && *q) << q.message();
  ASSERT_EQ((*q)->words.size(), 1u);
  EXPECT_TRUE((*q)->words[0].quoted);
  EXPECT_EQ((*q)->words[0].text, "Sign \"in\"");

  // restAfter returns the raw rest, so a "#" inside the JSON is not taken as a comment.
  auto j = parseCommandLine(R"(push-bg {"aps":{"alert":"hi # there"}})", 1);
  ASSERT_TRUE(j.ok() && *j) << j.message();
  EXPECT_EQ((*j)->restAfter(0), R"({"aps":{"alert":"hi # there"}})");

  // Blank and comment-only lines parse without error but yield no command.
  for (const char* nothing : {"   # a comment", ""}) {
    auto n = parseCommandLine(nothing, 1);
    ASSERT_TRUE(n.ok()) << nothing;
    EXPECT_FALSE(*n) << nothing;
  }
  auto bad = parseCommandLine("\"tap", 9);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.message(), "unterminated quote");
}

}  // namespace
}  // namespace tracker::shell
