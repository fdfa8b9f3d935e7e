// Parsing an automation script grows linearly with its length: the time per line stays flat from
// a thousand lines to the largest script the reader accepts (4 MB, about 150,000 lines).
// Target: the same time per line (within noise) at every length.
#include "engine/automation/ScriptParser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string scriptOf(int lines) {
    static const char* kLines[] = {"wait 0.5", "click \"Canvas/Play Button\"", "expect no log \"error\"",
                                   "until scene GamePlay within 10", "set clock 2026-12-24T09:00:00Z",
                                   "expect events \"A\" \"B\" \"C\""};
    std::string text;
    for (int i = 0; i < lines; ++i) text += std::string(kLines[i % 6]) + "\n";
    return text;
}

void BM_ParseScript(benchmark::State& state) {
    const std::string text = scriptOf(int(state.range(0)));
    for (auto _ : state) {
        siren::Script script;
        std::string error;
        benchmark::DoNotOptimize(siren::parseScript(text, "bench.script", script, error));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0)); // lines per second
}
BENCHMARK(BM_ParseScript)->Arg(1000)->Arg(10000)->Arg(150000)->Unit(benchmark::kMillisecond);

} // namespace
