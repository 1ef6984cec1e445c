// One monitor refresh with 10,000 devices: the reply text of "GetMonitorByUserID" to markers on
// the map (parse, records, annotations and their views), on the map kit and on the system map.
// FirstReply makes every marker on a new screen, FirstLayout lays that screen out; NextReply
// replaces every marker with a moved one, as every later refresh does.
// The memory cases each run in a child process of its own and report its peak resident size
// (getrusage): PeakMemory both 10,000-device refreshes and their layouts; Fleet the largest fleet
// a reply under the body cap carries (350,000 devices, 15 MB) on a screen in the window, with the
// time of each step: the first reply with its show-all, the layout, a screen dump (`show`), a
// tap on a marker, the next reply; PaddedRefreshes twelve replies padded to the cap.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "map/monitor_screen.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_values.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "service/deployment.h"
#include "shell/map_commands.h"
#include "shell/screen_dump.h"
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

long peakResidentKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs `work` in a child process of its own and hands back the plain record it returned; false
// when the child did not report. The cases that run this come first, before this process holds
// any screen, so a child's peak counts what its own work made.
template <class Outcome>
bool inChild(const std::function<Outcome()>& work, Outcome& out) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    const Outcome result = work();
    if (::write(pipeFds[1], &result, sizeof result) != sizeof result) ::_exit(1);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  const bool read = ::read(pipeFds[0], &out, sizeof out) == sizeof out;
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return read;
}

struct Peak {
  long baseKiB = 0;
  long peakKiB = 0;
};

// In a child of its own: one back-end's screen, then `replies` handled on it, each followed by
// the screen's layout. The child's resident size before the replies and its peak.
void PeakOfReplies(benchmark::State& state, const std::function<std::string(int)>& reply,
                   int replies) {
  const std::string scene = sceneOf(static_cast<int>(state.range(0)));
  state.SetLabel(scene);
  Peak peak;
  for (auto _ : state) {
    const bool reported = inChild<Peak>(
        [&] {
          Peak result;
          Client c;
          auto screen = c.screen(scene);
          result.baseKiB = residentKiB();
          for (int round = 0; round < replies; ++round) {
            screen->handleMonitorReply(reply(round));
            screen->view()->layoutIfNeeded();
          }
          result.peakKiB = peakResidentKiB();
          return result;
        },
        peak);
    if (!reported) {
      state.SkipWithError("the child did not report");
      return;
    }
  }
  state.counters["base_MiB"] = static_cast<double>(peak.baseKiB) / 1024.0;
  state.counters["peak_MiB"] = static_cast<double>(peak.peakKiB) / 1024.0;
}

// Both 10,000-device refreshes.
void PeakMemory(benchmark::State& state) {
  // The reply texts exist before the fork, as the bytes of a reply would.
  reply(0);
  PeakOfReplies(state, reply, 2);
}
BENCHMARK(PeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kFleet = 350000;

// The largest fleet one reply under the 16 MiB body cap carries: an id and a position each, as
// numbers (about 43 bytes a device), spread over a country; `round` moves every device a little.
std::string fleetReply(int round) {
  std::string json = "{\"state\":0,\"devices\":[";
  json.reserve(static_cast<size_t>(kFleet) * 44 + 64);
  for (int i = 0; i < kFleet; ++i) {
    if (i) json += ',';
    json += platform::format("{\"id\":%d,\"lat\":%.4f,\"lng\":%.4f}", 100000 + i,
                             18.0 + (i % 600) * 0.045 + round * 1e-3,
                             75.0 + (i / 600) * 0.094 + round * 1e-3);
  }
  json += "]}";
  return json;
}

// What the child of Fleet reports: seconds of each step, the reply's size and the peak.
struct FleetOutcome {
  double reply = 0, layout = 0, dump = 0, tap = 0, next = 0;
  double replyBytes = 0, dumpBytes = 0;
  long markers = 0;
  long peakKiB = 0;
};

// The processor time of `step` (user and system, page faults included): on a shared machine the
// time the main thread is busy, which is its wall time when nothing else runs.
double secondsOf(const std::function<void()>& step) {
  auto now = [] {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double start = now();
  step();
  return now() - start;
}

FleetOutcome runFleet(const std::string& scene) {
  FleetOutcome out;
  Client c;
  auto screen = c.screen(scene);
  platform::Window* window = platform::Application::shared().window().get();
  window->setRootViewController(screen);
  platform::RunLoop::main().runDeferredCalls();
  {
    const std::string first = fleetReply(0);
    out.replyBytes = static_cast<double>(first.size());
    out.reply = secondsOf([&] { screen->handleMonitorReply(first); });
  }
  out.markers = static_cast<long>(screen->map()->annotations().size());
  out.layout = secondsOf([&] {
    platform::RunLoop::main().runDeferredCalls();
    window->prepareForDisplay();
  });
  out.dump = secondsOf(
      [&] { out.dumpBytes = static_cast<double>(tracker::shell::dumpScreen(window).text.size()); });
  out.tap = secondsOf([&] {
    auto annotations = screen->map()->annotations();
    const int id = screen->map()->annotationId(annotations[annotations.size() / 2].get());
    if (!tracker::shell::runMapCommand(*screen->map(), {{"select"}, {std::to_string(id)}}).ok())
      std::fprintf(stderr, "monitor bench: no marker to select\n");
    platform::RunLoop::main().runDeferredCalls();
    window->prepareForDisplay();
  });
  {
    const std::string next = fleetReply(1);
    out.next = secondsOf([&] {
      screen->handleMonitorReply(next);
      platform::RunLoop::main().runDeferredCalls();
      window->prepareForDisplay();
    });
  }
  out.peakKiB = peakResidentKiB();
  return out;
}

// In a child of its own: the steps of the 350,000-device fleet on one back-end.
void Fleet(benchmark::State& state) {
  const std::string scene = sceneOf(static_cast<int>(state.range(0)));
  state.SetLabel(scene);
  FleetOutcome out;
  for (auto _ : state) {
    if (!inChild<FleetOutcome>([&] { return runFleet(scene); }, out) || out.markers != kFleet) {
      state.SkipWithError("the child did not show the fleet");
      return;
    }
  }
  state.counters["reply_MB"] = out.replyBytes / 1e6;
  state.counters["reply_s"] = out.reply;
  state.counters["layout_s"] = out.layout;
  state.counters["dump_s"] = out.dump;
  state.counters["dump_MB"] = out.dumpBytes / 1e6;
  state.counters["tap_s"] = out.tap;
  state.counters["next_s"] = out.next;
  state.counters["peak_MiB"] = static_cast<double>(out.peakKiB) / 1024.0;
}
BENCHMARK(Fleet)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Twelve refreshes of a reply padded to the body cap with a member the monitor does not read,
// each with a device of its own that later replies leave out (its entry is kept for good): the
// peak memory shows whether kept entries keep their replies.
constexpr int kPaddedRefreshes = 12;

std::string paddedReply(int round) {
  std::string json = "{\"state\":0,\"devices\":[";
  for (int i = 0; i < 10; ++i)
    json += platform::format(
        "{\"id\":\"%d\",\"name\":\"Van %d\",\"lat\":\"22.5%d\",\"lng\":\"114.0%d\"},", 100 + i, i,
        i, i);
  json +=
      platform::format("{\"id\":\"%d\",\"name\":\"Visitor %d\",\"lat\":\"22.6\",\"lng\":\"114.1\"}",
                       1000 + round, round);
  json += "],\"padding\":\"";
  json.append(16 * (size_t{1} << 20) - 4096 - json.size(), 'x');
  json += "\"}";
  return json;
}

void PaddedRefreshes(benchmark::State& state) {
  PeakOfReplies(state, paddedReply, kPaddedRefreshes);
}
BENCHMARK(PaddedRefreshes)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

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
