#include "WindowGame.h"

#include <iostream>

#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/sdl/SdlFrontEnd.h"
#include "platform/GameSession.h"

namespace nomlet {

namespace {
int Fail(const std::string& message) {
    std::cerr << "nomlet: " << message << "\n";
    return 1;
}
} // namespace

int RunWindowGame(GameOptions options, const WindowGameOptions& window) {
    SdlFrontEndOptions frontOptions;
    frontOptions.fontFile = window.fontFile;
    // Sprites are read from the designers' art folder by name, the localized pictures
    // ("Texture/<iso>/<name>") from the built-in resources; a missing one is drawn as its colour.
    frontOptions.sprites = [root = window.artRoot, resources = options.resourcesDir](std::string_view sprite) -> std::optional<std::string> {
        if (sprite.empty() || sprite.find("..") != std::string_view::npos) return std::nullopt;
        const std::filesystem::path& folder = sprite.starts_with("Texture/") ? resources : root;
        auto bytes = ReadWholeFile(folder / (std::string(sprite) + ".svg"));
        if (!bytes) return std::nullopt;
        return std::move(bytes).value();
    };
    // The window first: without a display there is nothing to start the game for.
    auto front = SdlFrontEnd::Create(std::move(frontOptions));
    if (!front) return Fail(front.message());
    SdlFrontEnd& screen = *front.value();

    // The window plays through the sound card when there is one; without it, in silence.
    options.audioDevice = [] { return OpenAudioDeviceOrNull(); };
    // The same session as headless: the screens layer's main screen, the same advert network.
    GameSession session(std::move(options));
    GameBootstrap& game = session.Bootstrap();
    if (Status started = game.Start(); !started) return Fail(started.message());
    Engine& engine = game.engine();
    screen.Attach(engine);

    SdlFrontEnd::RunOptions run;
    if (window.quitAfterFrames) run.frames = *window.quitAfterFrames;
    screen.Run(engine, run);

    int exitCode = 0;
    if (window.screenshot) {
        if (Status shot = screen.SaveScreenshot(*window.screenshot); !shot) exitCode = Fail(shot.message());
    }
    // Leaving the game: the offline stamp and a last save.
    if (Status quit = game.Shutdown(); !quit) exitCode = Fail(quit.message());
    return exitCode;
}

} // namespace nomlet
