// CPU time to draw one frame of the game scene with the main screen open, on SDL's software
// renderer into an off-screen window, at half and at the full reference size. The game is the
// headless game (the same start, the main screen open after its first frames); only the drawing
// is timed: the scene walk, the character's pose, the draw list, the texts and the copies.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/sdl/SdlFrontEnd.h"
#include "headless/HeadlessGame.h"

namespace {

void BM_DrawGameFrame(benchmark::State& state) {
    // No display needed: SDL draws into memory, with its software renderer.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    nomlet::SdlFrontEndOptions front;
    front.windowWidth = static_cast<int>(state.range(0));
    front.windowHeight = static_cast<int>(state.range(1));
    front.renderer = state.range(2) ? nomlet::SdlRendererKind::Software : nomlet::SdlRendererKind::Accelerated;
    front.renderer = state.range(2) ? nomlet::SdlRendererKind::Software : nomlet::SdlRendererKind::Accelerated;
    front.fontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    front.sprites = nomlet::SdlFrontEnd::FolderSprites(std::filesystem::path(NOMLET_SOURCE_DIR) / "data",
                                                       std::filesystem::path(NOMLET_SOURCE_DIR) / "data/Resources");
    auto screen = nomlet::SdlFrontEnd::Create(std::move(front));
    if (!screen) {
        state.SkipWithError(screen.message().c_str());
        return;
    }
    nomlet::GameOptions options;
    options.settingsFile = std::filesystem::path(NOMLET_SOURCE_DIR) / "settings/nomlet.json";
    options.streamingAssets = NOMLET_BUILD_DIR;
    options.resourcesDir = std::filesystem::path(NOMLET_SOURCE_DIR) / "data/Resources";
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / ("nomlet-bench-draw-" + std::to_string(getpid()));
    options.dataDir = dataDir;
    options.startUtcMs = 1767225600000; // 2026-01-01
    options.log = false;
    std::ostringstream out, err;
    {
        nomlet::HeadlessGame game(options, out, err);
        if (nomlet::Status started = game.Start(); !started) {
            state.SkipWithError(started.message().c_str());
            return;
        }
        nomlet::Engine& engine = game.Bootstrap().engine();
        (*screen)->Attach(engine);
        game.Wait(1); // a second of play drawn: every picture and text on screen is cached once
        state.SetLabel((*screen)->RendererName());
        for (auto _ : state) {
            engine.Renderer().Render(engine.GetScene());
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
// Arguments: width, height, and 1 for SDL's software renderer (0: the accelerated one, which on a
// machine without a GPU is OpenGL on llvmpipe).
BENCHMARK(BM_DrawGameFrame)->Args({540, 960, 1})->Args({1080, 1920, 1})->Args({540, 960, 0})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
