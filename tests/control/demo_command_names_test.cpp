// Every command type the client sends through the platform is one the demo platform accepts and
// names in the command history, in English and in Chinese; the alarms it raises are named as the
// client names them.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_catalogue.h"
#include "commands/command_menu.h"
#include "demo/server/data_files.h"
#include "demo/server/fleet.h"
#include "demo/server/service.h"
#include "platform/foundation/text_tables.h"

namespace tracker {
namespace {

// Models whose catalogue entries differ in the type they send.
constexpr long long kModels[] = {71, 72, 104, 123, 127, 150, 151};

// Types screens write themselves rather than take from a table: the language and time-zone
// screen, the tracking screens' refresh, the four quick commands of the command history and the
// tracker menus' geofence, sleep and vibration screens.
const char* const kScreenTypes[] = {"LZ", "CR", "DY", "HFY", "SF", "CF", "S21", "S7116", "S7109"};

std::set<std::string> typesTheClientSends() {
  std::set<std::string> types(std::begin(kScreenTypes), std::end(kScreenTypes));
  for (std::string_view key : catalogueEntryOrder())
    for (long long model : kModels)
      if (auto dialog = entryDialog(key, model); dialog && !dialog->commandType.empty())
        types.insert(dialog->commandType);
  // A menu's platform command is the type, then any fixed parameters after "|".
  for (const TrackerCommand& command : commandVocabulary())
    if (command.platformCommand) {
      std::string_view whole = *command.platformCommand;
      types.insert(std::string(whole.substr(0, whole.find('|'))));
    }
  return types;
}

TEST(DemoCommandNames, EveryTypeTheClientSendsIsAcceptedAndNamedInBothLanguages) {
  std::string error;
  auto fleet = demo::Fleet::load(demo::sharedFile("tracker-demo-platform/fleet.json"), error);
  ASSERT_NE(fleet, nullptr) << error;
  std::vector<std::string> refusals;
  demo::Service service(
      fleet, demo::Deployment{}, [] { return 1797235200.0; },
      [&](std::string_view line) { refusals.emplace_back(line); });
  auto newestName = [&](const char* language) {
    auto list = nlohmann::json::parse(service.answer("GetCommandList", {{"SN", ""},
                                                                        {"DeviceID", "102"},
                                                                        {"PageNo", "1"},
                                                                        {"PageCount", "1"},
                                                                        {"TimeZones", "8"},
                                                                        {"Language", language}}));
    return list["commandArr"][0]["commandName"].get<std::string>();
  };

  const std::set<std::string> types = typesTheClientSends();
  EXPECT_GT(types.size(), 60u);
  std::set<std::string> englishNames;
  for (const std::string& type : types) {
    SCOPED_TRACE(type);
    const std::string id = service.answer(
        "SendCommandByAPP",
        {{"SN", ""}, {"Paramter", ""}, {"DeviceID", "102"}, {"SN", "0"}, {"CommandType", type}});
    EXPECT_GT(std::stoll(id), 0) << "refused";
    const std::string english = newestName("en");
    const std::string chinese = newestName("zh-Hans");
    EXPECT_FALSE(english.empty());
    EXPECT_NE(english, type);
    EXPECT_NE(chinese, english);
    EXPECT_NE(chinese.find_first_of("\xe4\xe5\xe6\xe7\xe8\xe9"), std::string::npos)
        << chinese << " has no Chinese character";
    englishNames.insert(english);
  }
  EXPECT_TRUE(refusals.empty()) << refusals.front();
  EXPECT_GT(englishNames.size(), 50u) << "names tell commands apart";
}

// A kind of alarm the platform raises has one name: the client's, in each language.
TEST(DemoAlarmNames, EachAlarmKindIsNamedAsTheClientNamesIt) {
  std::string error;
  auto fleet = demo::Fleet::load(demo::sharedFile("tracker-demo-platform/fleet.json"), error);
  ASSERT_NE(fleet, nullptr) << error;
  auto table = [](const char* name) {
    std::ifstream in(platform::resourceDir() / "strings" / (std::string(name) + ".json"));
    return nlohmann::json::parse(in);
  };
  const nlohmann::json en = table("en"), zh = table("zh-Hans");
  std::set<std::pair<std::string, std::string>> kinds;
  for (const demo::DeviceSeed& device : fleet->devices())
    for (const demo::LocalText& kind : device.alarmKinds) kinds.emplace(kind.en, kind.zh);
  EXPECT_GT(kinds.size(), 5u);
  for (const auto& [english, chinese] : kinds) {
    bool named = false;
    for (const auto& [key, text] : en.items())
      named = named || (text == english && zh.value(key, "") == chinese);
    EXPECT_TRUE(named) << english << " / " << chinese;
  }
}

}  // namespace
}  // namespace tracker
