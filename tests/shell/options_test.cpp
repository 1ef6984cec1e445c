#include "shell/options.h"

#include <gtest/gtest.h>

#include <map>

#include "shell/command_line.h"

namespace tracker::shell {
namespace {

Environment fakeEnv(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

OptionsResult parse(std::vector<std::string> args,
                    std::map<std::string, std::string> env = {{"HOME", "/home/u"}, {"TZ", "UTC"}}) {
  return parseOptions(args, fakeEnv(env), "/res/deployment.json");
}

TEST(Options, DefaultsFollowTheEnvironment) {
  auto r =
      parse({}, {{"XDG_DATA_HOME", "/x/data"}, {"LANG", "zh_CN.UTF-8"}, {"TZ", "Asia/Kathmandu"}});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->dataDir, "/x/data/tracker");
  EXPECT_EQ(r.options->configFile, "/res/deployment.json");
  EXPECT_EQ(r.options->language, "zh-Hans-CN");
  EXPECT_EQ(r.options->timeZone, "Asia/Kathmandu");
  EXPECT_EQ(r.options->osVersion, 9.0);
  EXPECT_TRUE(r.options->canSendText);
  EXPECT_FALSE(r.options->virtualTime);
  EXPECT_FALSE(r.options->script);

  // No XDG_DATA_HOME (or a relative one): the XDG default under the home folder.
  auto h = parse({}, {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}, {"LANG", "C"}});
  ASSERT_TRUE(h.options);
  EXPECT_EQ(h.options->dataDir, "/home/u/.local/share/tracker");
  EXPECT_EQ(h.options->language, "en");
}

TEST(Options, EveryOptionIsRead) {
  auto r = parse({"--data-dir", "/d", "--config=/c.json", "--language", "zh", "--time-zone",
                  "America/St_Johns", "--os-version", "7.1", "--location", "22.5, 114.05",
                  "--no-sms", "--script", "-", "--virtual-time", "--log", "/tmp/l"});
  ASSERT_TRUE(r.options) << r.error;
  const Options& o = *r.options;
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
  for (const auto& c : cases) {
    auto r = parse(c.args);
    EXPECT_FALSE(r.options) << c.args[0];
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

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
  auto p = parseCommandLine("  type uiTextField_Server   demo.example:8080  ", 3);
  ASSERT_TRUE(p.command);
  EXPECT_EQ(p.command->name, "type");
  ASSERT_EQ(p.command->words.size(), 2u);
  EXPECT_EQ(p.command->words[0].text, "uiTextField_Server");
  EXPECT_EQ(p.command->restAfter(1), "demo.example:8080");
  EXPECT_EQ(p.command->line, 3);

  auto q = parseCommandLine(R"(tap "Sign \"in\"" )", 1);
  ASSERT_TRUE(q.command);
  ASSERT_EQ(q.command->words.size(), 1u);
  EXPECT_TRUE(q.command->words[0].quoted);
  EXPECT_EQ(q.command->words[0].text, "Sign \"in\"");

  auto j = parseCommandLine(R"(push-bg {"aps":{"alert":"hi # there"}})", 1);
  ASSERT_TRUE(j.command);
  EXPECT_EQ(j.command->restAfter(0), R"({"aps":{"alert":"hi # there"}})");

  EXPECT_FALSE(parseCommandLine("   # a comment", 1).command);
  EXPECT_FALSE(parseCommandLine("", 1).command);
  auto bad = parseCommandLine("\"tap", 9);
  EXPECT_FALSE(bad.command);
  EXPECT_EQ(bad.error, "line 9: unterminated quote");
}

}  // namespace
}  // namespace tracker::shell
