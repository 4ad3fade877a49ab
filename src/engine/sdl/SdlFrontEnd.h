#pragma once
// The window front end: an SDL window in portrait, its renderer, fonts and input. It turns mouse
// and touch events into pointer events in reference coordinates for the engine, and runs the
// frame loop at the game's 30 frames a second with real time. Only this folder sees SDL2.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Result.h"
#include "engine/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace nomlet {

struct SdlFrontEndOptions {
    std::string title = "Nomlet";
    int windowWidth = 540; // half the reference size: fits an ordinary desktop screen
    int windowHeight = 960;
    std::filesystem::path fontFile;
    SdlRenderer::SpriteSource sprites;
};

class SdlFrontEnd {
public:
    // Fails (with the reason) when there is no display or SDL cannot start.
    static Result<std::unique_ptr<SdlFrontEnd>> Create(SdlFrontEndOptions options);
    static bool DisplayAvailable();
    ~SdlFrontEnd();
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    // Hands the engine a renderer that draws into this window (the engine owns it from then on).
    void Attach(Engine& engine);
    // Delivers window events to the engine's input queue; false once the player closed the window.
    bool PumpEvents(Engine& engine);
    // Runs frames until the window closes or `keepGoing` says stop.
    void Run(Engine& engine, const std::function<bool()>& keepGoing = {});
    // Writes what the window shows now as a BMP file (checks and screenshots).
    Status SaveScreenshot(const std::filesystem::path& file) const;
    void SetTitle(const std::string& title);

    // Taken before the engine sees an event: a hook that returns true keeps it from the engine.
    std::function<bool(const PointerEvent&)> onPointer;
    // A key press, as its SDL key code (letters and digits are their lower-case ASCII codes).
    std::function<void(int key)> onKey;

private:
    SdlFrontEnd() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlFonts> fonts_;
    SdlRenderer::SpriteSource sprites_;
    SdlRenderer* attached_ = nullptr; // owned by the engine
};

} // namespace nomlet
