#include "WindowGame.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/sdl/SdlFrontEnd.h"
#include "headless/HeadlessGame.h"
#include "platform/GameSession.h"

namespace nomlet {

namespace {
int Fail(const std::string& message) {
    std::cerr << "nomlet: " << message << "\n";
    return 1;
}

// The checked run: fixed frames driven by the headless game's commands, drawn in the window.
int RunChecked(GameOptions options, const WindowGameOptions& window, SdlFrontEnd& screen) {
    std::ifstream script;
    if (window.script) {
        script.open(*window.script);
        if (!script) return Fail("cannot read " + window.script->string());
    }
    HeadlessGame game(std::move(options), std::cout, std::cerr);
    if (Status started = game.Start(); !started) return Fail(started.message());
    screen.Attach(game.Bootstrap().engine());
    game.SetScreenshot([&screen](const std::filesystem::path& file) { return screen.SaveScreenshot(file); });
    int exitCode = 0;
    if (window.script) {
        if (Status ran = game.RunScript(script); !ran) exitCode = Fail(window.script->string() + ": " + ran.message());
    }
    if (exitCode == 0 && !game.Quitted()) {
        if (Status in = game.LoginIfNobodyChose(); !in) exitCode = Fail(in.message());
    }
    if (exitCode == 0 && !game.Quitted()) {
        const int frames = window.quitAfterFrames.value_or(0);
        for (int i = 0; i < frames && screen.PumpEvents(game.Bootstrap().engine()); ++i) game.Bootstrap().StepFrame();
        // The frame that is saved: drawn now, with what the commands left on screen.
        game.Bootstrap().StepFrame();
        if (window.screenshot) {
            if (Status shot = screen.SaveScreenshot(*window.screenshot); !shot) exitCode = Fail(shot.message());
        }
    } else if (exitCode == 0 && window.screenshot) {
        exitCode = Fail("the script quit the game before the screenshot");
    }
    if (Status quit = game.Quit(); !quit) exitCode = Fail(quit.message());
    return exitCode;
}
} // namespace

int RunWindowGame(char**, GameOptions options, const WindowGameOptions& window) {
    SdlFrontEndOptions frontOptions;
    frontOptions.fontFile = window.fontFile;
    frontOptions.windowWidth = window.width;
    frontOptions.windowHeight = window.height;
    if (window.renderer == "accelerated") frontOptions.renderer = SdlRendererKind::Accelerated;
    if (window.renderer == "software") frontOptions.renderer = SdlRendererKind::Software;
    // Sprites are read from the designers' art folder by name, the localized pictures
    // ("Texture/<iso>/<name>") from the built-in resources; a missing one is drawn as its colour.
    frontOptions.sprites = SdlFrontEnd::FolderSprites(window.artRoot, options.resourcesDir);
    // The window first: without a display there is nothing to start the game for.
    auto front = SdlFrontEnd::Create(std::move(frontOptions));
    if (!front) return Fail(front.message());
    SdlFrontEnd& screen = *front.value();
    if (window.script || window.screenshot) return RunChecked(std::move(options), window, screen);

    // The window plays through the sound card when there is one; without it, in silence.
    options.audioDevice = [] { return OpenAudioDeviceOrNull(); };
    // The same session as headless: the screens layer's main screen, the same advert network.
    // A session the backend refuses during play starts the game over at the login screen.
    auto session = std::make_unique<GameSession>(options);
    SdlFrontEnd::RunOptions run;
    if (window.quitAfterFrames) run.frames = *window.quitAfterFrames;
    for (;;) {
        GameBootstrap& game = session->Bootstrap();
        if (Status started = game.Start(); !started) return Fail(started.message());
        Engine& engine = game.engine();
        screen.Attach(engine);
        run.afterFrame = [&game] { return !game.SessionLost(); };
        screen.Run(engine, run);
        if (!game.SessionLost()) break;
        if (Status left = game.Shutdown(); !left) return Fail(left.message());
        session.reset();
        options.autoLogin = false;
        session = std::make_unique<GameSession>(options);
    }
    GameBootstrap& game = session->Bootstrap();

    int exitCode = 0;
    // Leaving the game: the offline stamp and a last save.
    if (Status quit = game.Shutdown(); !quit) exitCode = Fail(quit.message());
    return exitCode;
}

} // namespace nomlet
