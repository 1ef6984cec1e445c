// Offline city maps, end to end: the client signed in on the map kit with a Chinese first
// language, the offered cities of the resource file, packages in the data folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "map/offline_map_view_controller.h"
#include "platform/ui/window.h"
#include "signin/home_fixture.h"

namespace tracker::test {
namespace {

using platform::OfflinePackage;

constexpr int kBeijing = 110000;
constexpr int kShanghai = 310000;

// Sizes below 1048576 bytes are whole kilobytes, truncated rather than rounded: 1048575 / 1024 is
// 1023.99…, shown as "1023K", and 1000 bytes is "0K". From 1048576 up they are mebibytes to one
// decimal: 118632448 / 1048576 = 113.14…, shown as "113.1M".
TEST(OfflineMapTexts, SizesShowInMegabytesAboveOneMebibyteElseInWholeKilobytes) {
  struct Case {
    long long bytes;
    const char* shown;
  };
  const Case cases[] = {
      {1048575, "1023K"}, {1048576, "1.0M"}, {1000, "0K"},
      {0, "0K"},          {1024, "1K"},      {118632448, "113.1M"},
  };
  for (const auto& c : cases) EXPECT_EQ(offlineSizeText(c.bytes), c.shown) << c.bytes;
}

// Only a finished package without the update flag gives a disabled button. Every other case stays
// enabled, with its title chosen by status.
TEST(OfflineMapTexts, TheStartButtonFollowsTheUpdateFlagStatusAndRatio) {
  struct Case {
    const char* name;
    int ratio;
    int status;
    bool update;
    const char* title;
    bool enabled;
  };
  const Case cases[] = {
      {"not started", 0, platform::kOfflinePaused, false, "开始", true},
      {"running", 40, platform::kOfflineDownloading, false, "暂停", true},
      {"paused", 40, platform::kOfflinePaused, false, "开始", true},
      {"complete", 100, platform::kOfflineFinished, false, "更新", false},
      {"complete with a newer edition", 100, platform::kOfflineFinished, true, "更新", true},
  };
  for (const auto& c : cases) {
    OfflinePackage p;
    p.ratio = c.ratio;
    p.status = c.status;
    p.update = c.update;
    StartButtonState s = startButtonState(p);
    EXPECT_EQ(s.title, c.title) << c.name;
    EXPECT_EQ(s.enabled, c.enabled) << c.name;
  }
}

// Each test signs in on the map kit in Chinese and opens the offline map screen from the home
// menu.
class OfflineMapTest : public HomeTest {
 protected:
  // The screen the user sees (inside its navigation stack).
  platform::ViewController* shown() {
    // With no top screen there is nothing shown, so screen() yields nullptr and open()'s assertion
    // reports the dump.
    auto* top = platform::Application::shared().window()->topScreen();
    return top ? top->deepestShownController() : nullptr;
  }
  shell::SessionSetup setup() {
    shell::SessionSetup s;
    s.language = "zh-Hans";
    return s;
  }
  void open() {
    signIn({.mapType = 2});
    run("wait 0.5");
    // The item is on the home menu's second page.
    run("page uiScrollView 2\ntap uiButton_OfflineMap");
    ASSERT_NE(screen(), nullptr) << h().dump();
  }
  OfflineMapViewController* screen() { return dynamic_cast<OfflineMapViewController*>(shown()); }
  // The package's row as the dump shows it: "name N%".
  std::string row(const char* name, int ratio) {
    return "\"" + std::string(name) + " " + std::to_string(ratio) + "%\"";
  }
  // The ratio a download should show after `seconds` at the manager's fixed rate, using the city's
  // size from the offered list. Multiplying by 100 before dividing, then truncating, matches a
  // whole percentage.
  int ratioAfter(int city, int seconds) {
    long long size = 0;
    for (const auto& c : screen()->listCity())
      if (c.cityID == city) size = c.size;
    return static_cast<int>(seconds * platform::OfflineMapManager::kBytesPerSecond * 100 / size);
  }
  // Downloaded packages persist in this file in the data folder. Tests check whether it exists, or
  // write it to seed a package.
  std::string packagesFile() { return (h().dataDir() / "offline_maps.json").string(); }
};

TEST_F(OfflineMapTest, CitiesAreAskedAboutAndDownloadsRunPauseAndFinish) {
  start(setup());
  open();
  std::string dump = h().dump();
  EXPECT_NE(dump.find("title \"离线地图\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("row 0: \"北京市\" \"113.1M\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("uiTableView_Manage"), std::string::npos) << "the city list shows first";

  // "取消" changes nothing.
  run("row uiTableView_city 0");
  EXPECT_TRUE(h().dumpContains("alert \"确定要下载 北京市 的离线包吗\"")) << h().dump();
  run("alert 1\nwait 2");
  EXPECT_TRUE(screen()->listManage().empty());
  EXPECT_FALSE(std::ifstream(packagesFile()).good());

  // "alert 0" confirms the download, and the manage button then switches from the city list to the
  // package list.
  run("row uiTableView_city 0\nalert 0\ntap uiButton_Manage");
  dump = h().dump();
  EXPECT_EQ(dump.find("uiTableView_city"), std::string::npos) << dump;
  EXPECT_NE(dump.find(row("北京市", 0)), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"暂停\""), std::string::npos) << dump;
  run("wait 5");
  EXPECT_TRUE(h().dumpContains(row("北京市", ratioAfter(kBeijing, 5)))) << h().dump();

  // Pause: "开始", and the download stands still; start again: "暂停".
  run("tap \"暂停\"\nwait 5");
  EXPECT_TRUE(h().dumpContains(row("北京市", ratioAfter(kBeijing, 5)))) << h().dump();
  EXPECT_TRUE(h().dumpContains("\"开始\"")) << h().dump();
  run("tap \"开始\"");
  EXPECT_TRUE(h().dumpContains("\"暂停\"")) << h().dump();

  // Complete: a disabled "更新".
  run("wait 40");
  dump = h().dump();
  EXPECT_NE(dump.find(row("北京市", 100)), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"更新\"  enabled=no"), std::string::npos) << dump;

  // "删除" asks; "取消" keeps the package, "确定" removes it.
  run("tap \"删除\"");
  EXPECT_TRUE(h().dumpContains("alert \"确定要删除 北京市 的离线包吗\"")) << h().dump();
  run("alert 1");
  EXPECT_EQ(screen()->listManage().size(), 1u);
  run("tap \"删除\"\nalert 0");
  EXPECT_TRUE(screen()->listManage().empty());
  EXPECT_TRUE(h().dumpContains("uiTableView_Manage  0 rows")) << h().dump();
}

TEST_F(OfflineMapTest, APackageSurvivesARestartOfTheClient) {
  start(setup());
  open();
  // The package is downloaded to completion before the restart, so only persisted state can bring
  // it back afterwards.
  run("row uiTableView_city 0\nalert 0\ntap uiButton_Manage\nwait 40");
  ASSERT_TRUE(h().dumpContains(row("北京市", 100))) << h().dump();

  ASSERT_TRUE(h().restart(setup()).ok());
  open();
  run("tap uiButton_Manage");
  std::string dump = h().dump();
  EXPECT_NE(dump.find(row("北京市", 100)), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"更新\"  enabled=no"), std::string::npos) << dump;
}

TEST_F(OfflineMapTest, AnOlderEditionShowsAnEnabledUpdateThatDownloadsAgain) {
  start(setup());
  // The seeded record is fully downloaded, since downloaded equals size, but has edition 0. Its
  // row shows 100% with an enabled update button, and tapping it restarts the download from 0%.
  std::ofstream(packagesFile()) << R"([{"name": "北京市", "id": 110000, "size": 100,
                                       "downloaded": 100, "version": 0}])";
  open();
  run("tap uiButton_Manage");
  std::string dump = h().dump();
  EXPECT_NE(dump.find(row("北京市", 100)), std::string::npos) << dump;
  EXPECT_EQ(dump.find("enabled=no"), std::string::npos) << dump;
  run("tap \"更新\"");
  dump = h().dump();
  EXPECT_NE(dump.find(row("北京市", 0)), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"暂停\""), std::string::npos) << dump;
}

TEST_F(OfflineMapTest, AnAnswerActsOnTheCityItsQuestionNamed) {
  start(setup());
  open();
  auto* s = screen();
  // Both downloads start through the manager directly, so the manage list holds two rows without
  // any questions being asked.
  ASSERT_TRUE(s->offlineMap()->start(kBeijing));
  ASSERT_TRUE(s->offlineMap()->start(kShanghai));
  run("tap uiButton_Manage\nwait 1");
  ASSERT_EQ(s->listManage().size(), 2u);
  // The question is about the second row, Shanghai; the first row goes meanwhile.
  ASSERT_EQ(s->listManage()[1].cityID, kShanghai);
  // A button tagged 1 stands for the second row's delete button, so the question names Shanghai.
  auto second = std::make_shared<platform::Button>();
  second->setTag(1);
  s->delCity(second.get());
  EXPECT_TRUE(h().dumpContains("alert \"确定要删除 上海市 的离线包吗\"")) << h().dump();
  // Removing Beijing while the question is open reloads the list, moving Shanghai to row 0. The
  // confirmation must still delete Shanghai, so the answer has to act on the city asked about, not
  // on a row index.
  ASSERT_TRUE(s->offlineMap()->remove(kBeijing));
  run("wait 1");
  ASSERT_EQ(s->listManage().size(), 1u) << "the state callback reloaded the list";
  run("alert 0");
  EXPECT_TRUE(s->listManage().empty()) << "Shanghai went, whatever its row is now";
  EXPECT_FALSE(s->offlineMap()->getUpdateInfo(kShanghai));
}

}  // namespace
}  // namespace tracker::test
