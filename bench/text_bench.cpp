// Measuring device names as the map markers do: 10,000 different names in one font, through
// measureText's short way for plain text and through a full text layout.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/foundation/text_values.h"
#include "platform/ui/graphics.h"

namespace {

using platform::Font;
using platform::Size;

// Names differ from one round to the next, so no round measures what another did.
std::vector<std::string> names(int round) {
  std::vector<std::string> out;
  for (int i = 0; i < 10000; ++i) out.push_back(platform::format("Vehicle %05d-%d", i, round));
  return out;
}

template <Size (*measure)(const std::string&, const Font&, Size, platform::LineBreakMode, int)>
void Names(benchmark::State& state) {
  const Font font = Font::named("Arial", 12);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto texts = names(round++);
    state.ResumeTiming();
    double total = 0;
    for (const std::string& text : texts)
      total += measure(text, font, {320, 32}, platform::LineBreakMode::WordWrap, 0).width;
    benchmark::DoNotOptimize(total);
  }
  state.counters["texts"] = 10000;
}
BENCHMARK(Names<platform::measureText>)->Name("MeasureNames")->Unit(benchmark::kMillisecond);
BENCHMARK(Names<platform::measureTextLaidOut>)
    ->Name("MeasureNamesLaidOut")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
