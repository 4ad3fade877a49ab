// Process start-up, side by side with a trivial program of the same build (trivial_echo):
// the headless game from its start to its first `state` line (a game on this device only, and the
// default start behind the login screen with a stored login), `nomlet --help`, and the trivial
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

// A start the timed ones follow: it makes the data folder (saves, preferences and, with the login,
// the embedded backend's store and the stored login), so that each timed start is a second start.
bool Prepare(benchmark::State& state, const std::vector<std::string>& args) {
    if (nomlet::bench::TimeUntilOutput(args, "state\n", 1) >= 0) return true;
    state.SkipWithError(("the first start failed: " + args[0]).c_str());
    return false;
}

// A game on this device only: no login, a data folder that already holds its saves.
void BM_HeadlessFirstState(benchmark::State& state) {
    TempFolder data;
    const std::vector<std::string> args{(kBuild / "src/app/nomlet").string(), "--headless", "--login", "none",
                                        "--data-dir", data.path().string()};
    if (!Prepare(state, args)) return;
    Run(state, args, "state\n", 1);
}
BENCHMARK(BM_HeadlessFirstState)->UseManualTime()->Unit(benchmark::kMillisecond);

// The default start behind the login screen, a player's second start: the login stored by the
// first one is restored, against the korvixd the game runs itself.
void BM_HeadlessLoginFirstState(benchmark::State& state) {
    TempFolder data;
    const std::vector<std::string> args{(kBuild / "src/app/nomlet").string(), "--headless", "--data-dir",
                                        data.path().string()};
    if (!Prepare(state, args)) return;
    Run(state, args, "state\n", 1);
}
BENCHMARK(BM_HeadlessLoginFirstState)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Help(benchmark::State& state) {
    Run(state, {(kBuild / "src/app/nomlet").string(), "--help"}, "", 1 << 20);
}
BENCHMARK(BM_Help)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
