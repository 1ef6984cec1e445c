// The history playback with a long track, on both map back-ends: an appearance (the track line
// built from every point, the first marker and the step timer) and one step (`doHistory` to the
// marker, its picture and the callout or pop-up texts). A step must not grow with the track.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "map/device_history_show_screen.h"
#include "platform/foundation/json.h"
#include "platform/foundation/text_values.h"
#include "platform/ui/containers.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "service/deployment.h"
#include "shell/session.h"
#include "store/config.h"

namespace {

// A track as the platform sends it: every value a text, a parking stop every 500 points.
std::shared_ptr<const std::vector<tracker::HistoryPoint>> track(int points) {
  std::string json = "[";
  for (int i = 0; i < points; ++i) {
    if (i) json += ",";
    const int minute = i / 12, second = (i % 12) * 5;
    json += platform::format(
        "{\"lat\":\"%.6f\",\"lng\":\"%.6f\",\"pt\":\"2026/12/14 %02d:%02d:%02d\",\"s\":\"%d\","
        "\"c\":\"%d\",\"stop\":\"%d\",\"stm\":\"%s\",\"g\":\"%d\"}",
        22.5478 + i * 2e-5, 114.0859 + (i % 2000) * 1.5e-5, (minute / 60) % 24, minute % 60, second,
        i % 90, (i * 7) % 360, i % 500 == 0 ? 1 : 0, i % 500 == 0 ? "75" : "0", i % 3);
  }
  json += "]";
  const platform::Json list = platform::Json::parse(json);
  return std::make_shared<const std::vector<tracker::HistoryPoint>>(
      tracker::readRecords<tracker::HistoryPoint>(list));
}

// The client in virtual time with the playback of `scene` pushed onto a navigation stack.
class Playback {
 public:
  Playback(const std::string& scene, int points) {
    dir_ = std::filesystem::temp_directory_path() / ("playback_bench_" + scene);
    tracker::shell::SessionSetup setup;
    setup.dataDir = dir_;
    setup.virtualTime = true;
    setup.memoryCredentials = true;
    setup.configFile = tracker::Deployment::defaultFile();
    if (auto started = session_.start(setup); !started.ok()) {
      error_ = "the client did not start: " + started.message();
      return;
    }
    tracker::Config::sharedInstance().setListHistory(track(points));
    auto graph = platform::Storyboard::load("history");
    if (!graph.ok()) {
      error_ = "no screen graph: " + graph.status().message();
      return;
    }
    auto screen = (*graph)->instantiateViewController(scene);
    nav_ = std::make_shared<platform::NavigationController>(
        std::make_shared<platform::ViewController>());
    session_.window()->rootViewController()->presentViewController(nav_, false);
    nav_->pushViewController(screen, false);
    session_.settleAfterAct();
    screen_ = dynamic_cast<tracker::DeviceHistoryShowScreen*>(screen.get());
  }
  ~Playback() {
    session_.stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  tracker::DeviceHistoryShowScreen* screen() const { return screen_; }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path dir_;
  tracker::shell::Session session_;
  std::shared_ptr<platform::NavigationController> nav_;
  tracker::DeviceHistoryShowScreen* screen_ = nullptr;
  std::string error_ = "the playback did not open";
};

const char* sceneOf(int64_t backend) {
  return backend == 0 ? "DeviceHistoryShowViewController" : "DeviceHistoryShowIOSViewController";
}

// An appearance: the track line from every point (the previous one taken off), the first
// marker, the step timer.
void BM_AppearWithTrackLine(benchmark::State& state) {
  Playback p(sceneOf(state.range(0)), static_cast<int>(state.range(1)));
  if (!p.screen() || p.screen()->trackLine() == nullptr) {
    state.SkipWithError(p.error().c_str());
    return;
  }
  for (auto _ : state) {
    p.screen()->viewWillAppear(false);
    benchmark::DoNotOptimize(p.screen()->trackLine().get());
  }
  state.SetLabel(state.range(0) == 0 ? "map kit" : "system map");
}
BENCHMARK(BM_AppearWithTrackLine)->ArgsProduct({{0, 1}, {10000}})->Unit(benchmark::kMillisecond);

// One step while playing; at the end the playback stops and the next iteration plays again.
void BM_Step(benchmark::State& state) {
  Playback p(sceneOf(state.range(0)), static_cast<int>(state.range(1)));
  if (!p.screen()) {
    state.SkipWithError(p.error().c_str());
    return;
  }
  for (auto _ : state) {
    if (!p.screen()->isPlaying()) p.screen()->doPlay(nullptr);
    p.screen()->doHistory();
    benchmark::DoNotOptimize(p.screen()->index());
  }
  state.SetLabel(state.range(0) == 0 ? "map kit" : "system map");
}
BENCHMARK(BM_Step)->ArgsProduct({{0, 1}, {100, 10000}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
