// Paged lists (alarms, commands), deleting alarms and alarms raised as time passes.

#include <set>

#include "demo/support.h"

namespace demo::testing {
namespace {

// GetWarnList parameters: ID names an account with TypeID "0" or a device with "1". Pages count
// from 1 and default to 30 entries, with English texts.
Params warnList(const std::string& id, const std::string& type, int page, int size = 30) {
  return {{"ID", id},
          {"PageNo", std::to_string(page)},
          {"PageCount", std::to_string(size)},
          {"TypeID", type},
          {"TimeZones", "8"},
          {"Language", "en"}};
}

// Command history parameters with a fixed page size of 30.
Params commandList(const std::string& id, int page) {
  return {{"SN", ""},          {"DeviceID", id},   {"PageNo", std::to_string(page)},
          {"PageCount", "30"}, {"TimeZones", "8"}, {"Language", "en"}};
}

using DemoLists = DemoTest;

TEST_F(DemoLists, AccountAlarmsPageThirtyAtATimeNewestFirst) {
  auto first = json("GetWarnList", warnList("1001", "0", 1));
  ASSERT_EQ(first["state"], 0);
  int total = first["resSize"];
  EXPECT_GT(total, 60);
  // Ceiling division: a total of 61 gives (61 + 29) / 30 = 3 pages.
  int pages = (total + 29) / 30;
  std::vector<nlohmann::json> all;
  for (int page = 1; page <= pages; ++page) {
    auto j = json("GetWarnList", warnList("1001", "0", page));
    EXPECT_EQ(j["resSize"], total);
    // Every page but the last is full; the last holds the remainder, e.g. 61 − 30 × 2 = 1.
    EXPECT_EQ(j["arr"].size(), page < pages ? 30u : static_cast<size_t>(total - 30 * (pages - 1)));
    for (const auto& e : j["arr"]) all.push_back(e);
  }
  std::set<std::string> ids;
  for (size_t i = 0; i < all.size(); ++i) {
    for (const char* key : {"id", "name", "createDate", "warn"})
      ASSERT_TRUE(all[i][key].is_string()) << all[i];
    ids.insert(all[i]["id"]);
    if (i) {
      // createDate strings compare in time order, and newest first means each entry is no later
      // than the one before it.
      EXPECT_GE(all[i - 1]["createDate"], all[i]["createDate"]);
    }
  }
  // The set only matches the list in size if no id repeats across pages.
  EXPECT_EQ(ids.size(), all.size()) << "no alarm on two pages";
  // Past the last page: an empty page, the same total.
  auto beyond = json("GetWarnList", warnList("1001", "0", pages + 1));
  // A page past the end is empty but still reports the full resSize.
  EXPECT_EQ(beyond["arr"].size(), 0u);
  EXPECT_EQ(beyond["resSize"], total);
}

TEST_F(DemoLists, DeviceAlarmsAreThatDevicesOnly) {
  // A page size of 100 takes in more than the 60 alarms required, all of them from device 101.
  auto j = json("GetWarnList", warnList("101", "1", 1, 100));
  ASSERT_EQ(j["state"], 0);
  EXPECT_GT(j["resSize"].get<int>(), 60);
  for (const auto& e : j["arr"]) EXPECT_EQ(e["name"], "Shuttle 01");
  // Device 104 and account 1002 have no alarms to list and get 2002.
  EXPECT_EQ(call("GetWarnList", warnList("104", "1", 1)).result, R"({"state":2002})");
  EXPECT_EQ(call("GetWarnList", warnList("1002", "0", 1)).result, R"({"state":2002})");
}

// ClearExceptionMessageByID answers "1" only when ID owns the alarm and it still exists; otherwise
// it answers "0".
TEST_F(DemoLists, ADeletedAlarmIsGoneFromEveryList) {
  auto before = json("GetWarnList", warnList("102", "1", 1));
  std::string id = before["arr"][0]["id"];
  int total = before["resSize"];
  // Deleting another device's alarm through this device does nothing.
  EXPECT_EQ(call("ClearExceptionMessageByID", {{"ID", "101"}, {"TypeID", "1"}, {"ExceptionID", id}})
                .result,
            "0");
  EXPECT_EQ(call("ClearExceptionMessageByID", {{"ID", "102"}, {"TypeID", "1"}, {"ExceptionID", id}})
                .result,
            "1");
  // The same deletion a second time finds nothing and gives "0".
  EXPECT_EQ(call("ClearExceptionMessageByID", {{"ID", "102"}, {"TypeID", "1"}, {"ExceptionID", id}})
                .result,
            "0");
  auto after = json("GetWarnList", warnList("102", "1", 1));
  EXPECT_EQ(after["resSize"], total - 1);
  EXPECT_NE(after["arr"][0]["id"], id);
  // A page size of 10000 covers the account's whole list, so the deleted alarm's absence is
  // checked everywhere.
  auto account = json("GetWarnList", warnList("1001", "0", 1, 10000));
  for (const auto& e : account["arr"]) EXPECT_NE(e["id"], id);
  // The account may delete any of its alarms.
  std::string other = after["arr"][0]["id"];
  // The account, with TypeID "0", may delete an alarm that belongs to one of its devices.
  EXPECT_EQ(
      call("ClearExceptionMessageByID", {{"ID", "1001"}, {"TypeID", "0"}, {"ExceptionID", other}})
          .result,
      "1");
}

TEST_F(DemoLists, AlarmsAreRaisedAsTimePassesAndTheListStaysBounded) {
  int total = json("GetWarnList", warnList("1001", "0", 1))["resSize"];
  advance(3600);  // the shuttle raises one every 30 minutes
  auto j = json("GetWarnList", warnList("1001", "0", 1));
  // One alarm every 30 minutes means exactly two in the hour; the newest, at the top, is dated at
  // the end of that hour.
  EXPECT_EQ(j["resSize"], total + 2);
  EXPECT_EQ(j["arr"][0]["createDate"], "2026/12/14 17:00:00");
  EXPECT_EQ(j["arr"][0]["name"], "Shuttle 01");
  advance(100 * 86400.0);
  auto late = json("GetWarnList", warnList("1001", "0", 1));
  // A hundred days would add about 4,800 shuttle alarms, yet the list stays capped at 1000.
  EXPECT_EQ(late["resSize"], 1000);
}

TEST_F(DemoLists, CommandHistoryPages) {
  auto first = json("GetCommandList", commandList("101", 1));
  ASSERT_EQ(first["state"], 0);
  int total = first["resSize"];
  EXPECT_GT(total, 60);
  EXPECT_EQ(first["commandArr"].size(), 30u);
  auto third = json("GetCommandList", commandList("101", 3));
  // Page 3 holds total − 60 entries, which assumes the total is at most 90.
  EXPECT_EQ(third["commandArr"].size(), static_cast<size_t>(total - 60));
  std::set<std::string> states;
  for (const auto& page : {first, third})
    for (const auto& c : page["commandArr"]) {
      for (const char* key : {"commandName", "sendDate", "responseDate", "responseText"})
        EXPECT_TRUE(c[key].is_string()) << c;
      // Joins isSend and isResponse into two digits: "00" is waiting, "10" is sent without an
      // answer and "11" is answered. "01" must never appear.
      states.insert(std::to_string(c["isSend"].get<int>()) +
                    std::to_string(c["isResponse"].get<int>()));
      if (c["isResponse"] == 0) {
        // A command that has no answer has an empty responseDate.
        EXPECT_EQ(c["responseDate"], "");
      }
    }
  EXPECT_EQ(states, (std::set<std::string>{"00", "10", "11"})) << "waiting, sent, answered";
  // Device 107 has no command history and gets 2002.
  EXPECT_EQ(call("GetCommandList", commandList("107", 1)).result, R"({"state":2002})");
}

}  // namespace
}  // namespace demo::testing
