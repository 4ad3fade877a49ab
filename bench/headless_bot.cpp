// Game seconds the headless game simulates per second of wall-clock time while the active bot
// plays (tapping, shopping, challenges, upgrades; saves running behind on their workers). The
// goal is at least 20000 game seconds per second on one core.

#include <benchmark/benchmark.h>

#include <sched.h>

#include <filesystem>

#include "headless/BalanceBot.h"

namespace {

nomlet::GameOptions Options() {
    nomlet::GameOptions options;
    options.settingsFile = std::filesystem::path(NOMLET_SOURCE_DIR) / "settings/nomlet.json";
    options.streamingAssets = NOMLET_BUILD_DIR;
    options.resourcesDir = std::filesystem::path(NOMLET_SOURCE_DIR) / "data/Resources";
    options.log = false;
    return options;
}

// One iteration plays the first half hour of a new game (all of it in play).
void BM_ActiveBotFirstHalfHour(benchmark::State& state) {
    const double gameSeconds = 1800;
    auto profile = nomlet::BalanceBot::FindProfile("active");
    if (!profile) {
        state.SkipWithError(profile.message().c_str());
        return;
    }
    // One core for the game and its save writers alike, as on a small device: the writers' share
    // is then time the game does not get.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) state.counters["unpinned"] = 1;
    double simulated = 0;
    for (auto _ : state) {
        nomlet::BalanceBot bot(Options(), *profile);
        auto report = bot.Run(gameSeconds);
        if (!report) {
            state.SkipWithError(report.message().c_str());
            return;
        }
        benchmark::DoNotOptimize(report->upgradesBought);
        simulated += gameSeconds;
    }
    state.counters["game_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ActiveBotFirstHalfHour)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
