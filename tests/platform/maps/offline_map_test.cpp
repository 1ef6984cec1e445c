// The map kit's offline map manager: the offered list, downloads on the run loop's clock, the
// package file across managers and the state callback.

#include "platform/maps/offline_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "support/scoped_foundation.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

constexpr long long kMiB = 1 << 20;
// One step's worth of bytes. A package of 10 * kStep gains 10% for each second waited, and one of
// 2 * kStep + 1 needs three steps, the last one partial.
constexpr long long kStep = OfflineMapManager::kBytesPerSecond;

// Keeps each callback's two integers in arrival order; the tests compare them with a change kind
// and a city id.
struct Heard : OfflineMapDelegate {
  std::vector<std::pair<int, int>> changes;
  void onGetOfflineMapState(int type, int state) override { changes.emplace_back(type, state); }
};

class OfflineMaps : public ::testing::Test {
 protected:
  // Two usable cities, then four entries that either lack an id, a size or a name, or are not
  // objects at all. The manager must leave these four out of its list.
  void SetUp() override {
    write(cities(), R"([
      {"name": "北京市", "id": 110000, "size": )" +
                        std::to_string(10 * kStep) + R"(},
      {"name": "厦门市", "id": 350200, "size": )" +
                        std::to_string(2 * kStep + 1) + R"(, "version": 2},
      {"name": "no id", "size": 5},
      {"name": "no size", "id": 7},
      {"id": 8, "size": 9},
      "not a city"
    ])");
  }
  // Cancels the download steps still queued on the main run loop, so none of them fires in a later
  // test.
  void TearDown() override { RunLoop::main().cancelAll(); }

  std::filesystem::path cities() const { return dir.path() / "cities.json"; }
  // SetUp does not create the data folder; write makes parent folders when a test seeds the store.
  std::filesystem::path store() const { return dir.path() / "data" / "offline_maps.json"; }
  static void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Each call builds a new manager over the same two files, which is how the tests see what an
  // earlier manager saved.
  std::unique_ptr<OfflineMapManager> make() {
    auto m = std::make_unique<OfflineMapManager>(cities(), store());
    m->setDelegate(&heard);
    return m;
  }
  // Runs what is due, then moves the clock by whole seconds.
  void wait(double seconds) { RunLoop::main().runFor(seconds); }
  // Uses EXPECT because ASSERT cannot return from a function that has a value; on an empty list, a
  // default package lets the caller go on.
  static OfflinePackage only(const OfflineMapManager& m) {
    auto all = m.getAllUpdateInfo();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? OfflinePackage{} : all.front();
  }

  tracker::test::TempDir dir;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // Built from clock, so clock must be declared above it: members are initialised in declaration
  // order.
  tracker::test::ScopedMainClock mainClock{clock};
  Heard heard;
};

TEST_F(OfflineMaps, TheOfferedListKeepsTheCitiesWithNameIdAndSize) {
  auto m = make();
  const auto& list = m->getOfflineCityList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].cityName, "北京市");
  EXPECT_EQ(list[0].cityID, 110000);
  EXPECT_EQ(list[0].size, 10 * kStep);
  EXPECT_EQ(list[1].version, 2);
  EXPECT_TRUE(m->getAllUpdateInfo().empty());
  EXPECT_TRUE(OfflineMapManager(dir.path() / "missing.json", store()).getOfflineCityList().empty());
}

// wait(3) runs three steps, 3 of 10 kStep, which gives ratio 30 and four callbacks: started plus
// three steps. After the restart, the remaining seven steps finish within wait(7).
TEST_F(OfflineMaps, ADownloadAdvancesOnTheClockAndCanBePausedAndStartedAgain) {
  auto m = make();
  ASSERT_TRUE(m->start(110000));
  OfflinePackage p = only(*m);
  EXPECT_EQ(p.status, kOfflineDownloading);
  EXPECT_EQ(p.ratio, 0);
  EXPECT_TRUE(heard.changes.empty()) << "the callback comes from the run loop";
  wait(0);
  EXPECT_EQ(heard.changes, (std::vector<std::pair<int, int>>{{kOfflineChangeStarted, 110000}}));

  wait(3);
  EXPECT_EQ(only(*m).ratio, 30);
  EXPECT_EQ(heard.changes.size(), 4u) << "one callback a step";
  ASSERT_TRUE(m->pause(110000));
  EXPECT_EQ(only(*m).status, kOfflinePaused);
  EXPECT_FALSE(m->pause(110000)) << "a paused package does not pause again";
  wait(5);
  EXPECT_EQ(only(*m).ratio, 30) << "a paused download stands still";

  ASSERT_TRUE(m->start(110000));
  EXPECT_FALSE(m->start(110000)) << "a running package does not start again";
  wait(7);
  p = only(*m);
  EXPECT_EQ(p.ratio, 100);
  EXPECT_EQ(p.status, kOfflineFinished);
  EXPECT_FALSE(p.update);
  EXPECT_EQ(heard.changes.back(), (std::pair<int, int>{kOfflineChangeFinished, 110000}));
  EXPECT_FALSE(m->start(110000)) << "a finished package does not start again";
  EXPECT_FALSE(m->update(110000)) << "nor update without a newer edition";
  EXPECT_FALSE(RunLoop::main().hasPendingTimers()) << "the clock stops with the last download";
}

TEST_F(OfflineMaps, QuestionsAboutUnknownCitiesChangeNothing) {
  auto m = make();
  // City 7 is in the file but has no size, so it is not offered and cannot start. City 110000 is
  // offered but has no package yet, so the other calls fail as well.
  EXPECT_FALSE(m->start(7));
  EXPECT_FALSE(m->pause(110000));
  EXPECT_FALSE(m->update(110000));
  EXPECT_FALSE(m->remove(110000));
  wait(1);
  EXPECT_TRUE(heard.changes.empty());
  EXPECT_TRUE(m->getAllUpdateInfo().empty());
  EXPECT_FALSE(std::filesystem::exists(store()));
}

// 350200, at 2 * kStep + 1 bytes, finishes within wait(3) while 110000 reaches 30. Reloaded,
// 350200 comes first as it was started first, and the running download comes back paused.
TEST_F(OfflineMaps, PackagesSurviveTheManagerAndARunningOneComesBackPaused) {
  {
    auto m = make();
    ASSERT_TRUE(m->start(350200));
    ASSERT_TRUE(m->start(110000));
    wait(3);
    EXPECT_EQ(m->getUpdateInfo(350200)->status, kOfflineFinished);
    EXPECT_EQ(m->getUpdateInfo(110000)->ratio, 30);
  }
  for (const auto& entry : std::filesystem::directory_iterator(store().parent_path()))
    EXPECT_EQ(entry.path().string().find(store().string() + ".tmp"), std::string::npos)
        << "no temporary file is left: " << entry.path();
  auto again = make();
  auto all = again->getAllUpdateInfo();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].cityName, "厦门市");
  EXPECT_EQ(all[0].ratio, 100);
  EXPECT_EQ(all[0].status, kOfflineFinished);
  EXPECT_EQ(all[1].ratio, 30);
  EXPECT_EQ(all[1].status, kOfflinePaused);
  ASSERT_TRUE(again->remove(350200));
  // A third manager reads the store after the removal and finds only 110000.
  EXPECT_EQ(make()->getAllUpdateInfo().size(), 1u);
}

TEST_F(OfflineMaps, AnOlderEditionIsFlaggedAndUpdatedFromTheStart) {
  // A finished package saved as version 1, while the offered list says version 2.
  write(store(), R"([{"name": "厦门市", "id": 350200, "size": 100, "downloaded": 100,
                      "version": 1}])");
  auto m = make();
  OfflinePackage p = only(*m);
  EXPECT_EQ(p.status, kOfflineFinished);
  EXPECT_TRUE(p.update);
  ASSERT_TRUE(m->update(350200));
  p = only(*m);
  EXPECT_FALSE(p.update);
  EXPECT_EQ(p.status, kOfflineDownloading);
  EXPECT_EQ(p.ratio, 0);
  // Updating takes the offered size, so the package restarts at 0 and needs three steps again.
  EXPECT_EQ(p.size, 2 * kStep + 1);
  wait(3);
  p = only(*m);
  EXPECT_EQ(p.status, kOfflineFinished);
  EXPECT_FALSE(p.update);
  EXPECT_FALSE(make()->getAllUpdateInfo().front().update) << "the new edition is kept";
}

TEST_F(OfflineMaps, AStoreThatDoesNotParseIsMovedAsideAndTheListStartsEmpty) {
  // A store cut off inside a string, so it cannot be parsed.
  write(store(), "[{\"name\": \"cut");
  auto m = make();
  EXPECT_TRUE(m->getAllUpdateInfo().empty());
  EXPECT_TRUE(std::filesystem::exists(store().string() + ".corrupt"));
  ASSERT_TRUE(m->start(110000));
  // Saving still works after the bad file was set aside.
  EXPECT_EQ(make()->getAllUpdateInfo().size(), 1u);
}

}  // namespace
}  // namespace platform
