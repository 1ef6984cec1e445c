// The input and sending rules of every command key: how it opens on each path, the SMS text and
// the platform pair it builds.

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "commands/command_menu.h"

namespace tracker {
namespace {

using O = Opening;
using Pair = std::optional<PlatformPair>;
using Text = std::optional<std::string>;

// One key: what it asks for and builds on the SMS path and on the platform path.
struct KeyCase {
  // The key as it appears in commandMenu and as looked up by commandRule.
  std::string key;
  // The SMS path's opening, the input given to it, and the expected SMS text; nullopt means no
  // text is built.
  O sms;
  CommandInput smsInput;
  Text smsText;
  // The platform path's opening, its input, and the expected type and parameter pair; nullopt
  // means no pair is built.
  O platform;
  CommandInput platformInput;
  Pair pair;
};

const std::string kPassword = "1234";
const std::string kPhone = "13800000000";

// Always two texts, so a one-field input has an empty second text.
CommandInput typed(std::string first, std::string second = "") {
  CommandInput in;
  in.texts = {std::move(first), std::move(second)};
  return in;
}
// row is the picked row and rowText the shown text of that row; nxPassword is only used for the NX
// pickers.
CommandInput picked(int row, std::string text = "", std::string nxPassword = "") {
  CommandInput in;
  in.row = row;
  in.rowText = std::move(text);
  in.nxPassword = std::move(nxPassword);
  return in;
}
PlatformPair pair(std::string type, std::string paramter) {
  return {std::move(type), std::move(paramter)};
}

const std::vector<KeyCase>& keyCases() {
  // Worked examples from the rows: "adm" joins the password and phone as "adm1234,13800000000" for
  // SMS, while the platform gets only the phone under S7101. "spd" pads 80 to "spd080". "t" pads
  // both values to three digits around s and n. "LAG" row 1 sends "LAG2" but row 1 on the platform
  // is "2". "time" uses the row's text, not its index. "GPS_uplaod" pads the first value to two
  // digits and drops the colon, giving "05,0830", and joins the platform pair with "-".
  static const std::vector<KeyCase> kCases{
      {"adm", O::TwoFields, typed(kPassword, kPhone), "adm1234,13800000000", O::OneField,
       typed(kPhone), pair("S7101", kPhone)},
      {"adm%@,", O::OneField, typed(kPassword), "adm1234,", O::Confirm, {}, pair("S7101", "")},
      {"sos,", O::TwoFields, typed("131", "132"), "sos,131,132", O::TwoFields, typed("131", "132"),
       pair("S7102", "131-132")},
      {"sos,,", O::SendNow, {}, "sos,,", O::Confirm, {}, pair("S7102", "-")},
      {"SOS", O::SendNow, {}, "SOS", O::Confirm, {}, std::nullopt},
      {"pwd", O::TwoFields, typed(kPassword, "5678"), "pwd1234,5678", O::TwoFields,
       typed(kPassword, "5678"), pair("S7103", "1234-5678")},
      {"111", O::SendNow, {}, "111", O::Confirm, {}, pair("SCF0", "")},
      {"000", O::SendNow, {}, "000", O::Confirm, {}, pair("SCF1", "")},
      {"666", O::OneField, typed("x"), "666", O::OneField, typed("x"), pair("S200", "")},
      {"555", O::OneField, typed("x"), "555", O::OneField, typed("x"), pair("S201", "")},
      {"apn", O::Screen, {}, std::nullopt, O::NotOffered, {}, std::nullopt},
      {"auto1", O::SendNow, {}, "auto1", O::Confirm, {}, pair("S7106111", "")},
      {"auto0", O::SendNow, {}, "auto0", O::Confirm, {}, pair("S7106000", "")},
      {"pwr1", O::SendNow, {}, "pwr1", O::Confirm, {}, pair("S7107111", "")},
      {"pwr0", O::SendNow, {}, "pwr0", O::Confirm, {}, pair("S7107000", "")},
      {"tim", O::OneField, typed("15"), "tim15", O::OneField, typed("15"), pair("S7108", "15")},
      {"vib", O::Screen, {}, std::nullopt, O::Screen, {}, std::nullopt},
      {"sos%@", O::Picker, picked(3), "sos3", O::Picker, picked(3), pair("S7109SOS", "3")},
      {"move", O::OneField, typed("200"), "move200", O::OneField, typed("200"),
       pair("S7110", "200")},
      {"move0", O::SendNow, {}, "move0", O::Confirm, {}, pair("S7110", "0")},
      {"spd", O::OneField, typed("80"), "spd080", O::OneField, typed("80"), pair("S7111", "80")},
      {"spd0", O::SendNow, {}, "spd0", O::Confirm, {}, pair("S7111", "0")},
      {"gprs", O::Picker, picked(1), "gprs1", O::Picker, picked(1), pair("S7112", "1")},
      {"123", O::SendNow, {}, "123", O::Confirm, {}, std::nullopt},
      {"where", O::SendNow, {}, "where", O::Confirm, {}, std::nullopt},
      {"t", O::TwoFields, typed("30", "5"), "t030s005n", O::NotOffered, {}, std::nullopt},
      {"notn", O::SendNow, {}, "notn", O::Confirm, {}, std::nullopt},
      {"stockade", O::Screen, {}, std::nullopt, O::Screen, {}, std::nullopt},
      {"nostockade", O::SendNow, {}, "nostockade", O::Confirm, {}, pair("S21", "---")},
      {"222", O::SendNow, {}, "222", O::OneField, typed(kPhone), pair("R8", kPhone)},
      {"RST", O::SendNow, {}, "RST", O::Confirm, {}, pair("R1", "")},
      {"format", O::OneField, typed("x"), "format", O::OneField, typed("x"), pair("S7113", "")},
      {"LAG", O::Picker, picked(1), "LAG2", O::Picker, picked(1), pair("S7114", "2")},
      {"time", O::Picker, picked(20, "8"), "time,8", O::Picker, picked(20, "8"),
       pair("S7115", "8")},
      {"SLP", O::Screen, {}, std::nullopt, O::Screen, {}, std::nullopt},
      {"SLP,", O::OneField, typed(kPassword), "sleep1234 off", O::NotOffered, {}, std::nullopt},
      {"almcall", O::OneField, typed("3"), "almcall3", O::NotOffered, {}, std::nullopt},
      {"201", O::SendNow, {}, "201", O::Confirm, {}, pair("S71171", "")},
      {"301", O::SendNow, {}, "301", O::Confirm, {}, pair("S71170", "")},
      {"STATUS", O::SendNow, {}, "STATUS", O::Confirm, {}, std::nullopt},
      {"PARAM1", O::SendNow, {}, "PARAM1", O::Confirm, {}, pair("S7118", "")},
      {"PARAM2", O::SendNow, {}, "PARAM2", O::Confirm, {}, pair("S7119", "")},
      {"acclt", O::OneField, typed("60"), "acclt,60", O::OneField, typed("60"),
       pair("S7120", "60")},
      {"accrt", O::OneField, typed("60"), "accrt,60", O::OneField, typed("60"),
       pair("S7121", "60")},
      {"run", O::OneField, typed("30"), "run,30", O::OneField, typed("30"), pair("S7122", "30")},
      {"stop", O::OneField, typed("600"), "stop,600", O::OneField, typed("600"),
       pair("S7123", "600")},
      {"accon", O::SendNow, {}, "accon", O::Confirm, {}, pair("S7124", "")},
      {"accoff", O::SendNow, {}, "accoff", O::Confirm, {}, pair("S7125", "")},
      {"DC", O::OneField, typed(kPassword), "DC1234", O::NotOffered, {}, std::nullopt},
      {"DO", O::OneField, typed(kPassword), "DO1234", O::NotOffered, {}, std::nullopt},
      {"GPS_workTime", O::OneField, typed("45"), "dw045", O::OneField, typed("45"),
       pair("330S711", "45")},
      {"GPS_ON", O::SendNow, {}, "dw999", O::Confirm, {}, pair("330S712", "")},
      {"GPS_OFF", O::SendNow, {}, "dw005", O::Confirm, {}, pair("330S713", "")},
      {"GPS_interval", O::OneField, typed("2"), "dw005,02", O::OneField, typed("2"),
       pair("330S714", "2")},
      {"GPS_uplaod", O::TwoFields, typed("5", "8:30"), "dw005,05,0830", O::TwoFields,
       typed("5", "8:30"), pair("330S715", "5-0830")},
      {"adm_NX",
       O::TwoFields,
       typed(kPassword, kPhone),
       "admin1234 13800000000",
       O::NotOffered,
       {},
       std::nullopt},
      {"admDe_NX", O::OneField, typed(kPassword), "noadmin1234", O::NotOffered, {}, std::nullopt},
      {"sos_NX",
       O::TwoFields,
       typed(kPassword, kPhone),
       "SOS1234 13800000000",
       O::NotOffered,
       {},
       std::nullopt},
      {"sosDe_NX", O::OneField, typed(kPassword), "nosos1234", O::NotOffered, {}, std::nullopt},
      {"SMS_location", O::OneField, typed(kPassword), "G1234#", O::NotOffered, {}, std::nullopt},
      {"spd_NX",
       O::TwoFields,
       typed(kPassword, "80"),
       "Speed1234 80",
       O::NotOffered,
       {},
       std::nullopt},
      {"spd0_NX", O::OneField, typed(kPassword), "nospeed1234", O::NotOffered, {}, std::nullopt},
      {"GPRS_open_NX", O::OneField, typed(kPassword), "GPRS1234", O::NotOffered, {}, std::nullopt},
      {"GPRS_close_NX",
       O::OneField,
       typed(kPassword),
       "nogprs1234",
       O::NotOffered,
       {},
       std::nullopt},
      {"APN_NX",
       O::TwoFields,
       typed(kPassword, "cmnet"),
       "apn1234 cmnet",
       O::NotOffered,
       {},
       std::nullopt},
      {"APN_user_NX",
       O::TwoFields,
       typed(kPassword, "user"),
       "apnuser1234 user",
       O::NotOffered,
       {},
       std::nullopt},
      {"APN_pwd_NX",
       O::TwoFields,
       typed(kPassword, "secret"),
       "apnpasswd1234 secret",
       O::NotOffered,
       {},
       std::nullopt},
      {"device_timezone_NX",
       O::OneField,
       picked(20, "8", kPassword),
       "timezone1234 8",
       O::NotOffered,
       {},
       std::nullopt},
      {"device_language_NX",
       O::OneField,
       picked(0, "", kPassword),
       "LAG1234 1",
       O::NotOffered,
       {},
       std::nullopt},
      {"reboot_NX", O::OneField, typed(kPassword), "begin1234", O::NotOffered, {}, std::nullopt},
      {"check_NX", O::OneField, typed(kPassword), "check1234", O::NotOffered, {}, std::nullopt},
  };
  // The table is a function-local static, so the pointers returned by caseOf stay valid for the
  // whole run.
  return kCases;
}

// Linear search by key, returning nullptr when no case has that key.
const KeyCase* caseOf(const std::string& key) {
  for (const auto& c : keyCases())
    if (c.key == key) return &c;
  return nullptr;
}

TEST(CommandInput, EveryKeyOfEveryMenuOpensAndBuildsAsItsPathSays) {
  std::set<std::string> seen;
  // Every device type from 1 to 5, both menu kinds, and both the SMS and platform paths are
  // walked.
  for (int type = 1; type <= 5; ++type) {
    for (MenuKind kind : {MenuKind::Common, MenuKind::General}) {
      for (bool platform : {false, true}) {
        CommandDevice device{"42", "Van", std::to_string(type), "861234", "13800000001"};
        // The sixth field "7" is what gives this device the platform path.
        if (platform) device.push_back("7");
        for (const auto& key : commandMenu(device, kind)) {
          const std::string what = "type " + std::to_string(type) +
                                   (kind == MenuKind::Common ? " Common " : " General ") +
                                   (platform ? "platform " : "SMS ") + key;
          const KeyCase* c = caseOf(key);
          // Every key a menu lists must have a row in the table, or the test stops here.
          ASSERT_NE(c, nullptr) << what;
          seen.insert(key);
          const CommandRule& rule = commandRule(key);
          // On the SMS path a listed key must be offered, must open as its row says and must build
          // the expected text; the platform checks are then skipped.
          if (!platform) {
            EXPECT_EQ(rule.sms, c->sms) << what;
            EXPECT_NE(rule.sms, O::NotOffered) << what;
            EXPECT_EQ(commandSmsText(key, c->smsInput), c->smsText) << what;
            continue;
          }
          EXPECT_EQ(rule.platform, c->platform) << what;
          EXPECT_EQ(commandPlatformPair(key, c->platformInput), c->pair) << what;
          // The NX menus are never opened for the platform: their commands are SMS only.
          if (type != 5) {
            EXPECT_NE(rule.platform, O::NotOffered) << what;
          }
          // A key opened directly on the platform path, not through a screen, must have a pair in
          // its row.
          if (rule.platform != O::NotOffered && rule.platform != O::Screen) {
            EXPECT_TRUE(c->pair.has_value()) << what;
          }
        }
      }
    }
  }
  // Every key a menu lists has been through the table, and no case is left unused.
  EXPECT_EQ(seen.size(), keyCases().size());
}

TEST(CommandInput, EdgeCasesOfTheBuiltTexts) {
  // One key, one input, and the SMS text and platform pair each may build. For example, "spd" with
  // "fast" sends "spd000" by SMS but passes "fast" unchanged to the platform, and "1200" goes as
  // "spd1200" on both paths.
  struct Case {
    std::string key;
    CommandInput input;
    Text sms;
    Pair platform;
  } cases[] = {
      {"adm", typed("pw", "139"), "admpw,139", std::nullopt},
      {"adm", typed("139"), std::nullopt, pair("S7101", "139")},
      {"sos,", typed("", ""), "sos,,", pair("S7102", "-")},
      {"spd", typed("1200"), "spd1200", pair("S7111", "1200")},
      {"spd", typed("fast"), "spd000", pair("S7111", "fast")},
      {"t", typed("abc", "7"), "t000s007n", std::nullopt},
      {"GPS_workTime", typed("5"), "dw5", std::nullopt},
      {"GPS_workTime", typed("6"), "dw006", std::nullopt},
      {"GPS_workTime", typed("9"), "dw009", std::nullopt},
      {"GPS_workTime", typed("10"), "dw010", std::nullopt},
      {"GPS_workTime", typed("99"), "dw099", std::nullopt},
      {"GPS_workTime", typed("360"), "dw360", std::nullopt},
      {"GPS_interval", typed("9"), "dw005,09", std::nullopt},
      {"GPS_interval", typed("12"), "dw005,12", std::nullopt},
      {"GPS_interval", typed("1"), "dw005,1", std::nullopt},
      {"GPS_uplaod", typed("12", "8:30"), "dw005,12,0830", pair("330S715", "12-0830")},
      {"GPS_uplaod",
       typed("12",
             "8\xEF\xBC\x9A"
             "30"),
       "dw005,12,0830", pair("330S715", "12-0830")},
      {"GPS_uplaod", typed("5", "18:5"), "dw005,05,1805", pair("330S715", "5-1805")},
      {"GPS_uplaod", typed("5", "0830"), std::nullopt, std::nullopt},
      {"LAG", picked(0), "LAG1", pair("S7114", "1")},
      {"time", picked(0, "-12"), "time,-12", pair("S7115", "-12")},
      {"sos%@", picked(0), "sos0", pair("S7109SOS", "0")},
      // Typed text goes in as typed: commas, quotes and Chinese characters included.
      {"move", typed("1,\"2'\xE4\xB8\xAD"), "move1,\"2'\xE4\xB8\xAD",
       pair("S7110", "1,\"2'\xE4\xB8\xAD")},
      {"pwd", typed("a<b", "c&d"), "pwda<b,c&d", pair("S7103", "a<b-c&d")},
  };
  for (const auto& c : cases) {
    // The SMS text is checked only when the case expects one.
    if (c.sms) {
      EXPECT_EQ(commandSmsText(c.key, c.input), c.sms) << c.key << " " << c.input.text(0);
    }
    // The pair is checked when one is expected, or when no SMS text is expected at all. A row with
    // both missing therefore checks that the platform builds nothing, while a row with only an SMS
    // text, such as "t", leaves the platform unchecked.
    if (c.platform || !c.sms) {
      EXPECT_EQ(commandPlatformPair(c.key, c.input), c.platform) << c.key << " " << c.input.text(0);
    }
  }
}

TEST(CommandInput, ACommandWhoseInputHoldsAPasswordIsLoggedByItsKey) {
  // The first list includes "apn" and "SLP", which open screens, alongside the keys whose input
  // holds a password; the second list holds keys that must not count as asking for one.
  for (const char* key : {"adm", "adm%@,", "pwd", "SLP,", "DC", "DO", "adm_NX", "APN_pwd_NX",
                          "device_timezone_NX", "check_NX", "apn", "SLP"})
    EXPECT_TRUE(asksForPassword(key)) << key;
  for (const char* key :
       {"sos,", "tim", "spd", "555", "GPS_uplaod", "111", "LAG", "t", "stockade", "vib"})
    EXPECT_FALSE(asksForPassword(key)) << key;
}

}  // namespace
}  // namespace tracker
