// The peak memory of the client while one large reply goes from the socket to the values a screen
// keeps: a request over the platform's HTTP transport to a peer on 127.0.0.1, the result element
// taken out of the SOAP body, the JSON parsed and its list kept as a screen keeps it. Each case
// runs in a child process of its own, forked before the reply is made, so its peak resident size
// (getrusage) counts the client's memory only; the parent serves the reply.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/http.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_values.h"
#include "service/deployment.h"
#include "service/replies.h"
#include "service/web_service.h"

namespace {

constexpr size_t kMiB = size_t{1} << 20;
// The HTTP body of each case: just under the platform's 16 MiB reply cap.
constexpr size_t kBodyBytes = 16 * kMiB - 4096;

const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
    "<GetDevicesHistoryResponse xmlns=\"http://tracking.example/\"><GetDevicesHistoryResult>";
const char* const kTail =
    "</GetDevicesHistoryResult></GetDevicesHistoryResponse></soap:Body></soap:Envelope>";

// A SOAP body of about kBodyBytes whose result is {"state":"0","devices":[...]}, the list made
// of `entry(i)` until the body is full.
std::string replyBody(const std::function<std::string(int)>& entry) {
  std::string json = "{\"state\":\"0\",\"devices\":[";
  const size_t room = kBodyBytes - std::string(kHead).size() - std::string(kTail).size() - 2;
  json.reserve(kBodyBytes);
  for (int i = 0;; ++i) {
    std::string next = entry(i);
    if (json.size() + 1 + next.size() > room) break;
    if (i) json += ',';
    json += next;
  }
  json += "]}";
  std::string body = kHead;
  body += json;
  body += kTail;
  return body;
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

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// What the child reports to the parent.
struct Outcome {
  long baseKiB = 0;  // resident before the request
  long peakKiB = 0;  // peak resident size of the whole child
  long kept = 0;     // entries kept (or read) from the reply
  bool completed = false;
};

// A screen that reads the reply and keeps its list (`keep`) or only reads it.
struct Reader : tracker::WebServiceProtocol {
  bool keep = true;
  bool done = false;
  long count = 0;
  std::vector<platform::Json> kept;
  void WebServiceGetCompleted(tracker::WebService& request) override {
    done = true;
    auto reply = tracker::readJsonReply(request.soapResults().value_or(""));
    if (!reply.ok()) return;
    platform::JsonView devices = reply.json["devices"];
    if (keep) {
      kept.assign(devices.begin(), devices.end());
      count = static_cast<long>(kept.size());
    } else {
      for (platform::JsonView entry : devices) count += entry.integer() >= 0;
    }
  }
  void WebServiceGetError(tracker::WebService&, const std::string&) override { done = true; }
};

Outcome runClient(int port, bool keep) {
  Outcome outcome;
  platform::ScopedSettings settings;
  settings->setText("serverUrl", "http://127.0.0.1:" + std::to_string(port) + "/Service.asmx");
  tracker::Deployment deployment;
  deployment.serviceNamespace = "http://tracking.example/";
  deployment.requestKey = "ABCD1234EFGH5";
  tracker::ScopedDeployment scopedDeployment(deployment);
  platform::ScopedHttpTransport transport(platform::makeCurlTransport(platform::RunLoop::main()));
  auto reader = std::make_shared<Reader>();
  reader->keep = keep;
  outcome.baseKiB = residentKiB();
  tracker::WebService::newWithWebServiceAction("GetDevicesHistory", reader)
      ->getWebServiceResult("GetDevicesHistoryResult");
  platform::RunLoop::main().runUntil([&] { return reader->done; }, 60);
  outcome.completed = reader->done;
  outcome.kept = reader->count;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  outcome.peakKiB = usage.ru_maxrss;
  return outcome;
}

// Serves one request on `listener` with `body`, then closes.
void serve(int listener, const std::string& body) {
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
    if (bodyStart == std::string::npos && (bodyStart = request.find("\r\n\r\n")) != request.npos) {
      bodyStart += 4;
      auto at = request.find("Content-Length: ");
      if (at != std::string::npos && at < bodyStart) length = std::stoul(request.substr(at + 16));
    }
  }
  std::string response =
      "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  for (size_t sent = 0; sent < response.size();) {
    ssize_t n = write(fd, response.data() + sent, response.size() - sent);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  close(fd);
}

void PeakMemoryOfOneReply(benchmark::State& state, std::string (*entry)(int), bool keep) {
  for (auto _ : state) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      state.SkipWithError("no listening socket");
      return;
    }
    int results[2];
    if (pipe(results) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    pid_t child = fork();
    if (child == 0) {
      close(listener);
      Outcome outcome = runClient(ntohs(address.sin_port), keep);
      [[maybe_unused]] auto written = write(results[1], &outcome, sizeof outcome);
      _exit(0);
    }
    close(results[1]);
    const std::string body = replyBody(entry);
    serve(listener, body);
    close(listener);
    Outcome outcome;
    bool read_ok = read(results[0], &outcome, sizeof outcome) == sizeof outcome;
    close(results[0]);
    waitpid(child, nullptr, 0);
    if (!read_ok || !outcome.completed || outcome.kept == 0) {
      state.SkipWithError("the reply was not read");
      return;
    }
    state.counters["reply_MB"] = static_cast<double>(body.size()) / 1e6;
    state.counters["entries"] = static_cast<double>(outcome.kept);
    state.counters["base_MB"] = static_cast<double>(outcome.baseKiB) / 1024;
    state.counters["peak_MB"] = static_cast<double>(outcome.peakKiB) / 1024;
  }
}

BENCHMARK_CAPTURE(PeakMemoryOfOneReply, HistoryPointsKept, historyPoint, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemoryOfOneReply, DigitsRead, digit, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
