// Window start-up, side by side with a bare SDL2 program (bare_sdl_window): the game from its start
// to the first frame presented in its window, and the bare program from its start to presenting
// one frame in a window of the same size. Both run on an X server: the one DISPLAY names, else an
// Xvfb the benchmark starts for itself and stops at the end. Each is timed from its start to its
// exit (the game with --frames 1 quits after its first frame, its last save included), so that
// neither needs a way to report the moment of presenting.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ProcessTimer.h"
#include "XvfbServer.h"

namespace {

namespace fs = std::filesystem;
using nomlet::bench::TempFolder;

const fs::path kBuild = NOMLET_BUILD_DIR;

// One X server for the whole program, set in the environment every started process inherits.
nomlet::test::XvfbServer& Server() {
    static std::unique_ptr<nomlet::test::XvfbServer> server = [] {
        auto s = std::make_unique<nomlet::test::XvfbServer>();
        if (s->Ready()) {
            ::setenv("DISPLAY", s->Display().c_str(), 1);
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("SDL_VIDEODRIVER");
        }
        return s;
    }();
    return *server;
}

void Run(benchmark::State& state, const std::vector<std::string>& args) {
    if (!Server().Ready()) {
        state.SkipWithError(("no X server: " + Server().Problem()).c_str());
        return;
    }
    for (auto _ : state) {
        const double seconds = nomlet::bench::TimeUntilOutput(args, "", 1 << 20);
        if (seconds < 0) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_BareSdlFirstFrame(benchmark::State& state) {
    Run(state, {(kBuild / "bench/bare_sdl_window").string(), "540", "960"});
}
BENCHMARK(BM_BareSdlFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A game on a data folder that already holds its saves (the folder is made by the first start).
void BM_WindowFirstFrame(benchmark::State& state) {
    TempFolder data;
    Run(state, {(kBuild / "src/app/nomlet").string(), "--frames", "1", "--data-dir", data.path().string()});
}
BENCHMARK(BM_WindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
