// Sending commands through the platform and polling for the tracker's answer.

#include "demo/support.h"

namespace demo::testing {
namespace {

// Form A, as the device-control screens send it.
Params formA(const std::string& id, const std::string& type, const std::string& parameter = "") {
  // Params keeps its pairs in order, so form A sends "SN" twice, first empty and then "0". The
  // parameter text goes under the key spelled "Paramter".
  return {
      {"SN", ""}, {"Paramter", parameter}, {"DeviceID", id}, {"SN", "0"}, {"CommandType", type}};
}

// Form B, as the tracker command menus send it.
Params formB(const std::string& sn, const std::string& id, const std::string& type,
             const std::string& model) {
  // Form B carries a serial number and a model, with an empty parameter.
  return {{"SN", sn}, {"DeviceID", id}, {"CommandType", type}, {"Model", model}, {"Paramter", ""}};
}

// A poll names the command by the id text that SendCommandByAPP returned, in zone 8.
Params poll(const std::string& id) {
  return {{"CommandID", id}, {"TimeZones", "8"}};
}

using DemoCommands = DemoTest;

// A command to device 101 gets a positive numeric id. The first poll reports isResponse 0, the
// second 1, and later polls stay at 1.
TEST_F(DemoCommands, AnAcceptedCommandIsAnsweredAtTheSecondPoll) {
  Reply sent = call("SendCommandByAPP", formA("101", "DY"));
  ASSERT_EQ(sent.status, 200);
  long long id = std::stoll(sent.result);
  EXPECT_GT(id, 0);
  EXPECT_EQ(json("GetResponse", poll(sent.result)),
            nlohmann::json::parse(R"({"state":0,"isResponse":0})"));
  EXPECT_EQ(json("GetResponse", poll(sent.result)),
            nlohmann::json::parse(R"({"state":0,"isResponse":1})"));
  EXPECT_EQ(json("GetResponse", poll(sent.result))["isResponse"], 1);
  // The history shows it first, answered.
  auto list = json("GetCommandList", {{"SN", ""},
                                      {"DeviceID", "101"},
                                      {"PageNo", "1"},
                                      {"PageCount", "30"},
                                      {"TimeZones", "8"},
                                      {"Language", "en"}});
  // The newest command heads the first page; its name is in English because Language is en, and
  // its send time is written in zone 8.
  const auto& top = list["commandArr"][0];
  EXPECT_EQ(top["commandName"], "Cut fuel and power");
  EXPECT_EQ(top["sendDate"], "2026/12/14 16:00:00");
  EXPECT_EQ(top["isSend"], 1);
  EXPECT_EQ(top["isResponse"], 1);
  EXPECT_EQ(top["responseText"], "OK");
  // The parameter text (which may hold a password) is kept nowhere it could be read back.
  Reply secret = call("SendCommandByAPP", formA("101", "S7103", "pw-4711"));
  EXPECT_EQ(call("GetCommandList", {{"SN", ""},
                                    {"DeviceID", "101"},
                                    {"PageNo", "1"},
                                    {"PageCount", "30"},
                                    {"TimeZones", "8"},
                                    {"Language", "en"}})
                .result.find("pw-4711"),
            std::string::npos);
  // Ids grow with each send, so the second command's id exceeds the first.
  EXPECT_GT(std::stoll(secret.result), id);
}

// An empty expected reply means the send was accepted and must return a number above 5000.
// Otherwise the case names the code: -2 for an offline device, -5 for a kept command, -1 for an
// unknown device or a serial number of another device, and -4 for a missing or unknown command
// type.
TEST_F(DemoCommands, ResultCodesByDevice) {
  struct Case {
    const char* name;
    Params params;
    const char* reply;  // "" for a command id
  };
  const Case cases[] = {
      {"answers", formA("102", "HFY"), ""},
      {"never answers", formA("110", "CR"), ""},
      {"offline", formA("112", "DY"), "-2"},
      {"long standby keeps it", formA("106", "S7122", "600"), "-5"},
      {"unknown device", formA("999", "DY"), "-1"},
      {"device id not a number", formA("abc", "DY"), "-1"},
      {"no command type", formA("102", ""), "-4"},
      {"a command type the platform does not know", formA("102", "S99XX"), "-4"},
      {"form B", formB("868120145678903", "103", "S7101", "72"), ""},
      {"form B without serial number", formB("", "103", "S7101", "72"), ""},
      {"form B of another device's serial number", formB("868120145678901", "103", "S7101", "72"),
       "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = call("SendCommandByAPP", c.params);
    ASSERT_EQ(r.status, 200) << r.body;
    if (*c.reply)
      EXPECT_EQ(r.result, c.reply);
    else
      EXPECT_GT(std::stoll(r.result), 5000) << r.result;
  }
}

TEST_F(DemoCommands, ADeviceThatNeverAnswersStaysUnanswered) {
  // Device 110 accepts commands, but twelve polls in a row still report isResponse 0.
  std::string id = call("SendCommandByAPP", formA("110", "CR")).result;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(json("GetResponse", poll(id))["isResponse"], 0) << i;
}

// A negative or unknown numeric id finds nothing (2002), while a non-numeric id is answered with
// state 1.
TEST_F(DemoCommands, PollsOfUnknownCommandsFindNothing) {
  EXPECT_EQ(call("GetResponse", poll("-6")).result, R"({"state":2002})");
  EXPECT_EQ(call("GetResponse", poll("999999")).result, R"({"state":2002})");
  EXPECT_EQ(call("GetResponse", poll("x")).result, R"({"state":1})");
}

// A kept command (-5) still enters the history, marked isSend 0.
TEST_F(DemoCommands, AKeptCommandWaitsInTheHistory) {
  ASSERT_EQ(call("SendCommandByAPP", formA("106", "S7122", "600")).result, "-5");
  auto list = json("GetCommandList", {{"SN", ""},
                                      {"DeviceID", "106"},
                                      {"PageNo", "1"},
                                      {"PageCount", "30"},
                                      {"TimeZones", "8"},
                                      {"Language", "en"}});
  EXPECT_EQ(list["commandArr"][0]["commandName"], "Upload interval moving");
  EXPECT_EQ(list["commandArr"][0]["isSend"], 0);
}

TEST_F(DemoCommands, TheHistoryOfADeviceKeepsTheNewestTwoHundred) {
  for (int i = 0; i < 250; ++i) ASSERT_EQ(call("SendCommandByAPP", formA("116", "CR")).status, 200);
  auto list = json("GetCommandList", {{"SN", ""},
                                      {"DeviceID", "116"},
                                      {"PageNo", "1"},
                                      {"PageCount", "30"},
                                      {"TimeZones", "8"},
                                      {"Language", "en"}});
  // resSize counts every kept entry, not the page of 30, so 250 sends leave it at 200.
  EXPECT_EQ(list["resSize"], 200);
}

}  // namespace
}  // namespace demo::testing
