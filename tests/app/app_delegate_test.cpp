/*
 * Tests app start-up and life cycle through a test Harness. The harness launches the app with a
 * chosen language, time zone, OS version or deployment, runs script commands such as show, push,
 * background, foreground and wait, and exposes the stored defaults, the log and a text dump of the
 * screen. The checks cover the shipped screen graphs, the first-start login tabs, launch branches
 * by OS version, the push token and its text form, the map kit key check, time-zone offsets,
 * remote notifications and the icon badge. Application::shared and ApplicationHost::shared are
 * read after a harness starts, so each check sees the state of the most recent launch.
 */
#include "app/app_delegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/push_token_text.h"
#include "platform/services/application_host.h"
#include "platform/ui/containers.h"
#include "platform/ui/resources.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "support/harness.h"

namespace tracker {
namespace {

using platform::Application;
using platform::ApplicationHost;
using test::Harness;

// Every outlet a shipped screen graph binds is one its screen needs: without it the graph does
// not load, and the message names the scene's outlet.
TEST(ShippedGraphs, LoadAndEachOutletTheyBindIsRequired) {
  registerScreens();
  // Matches one outlet key with its quoted name, plus an optional trailing comma and blanks. Group
  // 1 is the outlet name; the whole match is what gets removed.
  const std::regex outletKey(R"re("outlet": *"([^"]*)",? *)re");
  size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(platform::storyboardDir())) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string name = entry.path().stem().string();
    auto whole = platform::Storyboard::loadText(text, name);
    EXPECT_TRUE(whole.ok()) << whole.message();
    // Each match is erased from a fresh copy of the untouched text, so every load is missing
    // exactly one binding. The match positions stay valid because `text` itself is never changed.
    for (std::sregex_iterator it(text.begin(), text.end(), outletKey), end; it != end; ++it) {
      std::string without = text;
      without.erase(static_cast<size_t>(it->position()), static_cast<size_t>(it->length()));
      auto loaded = platform::Storyboard::loadText(without, name);
      EXPECT_FALSE(loaded.ok()) << name << " without " << it->str();
      EXPECT_NE(loaded.message().find("no view for outlet \"" + (*it)[1].str() + "\""),
                std::string::npos)
          << loaded.message();
      ++checked;
    }
  }
  // Requiring more than 300 removals keeps the loop from passing by matching nothing, for example
  // if the files' spacing stopped fitting the pattern.
  EXPECT_GT(checked, 300u);
}

TEST(FirstStart, ShowsTheSignInTabBarOnThePlateTabAndStoresTheStartKeys) {
  // Kathmandu is 5 hours 45 minutes ahead of GMT, so both offset keys must read "5:45": no sign
  // for a positive offset, and two-digit minutes.
  Harness h({.language = "en", .timeZone = "Asia/Kathmandu"});
  ASSERT_TRUE(h.started().ok()) << h.started().message();
  auto r = h.run("show");
  ASSERT_TRUE(r.ok) << r;
  // Tab 0 is the plate tab, which is the one chosen when loginType is 1.
  EXPECT_NE(r.output.find("screen: LoginViewController [tab 0 of 2]"), std::string::npos) << r;
  EXPECT_EQ(h.defaults("fistStart"), "1");
  EXPECT_EQ(h.defaults("loginType"), "1");
  EXPECT_EQ(h.defaults("SysTime"), "5:45");
  EXPECT_EQ(h.defaults("SysGMT"), "5:45");
  EXPECT_TRUE(h.logContains("SysGMT 5:45"));
}

TEST(FirstStart, AnAccountSignInLastTimeOpensTheUserNameTab) {
  Harness h;
  h.stop();
  {
    // The settings file is written while the harness is stopped, so the restart reads these
    // values. A loginType of 0 must select tab 1, the user-name tab.
    platform::SettingsStore file(h.dataDir() / "settings.json");
    file.setInteger("fistStart", 1);
    file.setInteger("loginType", 0);
    ASSERT_TRUE(file.synchronize());
  }
  ASSERT_TRUE(h.restart({}).ok());
  EXPECT_TRUE(h.dumpContains("LoginViewController [tab 1 of 2]")) << h.dump();
  EXPECT_EQ(h.defaults("loginType"), "0");
}

TEST(FirstStart, TabBarLooksAndTitles) {
  // With the "keys" language the titles are compared as their raw keys.
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.started().ok());
  auto* tabs = dynamic_cast<platform::TabBarController*>(
      Application::shared().window()->rootViewController());
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabBar().tintColor(), platform::Color::rgba(1.0, 0.467, 0, 1.0));
  ASSERT_EQ(tabs->viewControllers().size(), 2u);
  EXPECT_EQ(tabs->viewControllers()[0]->tabBarItem().title, "loginbyPlate");
  EXPECT_EQ(tabs->viewControllers()[1]->tabBarItem().title, "loginbyUserName");
  ASSERT_TRUE(tabs->viewControllers()[1]->tabBarItem().selectedImage);
  EXPECT_EQ(tabs->viewControllers()[1]->tabBarItem().selectedImage->name(),
            "login_tab_account_pressed.png");
  EXPECT_EQ(tabs->viewControllers()[0]->tabBarItem().image->name(), "login_tab_car_normal.png");
  EXPECT_TRUE(h.dumpContains("tab bar  [0] \"loginbyPlate\" (selected)  [1] \"loginbyUserName\""))
      << h.dump();
}

TEST(Launch, BranchesByOsVersion) {
  // Each case gives the expected status bar style, the window clipping and the registration calls.
  // Below OS 7, style 0 and no clipping; from OS 8 on, settings are registered before the remote
  // call. The type count of 7 holds in every case.
  struct Case {
    double os;
    int statusBarStyle;
    bool clips;
    std::vector<std::string> calls;
  } cases[] = {
      {6.1, 0, false, {"types:7"}},
      {7.1, 1, true, {"types:7"}},
      {8.0, 1, true, {"settings:7", "remote"}},
      {9.3, 1, true, {"settings:7", "remote"}},
  };
  for (const auto& c : cases) {
    Harness h({.osVersion = c.os});
    ASSERT_TRUE(h.started().ok()) << c.os;
    EXPECT_EQ(Application::shared().statusBarStyle(), c.statusBarStyle) << c.os;
    EXPECT_EQ(Application::shared().window()->clipsToBounds(), c.clips) << c.os;
    EXPECT_EQ(ApplicationHost::shared().registrationCalls(), c.calls) << c.os;
    EXPECT_EQ(ApplicationHost::shared().registeredTypes(), 7) << c.os;
    // The settings log line appears only from OS 8 on, matching the cases that make the settings
    // call.
    EXPECT_EQ(h.logContains("registered user notification settings"), c.os >= 8) << c.os;
    EXPECT_TRUE(h.logContains("AppDelegate.applicationDidBecomeActive")) << c.os;
  }
}

TEST(Launch, TokenIsStoredAsTextAfterRegistration) {
  Harness h;
  ASSERT_TRUE(h.started().ok());
  std::string token = h.defaults("pToken");
  // 71 characters: 32 bytes written as 64 hex digits, in 8 groups of 8 with 7 single blanks
  // between them.
  EXPECT_EQ(token.size(), 71u) << token;
  EXPECT_TRUE(std::regex_match(token, std::regex("([0-9a-f]{8} ){7}[0-9a-f]{8}"))) << token;
  // The same installation keeps its token across launches.
  ASSERT_TRUE(h.restart({}).ok());
  EXPECT_EQ(h.defaults("pToken"), token);
  // It reached the file at once (the store is synchronised after the write).
  platform::SettingsStore file(h.dataDir() / "settings.json");
  EXPECT_EQ(file.text("pToken"), token);
}

TEST(Launch, FailedRegistrationIsLoggedAndKeepsTheOldToken) {
  Harness h;
  ASSERT_TRUE(h.started().ok());
  std::string token = h.defaults("pToken");
  ASSERT_FALSE(token.empty());
  ApplicationHost::shared().failRegistrationWith("no network");
  ApplicationHost::shared().registerForRemoteNotifications();
  // The failure answer arrives through the run loop, so nothing is logged until a "wait 0" lets
  // the loop run.
  EXPECT_FALSE(h.logContains("Failed to get token")) << "the answer comes through the run loop";
  ASSERT_TRUE(h.run("wait 0").ok);
  EXPECT_TRUE(h.logContains("Failed to get token, error:no network"));
  // A failed registration leaves the token stored earlier in place.
  EXPECT_EQ(h.defaults("pToken"), token);
}

TEST(PushTokenText, EightGroupsOfLowerCaseHex) {
  std::vector<unsigned char> bytes(32);
  // Bytes are filled as i * 8 + 2. The first four are then overwritten so that a leading zero
  // nibble, upper-case input, a zero byte and 0xff together must come out as "0aab00ff ".
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 8 + 2);
  bytes[0] = 10;
  bytes[1] = 0xAB;
  bytes[2] = 0;
  bytes[3] = 0xff;
  std::string text = pushTokenText(bytes);
  EXPECT_EQ(text.size(), 71u);
  EXPECT_EQ(text.substr(0, 9), "0aab00ff ");
  EXPECT_EQ(text.back(), 'a');  // 31 * 8 + 2 = 250 = 0xfa, nothing after it
  // The separators fall at indices 8, 17, ..., 62, which is group * 9 - 1.
  for (size_t group = 1; group < 8; ++group) EXPECT_EQ(text[group * 9 - 1], ' ') << group;
  EXPECT_EQ(pushTokenText({}), "");
  // Five bytes make one full group of four and one group of a single byte, with no blank at the
  // end.
  EXPECT_EQ(pushTokenText({1, 2, 3, 4, 5}), "01020304 05");
}

TEST(Launch, TheMapKitKeyMustBeTwentyFourLettersAndDigits) {
  enum class Outcome { Starts, StopsNamingTheKey };
  struct Case {
    const char* name;
    std::string key;
    Outcome expected;
  } cases[] = {
      {"lower-case letters", "abcdefghijklmnopqrstuvwx", Outcome::Starts},
      {"upper-case letters and digits", "ABCDEFGHIJKL012345678901", Outcome::Starts},
      {"one short", "abcdefghijklmnopqrstuvw", Outcome::StopsNamingTheKey},
      {"one over", "abcdefghijklmnopqrstuvwxy", Outcome::StopsNamingTheKey},
      {"a sign", "abcdefghijklmnopqrstuvw!", Outcome::StopsNamingTheKey},
      {"a blank", "abcdefghijk mnopqrstuvwx", Outcome::StopsNamingTheKey},
      {"a letter outside ASCII", "abcdefghijklmnopqrstuv\xc3\xa9", Outcome::StopsNamingTheKey},
      {"empty", "", Outcome::StopsNamingTheKey},
  };
  for (const auto& c : cases) {
    // Each case starts from the current deployment and changes only the key, so only the key check
    // can decide the outcome.
    Deployment d = Deployment::current();
    d.mapKitKey = c.key;
    Harness h({.deployment = d});
    if (c.expected == Outcome::Starts) {
      ASSERT_TRUE(h.started().ok()) << c.name << ": " << h.started().message();
      EXPECT_TRUE(platform::MapManager::kitStarted()) << c.name;
      EXPECT_FALSE(h.logContains("manager start failed!")) << c.name;
      EXPECT_TRUE(h.dumpContains("LoginViewController")) << c.name;
    } else {
      // A refused key stops start-up with one fixed message, whatever the key's fault was.
      EXPECT_FALSE(h.started().ok()) << c.name;
      EXPECT_EQ(h.started().message(), "deployment: \"mapKitKey\" must be 24 letters and digits")
          << c.name;
    }
  }
}

TEST(Launch, AMapKitRefusalIsLoggedAndStartUpGoesOn) {
  Harness h;
  ASSERT_TRUE(h.started().ok());
  // The kit refuses a launch without a key; the deployment check never lets one through, so
  // the launch is run here with a deployment installed as it stands.
  Deployment keyless = Deployment::current();
  keyless.mapKitKey = "";
  ScopedDeployment scoped(keyless);
  // The kit is reset so that kitStarted reports only this launch, not the harness's earlier one.
  platform::MapManager::resetKit();
  // Log lines are counted first so that only the lines written by this launch are inspected.
  auto before = static_cast<long>(h.log().lines().size());
  AppDelegate delegate;
  EXPECT_TRUE(delegate.application(Application::shared(), platform::LaunchOptions{}));
  EXPECT_FALSE(platform::MapManager::kitStarted());
  std::vector<std::string> lines(h.log().lines().begin() + before, h.log().lines().end());
  auto refused = std::find(lines.begin(), lines.end(), "manager start failed!");
  ASSERT_NE(refused, lines.end());
  // A "SysGMT " line after the refusal shows the launch carried on past the kit's failure.
  EXPECT_NE(std::find_if(refused, lines.end(),
                         [](const std::string& l) { return l.rfind("SysGMT ", 0) == 0; }),
            lines.end())
      << "the launch went on past the kit";
  // Even with the kit refused, the delegate still sets up a window and its root screen.
  ASSERT_NE(delegate.window, nullptr);
  EXPECT_NE(delegate.window->rootViewController(), nullptr);
}

TEST(Launch, SecondLaunchAfterAZoneChangeRewritesTheOffset) {
  // Shanghai gives "8:00"; after the restart in St. John's, both keys must hold the new "-3:30",
  // not the stored value.
  Harness h({.timeZone = "Asia/Shanghai"});
  ASSERT_TRUE(h.started().ok());
  EXPECT_EQ(h.defaults("SysTime"), "8:00");
  ASSERT_TRUE(h.restart({.timeZone = "America/St_Johns"}).ok());
  EXPECT_EQ(h.defaults("SysTime"), "-3:30");
  EXPECT_EQ(h.defaults("SysGMT"), "-3:30");
}

TEST(RemoteNotifications, CompletionEntryVibratesPlaysShowsTheBannerAndCounts) {
  // On OS 9, a background push-bg goes through the completion entry. It vibrates, plays sound
  // 1007, logs the payload last, shows a banner with the app name and the alert, sets the badge to
  // 1 and reports NoData as the fetch result.
  Harness h({.osVersion = 9.0});
  ASSERT_TRUE(h.run("background").ok);
  auto before = h.log().lines().size();
  auto r = h.run(R"(push-bg {"aps":{"alert":"hi"}})");
  ASSERT_TRUE(r.ok) << r;
  std::vector<std::string> lines(h.log().lines().begin() + static_cast<long>(before),
                                 h.log().lines().end());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "vibrate");
  EXPECT_EQ(lines[1], "system sound 1007");
  EXPECT_EQ(lines.back(), R"({"aps":{"alert":"hi"}})");
  EXPECT_TRUE(h.dumpContains("banner: \"" + Deployment::current().appName + "\" \"hi\""))
      << h.dump();
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 1);
  EXPECT_EQ(ApplicationHost::shared().fetchResults(),
            std::vector<platform::BackgroundFetchResult>{platform::BackgroundFetchResult::NoData});

  // The banner is still shown after 2.9 seconds and gone by 3.0 seconds.
  ASSERT_TRUE(h.run("wait 2.9").ok);
  EXPECT_TRUE(h.dumpContains("banner:"));
  ASSERT_TRUE(h.run("wait 0.1").ok);
  EXPECT_FALSE(h.dumpContains("banner:")) << h.dump();

  // Returning to the foreground clears the badge.
  ASSERT_TRUE(h.run("foreground").ok);
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
  EXPECT_TRUE(h.logContains("AppDelegate.applicationWillEnterForeground"));
}

TEST(RemoteNotifications, PlainEntryHasNoSoundsAndAPayloadWithoutApsStillCounts) {
  Harness h({.osVersion = 6.1});  // the plain entry is the platform's only one before OS 7
  auto r = h.run(
      "push {\"aps\":{\"alert\":\"one\"}}\n"
      "push {\"x\":1}\n");
  ASSERT_TRUE(r.ok) << r;
  EXPECT_FALSE(h.logContains("vibrate"));
  EXPECT_FALSE(h.logContains("system sound"));
  // Both pushes count, including the one whose payload has no aps.
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 2);
  // The second banner replaced the first: the title alone.
  auto dump = h.dump();
  // The newline right after the title shows the banner has no body, because the second payload
  // carries no alert.
  EXPECT_NE(dump.find("banner: \"" + Deployment::current().appName + "\"\n"), std::string::npos)
      << dump;
  EXPECT_TRUE(h.logContains(R"({"x":1})"));
  // The plain entry reports no fetch result.
  EXPECT_TRUE(ApplicationHost::shared().fetchResults().empty());
}

TEST(RemoteNotifications, OldSystemsUseThePlainEntryEvenInTheBackground) {
  Harness h({.osVersion = 6.1});
  // On OS 6.1, even a background push-bg takes the plain entry, so nothing vibrates, yet the badge
  // still counts.
  ASSERT_TRUE(h.run("background\npush-bg {\"aps\":{\"alert\":\"hi\"}}").ok);
  EXPECT_FALSE(h.logContains("vibrate"));
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 1);
}

TEST(LifeCycle, LinesAndBadge) {
  Harness h;
  // A foreground push followed by background must leave the badge at 1. The dump shows "badge: 1"
  // until foreground clears it, and then the badge line disappears.
  auto r = h.run("push {\"aps\":{\"alert\":\"x\"}}\nbackground");
  ASSERT_TRUE(r.ok) << r;
  EXPECT_TRUE(h.logContains("AppDelegate.applicationDidEnterBackground"));
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 1);
  EXPECT_TRUE(h.dumpContains("badge: 1"));
  ASSERT_TRUE(h.run("foreground").ok);
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
  EXPECT_FALSE(h.dumpContains("badge:"));
}

}  // namespace
}  // namespace tracker
