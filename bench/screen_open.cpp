// Opening each screen as a player does: from the tap on its button on the main screen to the
// first frame that draws it open (null renderer, the shipped layouts and bundles). Each iteration
// opens the screen from scratch, its layout destroyed before: loading, instantiating and binding
// the layout, the screen's own first refresh, and the frames the window manager's queue takes.
// The closing and the destruction in between are not timed.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "framework/UIManager.h"
#include "headless/HeadlessGame.h"

namespace nomlet {
namespace {

GameOptions Options(const std::filesystem::path& dataDir) {
    GameOptions options;
    options.settingsFile = std::filesystem::path(NOMLET_SOURCE_DIR) / "settings/nomlet.json";
    options.streamingAssets = NOMLET_BUILD_DIR;
    options.resourcesDir = std::filesystem::path(NOMLET_SOURCE_DIR) / "data/Resources";
    options.dataDir = dataDir;
    options.startUtcMs = 1772442000000; // 2026-03-02 09:00 UTC
    options.seed = 1;
    options.log = false;
    return options;
}

// One game for every benchmark, with the shop and the food menu unlocked.
HeadlessGame* Game() {
    static std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nomlet-bench-screens-" + std::to_string(::getpid()));
    static std::ostringstream out, err;
    static std::unique_ptr<HeadlessGame> game = [] {
        std::filesystem::remove_all(dir);
        auto made = std::make_unique<HeadlessGame>(Options(dir), out, err);
        if (!made->Start()) return std::unique_ptr<HeadlessGame>();
        std::istringstream script("cheat food\ncheat food\nwait 1\nclose UnlockUI\nwait 1\n");
        if (!made->RunScript(script)) return std::unique_ptr<HeadlessGame>();
        return made;
    }();
    return game.get();
}

template <typename T>
void BM_OpenScreen(benchmark::State& state) {
    HeadlessGame* game = Game();
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    ScreenPlayer& player = game->Player();
    UIManager& ui = UIManager::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        ui.DestroyUI<T>();
        game->Bootstrap().StepFrame();
        state.ResumeTiming();
        Result<T*> opened = player.template OpenMenu<T>();
        state.PauseTiming();
        if (!opened) {
            state.SkipWithError(opened.message().c_str());
            return;
        }
        (*opened)->Close();
        game->Bootstrap().StepFrame();
        state.ResumeTiming();
    }
}

BENCHMARK_TEMPLATE(BM_OpenScreen, ShopUICtrl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenScreen, SettingUICtrl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenScreen, RankUICtrl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenScreen, AttributeUICtrl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenScreen, AgeUICtrl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenScreen, FoodUICtrl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenScreen, EquipUICtrl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenScreen, ChestUICtrl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenScreen, SignInUICtrl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenScreen, AchieveUICtrl)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nomlet
