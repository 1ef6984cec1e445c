// One monitor refresh with 10,000 devices: the reply text of "GetMonitorByUserID" to markers on
// the map (parse, records, annotations and their views), on the map kit and on the system map.
// FirstReply makes every marker on a new screen, FirstLayout lays that screen out; NextReply
// replaces every marker with a moved one, as every later refresh does. PeakMemory runs both
// back-ends' first and next replies in a child process of its own and reports that child's peak
// resident size (getrusage).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "map/monitor_screen.h"
#include "platform/foundation/text_values.h"
#include "platform/ui/storyboard.h"
#include "service/deployment.h"
#include "shell/session.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace {

constexpr int kDevices = 10000;

// A reply as the platform sends it, every value a text; `round` moves every device a little.
std::string monitorReply(int devices, int round) {
  std::string json = "{\"state\":0,\"devices\":[";
  json.reserve(static_cast<size_t>(devices) * 260);
  for (int i = 0; i < devices; ++i) {
    if (i) json += ',';
    const int status = i % 7 == 0 ? 3 : i % 3 == 0 ? 2 : 1;
    json += platform::format(
        "{\"id\":\"%d\",\"name\":\"Vehicle %05d\",\"lat\":\"%.6f\",\"lng\":\"%.6f\","
        "\"status\":\"%d%s\",\"isGPS\":\"%d\",\"positionTime\":\"2026/12/14 16:%02d:%02d\","
        "\"speed\":\"%d\",\"course\":\"%d\",\"isStop\":\"%d\",\"stm\":\"%d\"}",
        100000 + i, i, 22.3 + (i % 100) * 0.004 + round * 1e-4,
        113.8 + (i / 100) * 0.004 + round * 1e-4, status, i % 11 == 0 ? "-overspeed" : "",
        i % 5 == 0 ? 0 : 1, (i / 60) % 60, i % 60, status == 1 ? 20 + i % 80 : 0, (i * 37) % 360,
        status == 2 ? 1 : 0, status == 2 ? i % 3000 : 0);
  }
  json += "]}";
  return json;
}

const std::string& reply(int round) {
  static const std::string replies[2] = {monitorReply(kDevices, 0), monitorReply(kDevices, 1)};
  return replies[round % 2];
}

// A client session in virtual time over a throwaway data folder, with the keys a sign-in leaves.
class Client {
 public:
  Client() {
    dir_ = std::filesystem::temp_directory_path() / ("monitor-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    tracker::shell::SessionSetup setup;
    setup.dataDir = dir_;
    setup.configFile = tracker::Deployment::defaultFile();
    setup.virtualTime = true;
    setup.memoryCredentials = true;
    platform::Status started = session_.start(setup);
    if (!started.ok()) {
      std::fprintf(stderr, "monitor bench: %s\n", started.message().c_str());
      std::exit(1);
    }
    tracker::prefs::writeInteger(tracker::keys::kUserId, 1001);
    tracker::prefs::writeText(tracker::keys::kTimeZone, "8");
    auto graph = platform::Storyboard::load("monitor");
    if (!graph.ok()) {
      std::fprintf(stderr, "monitor bench: %s\n", graph.status().message().c_str());
      std::exit(1);
    }
    graph_ = *graph;
  }
  ~Client() {
    session_.stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // A monitor screen of `scene`, loaded and about to appear (its map's delegate set), without
  // its countdown.
  std::shared_ptr<tracker::MonitorScreen> screen(const std::string& scene) {
    auto made =
        std::dynamic_pointer_cast<tracker::MonitorScreen>(graph_->instantiateViewController(scene));
    if (!made) {
      std::fprintf(stderr, "monitor bench: no scene %s\n", scene.c_str());
      std::exit(1);
    }
    made->view();
    made->viewWillAppear(false);
    return made;
  }

 private:
  std::filesystem::path dir_;
  tracker::shell::Session session_;
  std::shared_ptr<platform::Storyboard> graph_;
};

Client& client() {
  static Client c;
  return c;
}

const char* sceneOf(int backEnd) {
  return backEnd == 0 ? "MonitorViewController" : "MonitorIOSViewController";
}

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Runs first, before this process holds any screen. The peak resident size of a child that makes
// one back-end's screen and handles two replies.
void PeakMemory(benchmark::State& state) {
  const std::string scene = sceneOf(static_cast<int>(state.range(0)));
  state.SetLabel(scene);
  // The reply texts exist before the fork, as the bytes of a reply would.
  reply(0);
  long baseKiB = 0, peakKiB = 0;
  for (auto _ : state) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
      state.SkipWithError("pipe");
      return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeFds[0]);
      long result[2] = {0, 0};
      {
        Client c;
        auto screen = c.screen(scene);
        result[0] = residentKiB();
        screen->handleMonitorReply(reply(0));
        screen->view()->layoutIfNeeded();
        screen->handleMonitorReply(reply(1));
        screen->view()->layoutIfNeeded();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        result[1] = usage.ru_maxrss;
      }
      if (::write(pipeFds[1], result, sizeof result) != sizeof result) ::_exit(1);
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    long result[2] = {0, 0};
    const bool read = ::read(pipeFds[0], result, sizeof result) == sizeof result;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!read) {
      state.SkipWithError("the child did not report");
      return;
    }
    baseKiB = result[0];
    peakKiB = result[1];
  }
  state.counters["base_MiB"] = static_cast<double>(baseKiB) / 1024.0;
  state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}
BENCHMARK(PeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// On a new screen each round, the first reply (FirstReply) or the screen's layout that follows it
// (FirstLayout): the system map's marker views size their name boxes there, measuring every name;
// the kit's marker pictures are made when the map is drawn.
enum class Timed { Reply, Layout };

template <Timed kTimed>
void First(benchmark::State& state) {
  const std::string scene = sceneOf(static_cast<int>(state.range(0)));
  state.SetLabel(scene);
  const std::string& text = reply(0);
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = client().screen(scene);
    if (kTimed == Timed::Layout) screen->handleMonitorReply(text);
    state.ResumeTiming();
    if (kTimed == Timed::Reply)
      screen->handleMonitorReply(text);
    else
      screen->view()->layoutIfNeeded();
    benchmark::DoNotOptimize(screen->list().size());
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
  state.counters["devices"] = kDevices;
}
BENCHMARK(First<Timed::Reply>)->Name("FirstReply")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(First<Timed::Layout>)->Name("FirstLayout")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void NextReply(benchmark::State& state) {
  const std::string scene = sceneOf(static_cast<int>(state.range(0)));
  state.SetLabel(scene);
  auto screen = client().screen(scene);
  screen->handleMonitorReply(reply(0));
  screen->view()->layoutIfNeeded();
  int round = 1;
  for (auto _ : state) {
    screen->handleMonitorReply(reply(round++));
    benchmark::DoNotOptimize(screen->list().size());
  }
  state.counters["devices"] = kDevices;
}
BENCHMARK(NextReply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
