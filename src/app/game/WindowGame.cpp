#include "WindowGame.h"

#include <SDL.h>

#include <iostream>

#include "engine/AtomicFile.h"
#include "engine/Format.h"
#include "engine/Prefab.h"
#include "engine/sdl/SdlFrontEnd.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/Tools.h"
#include "headless/HeadlessGame.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"

namespace nomlet {

namespace {
constexpr float kButtonStripTop = 1560; // reference pixels: the lowest part of the portrait screen

// Which tap a press on the bottom strip means: 1 eat, 2 chew, 3 digest; 0 for none.
int TapAt(Vector2 point) {
    if (point.y < kButtonStripTop || point.y > 1920 || point.x < 0 || point.x > 1080) return 0;
    return 1 + static_cast<int>(point.x / 360.0f);
}
} // namespace

int RunWindowGame(GameOptions options, const WindowGameOptions& window) {
    HeadlessGame game(std::move(options), std::cout, std::cerr);
    if (Status started = game.Start(); !started) {
        std::cerr << "nomlet: " << started.message() << "\n";
        return 1;
    }
    SdlFrontEndOptions frontOptions;
    frontOptions.fontFile = window.fontFile;
    // Sprites are read from the designers' art folder by name; a missing one is drawn as its colour.
    frontOptions.sprites = [root = window.artRoot](std::string_view sprite) -> std::optional<std::string> {
        if (sprite.empty() || sprite.find("..") != std::string_view::npos) return std::nullopt;
        auto bytes = ReadWholeFile(root / (std::string(sprite) + ".svg"));
        if (!bytes) return std::nullopt;
        return std::move(bytes).value();
    };
    auto front = SdlFrontEnd::Create(std::move(frontOptions));
    if (!front) {
        std::cerr << "nomlet: " << front.message() << "\n";
        return 1;
    }
    SdlFrontEnd& screen = *front.value();
    Engine& engine = game.Bootstrap().engine();
    screen.Attach(engine);
    ClickerMain& controller = game.Bootstrap().Controller();
    // The three tap buttons of the bottom strip, drawn over the scene.
    if (auto bar = Prefab::LoadFile(window.artRoot / "Prefab" / "Window" / "TapBar.json"); bar) {
        if (auto shown = bar->Instantiate(); !shown) std::cerr << "nomlet: " << shown.message() << "\n";
    } else {
        std::cerr << "nomlet: " << bar.message() << "\n";
    }
    screen.onPointer = [&](const PointerEvent& pointer) {
        const int tap = TapAt(pointer.position);
        if (tap == 0) return false;
        if (pointer.phase == PointerPhase::Down) controller.ProcessInput(tap);
        return true;
    };
    screen.onKey = [&](int key) {
        if (key >= '1' && key <= '3') controller.ProcessInput(key - '0');
    };

    int frames = 0;
    Uint64 last = SDL_GetTicks64();
    while (screen.PumpEvents(engine)) {
        game.Wait(GameBootstrap::kFrameSeconds);
        if (frames % 15 == 0) {
            screen.SetTitle(Format("Nomlet — gold {0}  diamonds {1}  age {2}  (bottom: eat | chew | digest)",
                                   Tools::AmountToString(GameDoc::Doc().Gold()), GameDoc::Doc().Diamonds(),
                                   AttributeDoc::Doc().Age()));
        }
        ++frames;
        if (window.quitAfterFrames && frames >= *window.quitAfterFrames) {
            if (window.screenshot) {
                if (Status shot = screen.SaveScreenshot(*window.screenshot); !shot) std::cerr << "nomlet: " << shot.message() << "\n";
            }
            break;
        }
        const Uint64 now = SDL_GetTicks64();
        const Uint64 spent = now - last;
        if (spent < 33) SDL_Delay(static_cast<Uint32>(33 - spent));
        last = SDL_GetTicks64();
    }
    if (Status quit = game.Quit(); !quit) {
        std::cerr << "nomlet: " << quit.message() << "\n";
        return 1;
    }
    return 0;
}

} // namespace nomlet
