// Process start-up, side by side with a trivial program of the same build (trivial_echo):
// the headless game from its start to its first `state` line, `nomlet --help`, and the trivial
// program from its start to echoing one line back. Each iteration starts a fresh process; the
// time runs until the awaited output has arrived (the process's exit is waited for untimed).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProcessTimer.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = NOMLET_BUILD_DIR;

using nomlet::bench::TempFolder;

void Run(benchmark::State& state, const std::vector<std::string>& args, const std::string& input, int lines) {
    for (auto _ : state) {
        const double seconds = nomlet::bench::TimeUntilOutput(args, input, lines);
        if (seconds < 0) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_TrivialFirstLine(benchmark::State& state) {
    Run(state, {(kBuild / "bench/trivial_echo").string()}, "state\n", 1);
}
BENCHMARK(BM_TrivialFirstLine)->UseManualTime()->Unit(benchmark::kMillisecond);

// A game on a data folder that already holds its saves (the folder is made by the first start).
void BM_HeadlessFirstState(benchmark::State& state) {
    TempFolder data;
    Run(state, {(kBuild / "src/app/nomlet").string(), "--headless", "--data-dir", data.path().string()}, "state\n", 1);
}
BENCHMARK(BM_HeadlessFirstState)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Help(benchmark::State& state) {
    Run(state, {(kBuild / "src/app/nomlet").string(), "--help"}, "", 1 << 20);
}
BENCHMARK(BM_Help)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
