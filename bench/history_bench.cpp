// From the bytes of a 10000-point "GetDevicesHistory" reply to the points a screen reads: the
// result element taken out with the XML event parser, then the JSON parsed into the document the
// screen keeps and reads by key (ReplyToPoints, the figure that counts). ReplyToPointFields also
// copies every field of every point out; the others time each stage alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/foundation/text_values.h"
#include "service/replies.h"
#include "service/web_service.h"

namespace {

// One point's fields as readPoints fills them; numbers stay 0 and texts stay empty when a point
// lacks the key.
struct Point {
  double lat = 0, lng = 0;
  std::string time;
  long long speed = 0, course = 0, stop = 0, gps = 0;
  std::string stopTime;
};

// A reply as the platform sends it: every value a JSON text, about 1.1 MB.
std::string historyReply(int points) {
  // The state is sent as a text, like every other value of the reply.
  std::string json = "{\"state\":\"0\",\"devices\":[";
  for (int i = 0; i < points; ++i) {
    if (i) json += ",";
    // Times run one point per second: for i = 3725, minute = 62 and second = 5, which becomes
    // "01:02:05". Every 500th point (i % 500 == 0) is a stop with a stop time of "12"; the others
    // carry "0".
    int minute = i / 60, second = i % 60;
    json += platform::format(
        "{\"lat\":\"%.6f\",\"lng\":\"%.6f\",\"pt\":\"2026/12/14 %02d:%02d:%02d\",\"s\":\"%d\","
        "\"c\":\"%d\",\"stop\":\"%d\",\"stm\":\"%s\",\"g\":\"1\"}",
        22.547812 + i * 1e-5, 114.085947 - i * 1e-5, (minute / 60) % 24, minute % 60, second,
        i % 90, (i * 7) % 360, i % 500 == 0 ? 1 : 0, i % 500 == 0 ? "12" : "0");
  }
  json += "]}";
  // The JSON goes into the result element as it is, with no escaping; the formats above put no '<'
  // or '&' into it.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
         "<GetDevicesHistoryResponse xmlns=\"http://tracking.example/\"><GetDevicesHistoryResult>" +
         json +
         "</GetDevicesHistoryResult></GetDevicesHistoryResponse></soap:Body></soap:Envelope>";
}

const std::string& reply() {
  // Built on the first call and then shared, so each benchmark makes the 10000-point reply before
  // its timed loop.
  static const std::string bytes = historyReply(10000);
  return bytes;
}

// The reply as a screen keeps it: the parsed document and its list of points.
platform::Json parsePoints(const std::string& resultText) {
  auto parsed = tracker::readJsonReply(resultText);
  // Only the "devices" list is kept; a reply that is not ok gives an empty Json, whose size of 0
  // fails the caller's count check.
  return parsed.ok() ? platform::Json(parsed.json["devices"]) : platform::Json();
}

std::vector<Point> readPoints(const std::string& resultText) {
  std::vector<Point> points;
  auto parsed = tracker::readJsonReply(resultText);
  // A reply that is not ok yields no points, so the benchmark's check of 10000 points reports the
  // error.
  if (!parsed.ok()) return points;
  platform::JsonView devices = parsed.json["devices"];
  // Reserving once keeps push_back from growing the vector 10000 times over.
  points.reserve(devices.size());
  for (platform::JsonView d : devices) {
    Point p;
    p.lat = d["lat"].number();
    p.lng = d["lng"].number();
    p.time = d["pt"].text();
    p.speed = d["s"].integer();
    p.course = d["c"].integer();
    p.stop = d["stop"].integer();
    p.stopTime = d["stm"].text();
    p.gps = d["g"].integer();
    points.push_back(std::move(p));
  }
  return points;
}

void ReplyToPoints(benchmark::State& state) {
  const auto& bytes = reply();
  size_t count = 0;
  // Each iteration times both stages: the result element is taken out of the SOAP text, then its
  // JSON is parsed.
  for (auto _ : state) {
    auto result = tracker::readResultElement(bytes, "GetDevicesHistoryResult");
    auto points = parsePoints(*result.text);
    count = points.size();
    benchmark::DoNotOptimize(count);
  }
  // Only the last iteration's count is checked; any count other than 10000 marks the whole run as
  // failed.
  if (count != 10000) state.SkipWithError("wrong number of points");
  // Throughput is counted over the whole SOAP reply, not just its JSON, so the figures of
  // ReplyToPoints and ReplyToPointFields compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["reply_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(ReplyToPoints)->Unit(benchmark::kMicrosecond);

void ReplyToPointFields(benchmark::State& state) {
  const auto& bytes = reply();
  size_t count = 0;
  for (auto _ : state) {
    auto result = tracker::readResultElement(bytes, "GetDevicesHistoryResult");
    auto points = readPoints(*result.text);
    count = points.size();
    // Handing over the vector's data keeps the points, and so every field copy, from being
    // optimized away.
    benchmark::DoNotOptimize(points.data());
  }
  if (count != 10000) state.SkipWithError("wrong number of points");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReplyToPointFields)->Unit(benchmark::kMicrosecond);

void ResultElementOnly(benchmark::State& state) {
  const auto& bytes = reply();
  for (auto _ : state) {
    auto result = tracker::readResultElement(bytes, "GetDevicesHistoryResult");
    // The text is dereferenced without a check, so this benchmark relies on the element being
    // found.
    benchmark::DoNotOptimize(result.text->data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ResultElementOnly)->Unit(benchmark::kMicrosecond);

void JsonToPointsOnly(benchmark::State& state) {
  // The element is taken out once, before the loop, so only the JSON-to-points step is timed.
  auto text = *tracker::readResultElement(reply(), "GetDevicesHistoryResult").text;
  for (auto _ : state) {
    auto points = readPoints(text);
    benchmark::DoNotOptimize(points.data());
  }
  // Throughput here counts only the JSON text, which is smaller than the reply the other
  // benchmarks count.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonToPointsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

void JsonParseOnly(benchmark::State& state) {
  auto text = *tracker::readResultElement(reply(), "GetDevicesHistoryResult").text;
  for (auto _ : state) {
    // A parse alone, with no field reads; set beside JsonToPointsOnly, the difference is the cost
    // of reading the points out.
    auto json = platform::Json::parse(text);
    benchmark::DoNotOptimize(json.exists());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
