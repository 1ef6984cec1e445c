// The peak memory of the client while one large reply goes from the socket to the values a screen
// keeps, and how long the main thread is away while it does. PeakMemoryOfOneReply: a request over
// the platform's HTTP transport to a peer on 127.0.0.1, the result element taken out of the SOAP
// body, the JSON parsed and its list kept as the records a screen keeps. ListScreen: the same
// through a real screen of the client, from its request to what it shows (for the history, the
// playback with its track line). Each case runs in a child process of its own, forked before the
// reply is made, so its peak resident size (getrusage) counts the client's memory only; the
// parent serves the reply.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/device_obd_view_controller.h"
#include "control/message_view_controller.h"
#include "control/setting_record_view_controller.h"
#include "map/device_history_view_controller.h"
#include "map/device_zone_view_controller.h"
#include "platform/foundation/http.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_values.h"
#include "platform/ui/containers.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "service/deployment.h"
#include "service/replies.h"
#include "service/web_service.h"
#include "shell/session.h"
#include "signin/list_view_controller.h"
#include "store/config.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace {

constexpr size_t kMiB = size_t{1} << 20;
// The HTTP body of each case: just under the platform's 16 MiB reply cap.
constexpr size_t kBodyBytes = 16 * kMiB - 4096;
constexpr const char* kNamespace = "http://tracking.example/";

std::string soapHead(const std::string& action) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><" +
         action + "Response xmlns=\"" + kNamespace + "\"><" + action + "Result>";
}
std::string soapTail(const std::string& action) {
  return "</" + action + "Result></" + action + "Response></soap:Body></soap:Envelope>";
}

// A SOAP body of about kBodyBytes whose result is {"state":"0","<key>":[...]}, the list made of
// `entry(i)` until the body is full.
std::string replyBody(const std::string& action, const std::string& key,
                      const std::function<std::string(int)>& entry) {
  const std::string head = soapHead(action), tail = soapTail(action);
  std::string json = "{\"state\":\"0\",\"" + key + "\":[";
  const size_t room = kBodyBytes - head.size() - tail.size() - 2;
  json.reserve(kBodyBytes);
  for (int i = 0;; ++i) {
    std::string next = entry(i);
    if (json.size() + 1 + next.size() > room) break;
    if (i) json += ',';
    json += next;
  }
  json += "]}";
  return head + json + tail;
}

// A history point as the platform sends it, every value a text (about 120 bytes).
std::string historyPoint(int i) {
  int minute = i / 60, second = i % 60;
  return platform::format(
      "{\"lat\":\"%.6f\",\"lng\":\"%.6f\",\"pt\":\"2026/12/14 %02d:%02d:%02d\",\"s\":\"%d\","
      "\"c\":\"%d\",\"stop\":\"%d\",\"stm\":\"%s\",\"g\":\"1\"}",
      22.547812 + i * 1e-7, 114.085947 - i * 1e-7, (minute / 60) % 24, minute % 60, second, i % 90,
      (i * 7) % 360, i % 500 == 0 ? 1 : 0, i % 500 == 0 ? "12" : "0");
}

// The densest list JSON allows: one-digit numbers, each a value of its own to the parser.
std::string digit(int i) {
  return std::to_string(i % 10);
}

// The densest list of records: empty objects, each one a record of the screen.
std::string emptyObject(int) {
  return "{}";
}

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// What the child reports to the parent.
struct Outcome {
  long baseKiB = 0;        // resident before the request
  long peakKiB = 0;        // peak resident size of the whole child
  long kept = 0;           // entries kept (or read) from the reply
  double longestAway = 0;  // the longest stretch the main thread was away, in seconds
  bool completed = false;
};

// Serves the requests that come to `listener` until it has served `action` (or nothing comes for
// 30 s): that one with `body`, any other with a reply of "state" 1. Each connection is closed
// after its reply.
void serve(int listener, const std::string& action, const std::string& body) {
  for (bool served = false; !served;) {
    pollfd waiting{listener, POLLIN, 0};
    if (poll(&waiting, 1, 30000) != 1) return;
    int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return;
    std::string request;
    char buffer[65536];
    size_t bodyStart = std::string::npos;
    size_t length = 0;
    while (bodyStart == std::string::npos || request.size() < bodyStart + length) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
      if (bodyStart == std::string::npos &&
          (bodyStart = request.find("\r\n\r\n")) != request.npos) {
        bodyStart += 4;
        auto at = request.find("Content-Length: ");
        if (at != std::string::npos && at < bodyStart) length = std::stoul(request.substr(at + 16));
      }
    }
    // The action the request names in its SOAPAction header.
    std::string asked;
    if (auto at = request.find(std::string("SOAPAction: ") + kNamespace); at != request.npos) {
      at += 12 + std::string(kNamespace).size();
      asked = request.substr(at, request.find("\r\n", at) - at);
    }
    served = asked == action;
    const std::string reply =
        served ? std::string() : soapHead(asked) + "{\"state\":1}" + soapTail(asked);
    const std::string& sent = served ? body : reply;
    std::string response =
        "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n"
        "Content-Length: " +
        std::to_string(sent.size()) + "\r\nConnection: close\r\n\r\n";
    response += sent;
    for (size_t done = 0; done < response.size();) {
      ssize_t n = write(fd, response.data() + done, response.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  }
}

// Forks a child that runs `client` against a peer on 127.0.0.1 (its port as the argument) while
// this process serves `action` with `body` (made after the fork); the child's outcome.
template <typename Client>
std::optional<Outcome> inChild(benchmark::State& state, const std::string& action,
                               const std::function<std::string()>& body, Client client) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener, 8) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    state.SkipWithError("no listening socket");
    return std::nullopt;
  }
  int results[2];
  if (pipe(results) != 0) {
    state.SkipWithError("no pipe");
    return std::nullopt;
  }
  pid_t child = fork();
  if (child == 0) {
    close(listener);
    Outcome outcome = client(ntohs(address.sin_port));
    [[maybe_unused]] auto written = write(results[1], &outcome, sizeof outcome);
    _exit(0);
  }
  close(results[1]);
  const std::string made = body();
  serve(listener, action, made);
  close(listener);
  Outcome outcome;
  bool readOk = read(results[0], &outcome, sizeof outcome) == sizeof outcome;
  close(results[0]);
  waitpid(child, nullptr, 0);
  if (!readOk || !outcome.completed) {
    state.SkipWithError("the reply was not read");
    return std::nullopt;
  }
  state.counters["reply_MB"] = static_cast<double>(made.size()) / 1e6;
  state.counters["entries"] = static_cast<double>(outcome.kept);
  state.counters["base_MB"] = static_cast<double>(outcome.baseKiB) / 1024;
  state.counters["peak_MB"] = static_cast<double>(outcome.peakKiB) / 1024;
  state.counters["away_s"] = outcome.longestAway;
  return outcome;
}

long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs the main loop in short turns until `done` holds (or 60 s pass); the longest turn, which is
// how long the main thread was away at most.
double runMeasured(const std::function<bool()>& done) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  double longest = 0;
  while (!done() && Clock::now() - start < std::chrono::seconds(60)) {
    const auto turn = Clock::now();
    platform::RunLoop::main().runFor(0.005);
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - turn).count());
  }
  return longest;
}

// ---- The reply read into records, as a screen reads it -----------------------------------------

// A screen that reads the reply and keeps its list as history points (`keep`) or only reads it.
struct Reader : tracker::WebServiceProtocol {
  bool keep = true;
  bool done = false;
  long count = 0;
  std::vector<tracker::HistoryPoint> kept;
  void WebServiceGetCompleted(tracker::WebService& request) override {
    done = true;
    auto reply = tracker::readJsonReply(request.resultText());
    if (!reply.ok()) return;
    platform::JsonView devices = reply.json["devices"];
    if (keep) {
      kept = tracker::readRecords<tracker::HistoryPoint>(devices);
      count = static_cast<long>(kept.size());
    } else {
      for (platform::JsonView entry : devices) count += entry.integer() >= 0;
    }
  }
  void WebServiceGetError(tracker::WebService&, const std::string&) override { done = true; }
};

Outcome readReply(int port, bool keep) {
  Outcome outcome;
  platform::ScopedSettings settings;
  settings->setText("serverUrl", "http://127.0.0.1:" + std::to_string(port) + "/Service.asmx");
  tracker::Deployment deployment;
  deployment.serviceNamespace = kNamespace;
  deployment.requestKey = "ABCD1234EFGH5";
  tracker::ScopedDeployment scopedDeployment(deployment);
  platform::ScopedHttpTransport transport(platform::makeCurlTransport(platform::RunLoop::main()));
  auto reader = std::make_shared<Reader>();
  reader->keep = keep;
  outcome.baseKiB = residentKiB();
  tracker::WebService::newWithWebServiceAction("GetDevicesHistory", reader)
      ->getWebServiceResult("GetDevicesHistoryResult");
  outcome.longestAway = runMeasured([&] { return reader->done; });
  outcome.completed = reader->done;
  outcome.kept = reader->count;
  outcome.peakKiB = peakKiB();
  return outcome;
}

void PeakMemoryOfOneReply(benchmark::State& state, std::string (*entry)(int), bool keep) {
  for (auto _ : state) {
    auto outcome = inChild(
        state, "GetDevicesHistory",
        [&] { return replyBody("GetDevicesHistory", "devices", entry); },
        [&](int port) { return readReply(port, keep); });
    if (outcome && outcome->kept == 0) state.SkipWithError("nothing was read");
  }
}

BENCHMARK_CAPTURE(PeakMemoryOfOneReply, HistoryPointsKept, historyPoint, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemoryOfOneReply, DigitsRead, digit, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- The reply through a screen ----------------------------------------------------------------

// One list screen: where it is in the screen graph, the action whose reply carries its list and
// the list's key, what starts the request once the screen shows, and how many records it keeps
// (0 until the reply has been handled).
struct ListScreen {
  const char* graph;
  const char* scene;
  const char* action;
  const char* key;
  std::function<void(platform::ViewController&)> start;
  std::function<size_t(platform::ViewController&)> kept;
};

template <typename Screen>
Screen* as(platform::ViewController& vc) {
  return dynamic_cast<Screen*>(&vc);
}

// The client's session with the keys a sign-in by user name leaves, a screen of `kind` shown
// over the sign-in screen, its reply awaited.
Outcome throughScreen(int port, const ListScreen& kind, int mapType) {
  Outcome outcome;
  const auto dir =
      std::filesystem::temp_directory_path() / ("reply-memory-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    tracker::shell::Session session;
    tracker::shell::SessionSetup setup;
    setup.dataDir = dir;
    setup.configFile = tracker::Deployment::defaultFile();
    setup.memoryCredentials = true;
    if (!session.start(setup).ok()) return outcome;
    tracker::Deployment deployment = tracker::Deployment::current();
    deployment.serviceNamespace = kNamespace;
    tracker::ScopedDeployment scopedDeployment(deployment);
    using namespace tracker::keys;
    tracker::prefs::writeText(kServerUrl,
                              "http://127.0.0.1:" + std::to_string(port) + "/Service.asmx");
    tracker::prefs::writeInteger(kUserId, 1001);
    tracker::prefs::writeInteger(kLoginType, 0);
    tracker::prefs::writeInteger(kSelectedDevice, 101);
    tracker::prefs::writeText(kSelectedDeviceName, "Shuttle 01");
    tracker::prefs::writeText(kTimeZone, "8");
    tracker::prefs::writeInteger(kMapType, mapType);
    auto graph = platform::Storyboard::load(kind.graph);
    if (!graph.ok()) return outcome;
    auto screen = (*graph)->instantiateViewController(kind.scene);
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(screen);
    if (!nav) nav = std::make_shared<platform::NavigationController>(screen);
    auto* root = session.window()->rootViewController();
    outcome.baseKiB = residentKiB();
    root->presentViewController(nav, false);
    auto& shown = *nav->viewControllers().front();
    kind.start(shown);
    outcome.longestAway = runMeasured([&] { return kind.kept(shown) > 0; });
    outcome.kept = static_cast<long>(kind.kept(shown));
    outcome.completed = outcome.kept > 0;
    outcome.peakKiB = peakKiB();
    session.stop();
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return outcome;
}

const ListScreen& listScreen(int kind) {
  static const ListScreen kinds[] = {
      // The query, then the playback it opens with the points and their track line.
      {"history", "DeviceHistoryNavigation", "GetDevicesHistory", "devices",
       [](platform::ViewController& vc) {
         as<tracker::DeviceHistoryViewController>(vc)->doSearch(nullptr);
       },
       [](platform::ViewController& vc) -> size_t {
         auto* nav = vc.navigationController();
         return nav && nav->viewControllers().size() == 2
                    ? as<tracker::DeviceHistoryViewController>(vc)->listHistory().size()
                    : 0;
       }},
      {"Storyboard", "ListViewController", "GetDeviceList", "arr",
       [](platform::ViewController& vc) { as<tracker::ListViewController>(vc)->doLoad(); },
       [](platform::ViewController& vc) { return as<tracker::ListViewController>(vc)->rows(); }},
      {"obd", "DeviceOBDViewController", "GetTrip", "arr", [](platform::ViewController&) {},
       [](platform::ViewController& vc) -> size_t {
         const auto& list = as<tracker::DeviceOBDViewController>(vc)->list();
         return list ? list->size() : 0;
       }},
      {"control", "SettingRecordViewController", "GetCommandList", "commandArr",
       [](platform::ViewController&) {},
       [](platform::ViewController& vc) {
         return as<tracker::SettingRecordViewController>(vc)->list().size();
       }},
      {"zone", "DeviceZoneViewController", "GetGeofence", "geofences",
       [](platform::ViewController&) {},
       [](platform::ViewController& vc) {
         return as<tracker::DeviceZoneViewController>(vc)->entries().size();
       }},
      {"Storyboard", "MessageViewController", "GetWarnList", "arr",
       [](platform::ViewController&) {},
       [](platform::ViewController& vc) {
         return as<tracker::MessageViewController>(vc)->alarms().size();
       }},
  };
  return kinds[kind];
}

// The densest 16 MiB list of records (empty objects), or the history of real-looking points,
// through the screen of `state.range(0)` on the back-end of "mapType" `state.range(1)`.
void ListScreenReply(benchmark::State& state, std::string (*entry)(int)) {
  const ListScreen& kind = listScreen(static_cast<int>(state.range(0)));
  const int mapType = static_cast<int>(state.range(1));
  state.SetLabel(std::string(kind.scene) + (mapType == 1 ? " (system map)" : ""));
  for (auto _ : state) {
    inChild(
        state, kind.action, [&] { return replyBody(kind.action, kind.key, entry); },
        [&](int port) { return throughScreen(port, kind, mapType); });
  }
}

BENCHMARK_CAPTURE(ListScreenReply, EmptyObjects, emptyObject)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {2}})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ListScreenReply, HistoryPoints, historyPoint)
    ->Args({0, 2})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
