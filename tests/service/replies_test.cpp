/*
 * Tests the readers that turn service reply texts into outcomes and message keys. readJsonReply
 * and replyState handle JSON replies that carry a "state" field, and readUpdateDeviceReply handles
 * the device-update reply. readIntegerReply covers bare integers; DeviceStatus, CapabilityFlags
 * and WarnString cover dash-separated field texts. readCommandResult reads command replies for
 * three families of screens. Most tests loop over a table of input texts and expected results,
 * labelling each failure with its input.
 */
#include "service/replies.h"

#include <gtest/gtest.h>

#include "platform/foundation/device.h"

namespace tracker {
namespace {

// Text that is not a JSON object (empty, plain words, truncated, an array or a bare number) is
// Ignored with state 0 and no key. State 0 is Success whether it comes as a number or a text. 2002
// is NothingFound with key "no_result", and any other readable state is a Failure with the default
// key "getdataerror".
TEST(JsonReplies, FollowTheSharedConventions) {
  struct Case {
    const char* text;
    ReplyOutcome outcome;
    long long state;
    const char* key;  // messageKey() with the default failure key
  };
  const Case cases[] = {
      {"", ReplyOutcome::Ignored, 0, ""},
      {"Server error", ReplyOutcome::Ignored, 0, ""},
      {"{\"state\":", ReplyOutcome::Ignored, 0, ""},
      {"[1,2]", ReplyOutcome::Ignored, 0, ""},
      {"5", ReplyOutcome::Ignored, 0, ""},
      {"{\"state\":0,\"arr\":[]}", ReplyOutcome::Success, 0, ""},
      {"{\"state\":\"0\"}", ReplyOutcome::Success, 0, ""},
      {"{\"state\":2002}", ReplyOutcome::NothingFound, 2002, "no_result"},
      {"{\"state\":\"2002\"}", ReplyOutcome::NothingFound, 2002, "no_result"},
      {"{\"state\":1}", ReplyOutcome::Failure, 1, "getdataerror"},
      {"{\"state\":-1}", ReplyOutcome::Failure, -1, "getdataerror"},
      {"{\"state\":2005}", ReplyOutcome::Failure, 2005, "getdataerror"},
  };
  for (const auto& c : cases) {
    auto reply = readJsonReply(c.text);
    EXPECT_EQ(reply.outcome, c.outcome) << c.text;
    EXPECT_EQ(reply.state, c.state) << c.text;
    EXPECT_EQ(reply.messageKey(), c.key) << c.text;
  }
  // The argument replaces the default failure key, so state 3 with "savefailed" gives
  // "savefailed".
  EXPECT_EQ(readJsonReply("{\"state\":3}").messageKey("savefailed"), "savefailed");
  // The parsed reply stays in json, so callers read its arrays after checking the outcome.
  EXPECT_EQ(readJsonReply("{\"state\":0,\"arr\":[{\"id\":7}]}").json["arr"][0]["id"].integer(), 7);
}

// "state" is the verdict: only a number or a text can say success; a reply object without one
// that reads is a failure, never a success of state 0.
TEST(JsonReplies, AStateThatIsNeitherANumberNorATextIsAFailure) {
  struct Case {
    const char* text;
    ReplyOutcome outcome;
    UpdateDeviceOutcome update;
  };
  // The member name is matched case-sensitively, so "State" is not read. Null, boolean, array and
  // object states are unreadable, while the number 0.0 and the text " 0" both read as state 0.
  const Case cases[] = {
      {R"({})", ReplyOutcome::Failure, UpdateDeviceOutcome::Failed},
      {R"({"userInfo":{"userID":0}})", ReplyOutcome::Failure, UpdateDeviceOutcome::Failed},
      {R"({"State":0})", ReplyOutcome::Failure, UpdateDeviceOutcome::Failed},
      {R"({"state":null})", ReplyOutcome::Failure, UpdateDeviceOutcome::Failed},
      {R"({"state":false})", ReplyOutcome::Failure, UpdateDeviceOutcome::Failed},
      {R"({"state":true})", ReplyOutcome::Failure, UpdateDeviceOutcome::Failed},
      {R"({"state":[0]})", ReplyOutcome::Failure, UpdateDeviceOutcome::Failed},
      {R"({"state":{"code":0}})", ReplyOutcome::Failure, UpdateDeviceOutcome::Failed},
      {R"({"state":0.0})", ReplyOutcome::Success, UpdateDeviceOutcome::Failed},
      {R"({"state":" 0"})", ReplyOutcome::Success, UpdateDeviceOutcome::Failed},
      {R"({"state":"2005"})", ReplyOutcome::Failure, UpdateDeviceOutcome::Saved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto json = platform::Json::parse(c.text);
    // A state was read exactly when the JSON outcome is Success or the update outcome is Saved. In
    // this table those are the only cases with a readable state: "2005" is a Failure for
    // readJsonReply but Saved for readUpdateDeviceReply.
    const bool readable =
        c.outcome == ReplyOutcome::Success || c.update == UpdateDeviceOutcome::Saved;
    EXPECT_EQ(replyState(json).has_value(), readable);
    EXPECT_EQ(readJsonReply(c.text).outcome, c.outcome);
    EXPECT_EQ(readUpdateDeviceReply(c.text), c.update);
  }
}

// For updates, 2005 means saved and 2003 means the car number already exists. 0 and 2002, which
// mean success or no result elsewhere, count as a failed save here. Unreadable text is Ignored and
// has an empty key.
TEST(JsonReplies, UpdateDeviceSucceedsWith2005) {
  struct Case {
    const char* text;
    UpdateDeviceOutcome outcome;
    const char* key;
  };
  const Case cases[] = {
      {"{\"state\":2005}", UpdateDeviceOutcome::Saved, "saveSucess"},
      {"{\"state\":\"2003\"}", UpdateDeviceOutcome::CarNumberExists, "carno_exists"},
      {"{\"state\":0}", UpdateDeviceOutcome::Failed, "savefailed"},
      {"{\"state\":2002}", UpdateDeviceOutcome::Failed, "savefailed"},
      {"", UpdateDeviceOutcome::Ignored, ""},
      {"oops", UpdateDeviceOutcome::Ignored, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readUpdateDeviceReply(c.text), c.outcome) << c.text;
    EXPECT_EQ(messageKey(readUpdateDeviceReply(c.text)), c.key) << c.text;
  }
}

// Leading blanks and a sign are accepted and reading stops at the first non-digit, so "7abc" gives
// 7. No digits at all, as in "abc" or "", gives 0.
TEST(BareIntegerReplies, ReadTheirIntegerValue) {
  struct Case {
    const char* text;
    long long value;
  };
  const Case cases[] = {{"1", 1},    {"  12", 12}, {"-5", -5}, {"+3", 3},
                        {"7abc", 7}, {"abc", 0},   {"", 0},    {"0", 0}};
  for (const auto& c : cases) EXPECT_EQ(readIntegerReply(c.text), c.value) << c.text;
}

// Each localized word shows as "<key>", so the tests see which key was used.
std::string bracketed(const std::string& key) {
  return "<" + key + ">";
}

// The code is read before the first dash and the detail between the first and second dash, so
// "1-20-extra" gives 1 and "20". A text that is absent, empty, a lone dash or has a non-numeric
// code reads as code 0, "notenabled". "-1" reads as code -1, not as an empty code with a detail.
// Codes with a word show the word, a space and the detail. Code 7 shows only its detail, and -1
// and 9 show nothing. Here, only codes 1 and 2 are online.
TEST(DeviceStatusText, CodesDetailsAndShownText) {
  struct Case {
    std::optional<std::string> text;
    long long code;
    const char* detail;
    const char* shown;
    bool online;
  };
  const Case cases[] = {
      {"2", 2, "", "<stationary> ", true},
      {"1-20", 1, "20", "<movement> 20", true},
      {"7-Parked at depot", 7, "Parked at depot", "Parked at depot", false},
      {std::nullopt, 0, "", "<notenabled> ", false},
      {"abc-x", 0, "x", "<notenabled> x", false},
      {"-1", -1, "", "", false},
      {"3", 3, "", "<offline> ", false},
      {"4-due", 4, "due", "<arrears> due", false},
      {"1-20-extra", 1, "20", "<movement> 20", true},
      {"2-", 2, "", "<stationary> ", true},
      {"", 0, "", "<notenabled> ", false},
      {"-", 0, "", "<notenabled> ", false},
      {"9", 9, "", "", false},
  };
  for (const auto& c : cases) {
    auto status = DeviceStatus::read(c.text);
    std::string label = c.text.value_or("(absent)");
    EXPECT_EQ(status.code, c.code) << label;
    EXPECT_EQ(status.detail, c.detail) << label;
    EXPECT_EQ(status.shownText(bracketed), c.shown) << label;
    EXPECT_EQ(status.online(), c.online) << label;
  }
}

// Without an argument, shownText localizes through the phone's preferred languages. With "keys"
// the word shows as its key, with "en" as the English word. Code 8 shows its detail only.
TEST(DeviceStatusText, ShownInThePhonesLanguage) {
  platform::ScopedDeviceFacts facts;
  facts->preferredLanguages = {"keys"};
  EXPECT_EQ(DeviceStatus::read(std::optional<std::string>("1-20")).shownText(), "movement 20");
  EXPECT_EQ(DeviceStatus::read(std::optional<std::string>("8-x")).shownText(), "x");
  facts->preferredLanguages = {"en"};
  EXPECT_EQ(DeviceStatus::read(std::optional<std::string>("3")).shownText(), "Offline ");
  EXPECT_EQ(DeviceStatus::read(std::optional<std::string>("1-20")).shownText(), "Moving 20");
}

// JSON values are read like texts: a number becomes its code, and both null and a missing member
// read as "notenabled".
TEST(DeviceStatusText, ReadFromReplyValues) {
  auto reply = platform::Json::parse("{\"a\":2,\"b\":\"1-30\",\"c\":null,\"e\":-1}");
  EXPECT_EQ(DeviceStatus::read(reply["a"]).code, 2);
  EXPECT_EQ(DeviceStatus::read(reply["b"]).detail, "30");
  EXPECT_EQ(DeviceStatus::read(reply["c"]).wordKey(), "notenabled");
  EXPECT_EQ(DeviceStatus::read(reply["missing"]).wordKey(), "notenabled");
  EXPECT_EQ(DeviceStatus::read(reply["e"]).code, -1);
}

// Fields one to four map to oilOff, oilOn, arm and disarm, and only a field that is exactly "1"
// sets its flag. With fewer than four dash-separated fields, as in "1-1-1" or "1111", every flag
// is false. Fields past the fourth are ignored.
TEST(CapabilityFlagsText, NeedAtLeastFourFields) {
  struct Case {
    std::optional<std::string> text;
    bool oilOff, oilOn, arm, disarm;
  };
  const Case cases[] = {
      {"1-1-1", false, false, false, false},   {"0-1-0-1-0", false, true, false, true},
      {"1-0-1-0", true, false, true, false},   {"0-0-0-0-0", false, false, false, false},
      {"1-1-1-1-1-1", true, true, true, true}, {"2-1-x-1", false, true, false, true},
      {"", false, false, false, false},        {std::nullopt, false, false, false, false},
      {"1111", false, false, false, false},
  };
  for (const auto& c : cases) {
    auto flags = CapabilityFlags::read(c.text);
    std::string label = c.text.value_or("(absent)");
    EXPECT_EQ(flags.oilOff, c.oilOff) << label;
    EXPECT_EQ(flags.oilOn, c.oilOn) << label;
    EXPECT_EQ(flags.arm, c.arm) << label;
    EXPECT_EQ(flags.disarm, c.disarm) << label;
  }
}

// An absent or empty sign-in gives the default text. A short text is padded with "0" to eleven
// fields, and any field other than "1" becomes "0". In this table, the filter's first character is
// 1 exactly when the eleventh field is 0, and its second exactly when the fifth field is 0. For
// example, the default has both fields at 1, which gives "0011".
TEST(WarnStrings, DefaultsFieldsAndStatusFilter) {
  struct Case {
    std::optional<std::string> signIn;
    const char* text;
    const char* filter;
  };
  const Case cases[] = {
      {std::nullopt, "0-0-0-1-1-1-1-1-1-1-1", "0011"},
      {"", "0-0-0-1-1-1-1-1-1-1-1", "0011"},
      {"0-0-0-0-0-0-0-0-0-0-0", "0-0-0-0-0-0-0-0-0-0-0", "1111"},
      {"1-1-1-1-1-1-1-1-1-1-0", "1-1-1-1-1-1-1-1-1-1-0", "1011"},
      {"1-1-1-1-0-1-1-1-1-1-1", "1-1-1-1-0-1-1-1-1-1-1", "0111"},
      {"1-0-1", "1-0-1-0-0-0-0-0-0-0-0", "1111"},
      {"2-1-x-1-1-1-1-1-1-1-1", "0-1-0-1-1-1-1-1-1-1-1", "0011"},
  };
  for (const auto& c : cases) {
    auto warn = WarnString::fromSignIn(c.signIn);
    std::string label = c.signIn.value_or("(absent)");
    EXPECT_EQ(warn.text(), c.text) << label;
    EXPECT_EQ(warn.statusFilter(), c.filter) << label;
  }
  EXPECT_TRUE(WarnString::read(WarnString::kDefault).on[WarnString::Sos]);
  EXPECT_FALSE(WarnString::read(WarnString::kDefault).on[WarnString::AlertOnPhone]);
  const auto nullWarn = platform::Json::parse("{\"w\":null}");
  // A JSON null reads the same as an absent sign-in.
  EXPECT_EQ(WarnString::fromSignIn(nullWarn["w"]).text(), WarnString::kDefault);
}

// The tracker menus never accept a reply as an id: any reply that is not a known negative code
// shows "Command_send_ok". The catalogue takes -6 as "command_save" and every other unknown reply
// as the id, while the other screens take -6 as an id as well. -5 gives "commandsave" only on the
// other screens. Any reply longer than 64 characters is a failed send on all three.
TEST(CommandResults, KeysOfBothScreenFamilies) {
  struct Case {
    const char* reply;
    const char* menus;      // tracker command menus
    const char* catalogue;  // online command catalogue
    const char* other;      // command history, time-zone screen
  };
  // "=id" marks a reply taken as the command id (no message on the device-control screens).
  const Case cases[] = {
      {"-6", "Command_send_ok", "command_save", "=id"},
      {"-5", "command_save", "command_save", "commandsave"},
      {"-4", "Command_is_invalid", "command_invalid", "command_invalid"},
      {"-3", "Command_send_failed", "command_send_failed", "command_send_failed"},
      {"-2", "The_device_is_off_line", "device_offline", "device_offline"},
      {"-1", "Thd_device_is_not_exits", "device_notexist", "device_notexist"},
      {"1234", "Command_send_ok", "=id", "=id"},
      {"-7", "Command_send_ok", "=id", "=id"},
      // 64 characters are an id; 65 are more than any platform issues: the send failed.
      {"1234567890123456789012345678901234567890123456789012345678901234", "Command_send_ok", "=id",
       "=id"},
      {"12345678901234567890123456789012345678901234567890123456789012345", "Command_send_failed",
       "command_send_failed", "command_send_failed"},
  };
  for (const auto& c : cases) {
    auto menus = readCommandResult(c.reply, CommandScreens::TrackerMenus);
    auto catalogue = readCommandResult(c.reply, CommandScreens::ControlCatalogue);
    auto other = readCommandResult(c.reply, CommandScreens::ControlOther);
    EXPECT_EQ(menus.messageKey, c.menus) << c.reply;
    // An accepted reply is shown as "=id", so the table can compare it with the same column as a
    // message key.
    auto shown = [](const CommandResult& r) { return r.accepted ? "=id" : r.messageKey; };
    EXPECT_EQ(shown(catalogue), c.catalogue) << c.reply;
    EXPECT_EQ(shown(other), c.other) << c.reply;
    if (other.accepted) {
      EXPECT_EQ(other.commandId, c.reply);
    }
  }
  // An accepted reply keeps its leading space in commandId.
  EXPECT_EQ(readCommandResult(" 88", CommandScreens::ControlOther).commandId, " 88")
      << "the reply text is the command id, unchanged";
}

}  // namespace
}  // namespace tracker
