#pragma once
// The window front end: an SDL window in portrait, its renderer, fonts and input. It turns mouse
// and touch events into pointer events in reference coordinates, key presses into engine keys and
// the window's focus into the engine's focus notice, all through the engine's input queue (so the
// UI's hit testing and the game see them in the input phase of the next frame), and runs the frame
// loop at the game's 30 frames a second in real time. Only this folder sees SDL2.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Result.h"
#include "engine/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace nomlet {

enum class SdlRendererKind {
    Automatic,   // the GPU's, unless there is no GPU device or its OpenGL is itself a software one
                 // (llvmpipe, as under Xvfb): then SDL's own, a third of the CPU and of the memory
    Accelerated, // the GPU's, whatever it is (falls back to software when there is none)
    Software,    // SDL's own, on the CPU, presented without OpenGL
};

struct SdlFrontEndOptions {
    std::string title = "Nomlet";
    int windowWidth = 540; // half the reference size: fits an ordinary desktop screen
    int windowHeight = 960;
    std::filesystem::path fontFile;
    SdlRenderer::SpriteSource sprites;
    SdlRendererKind renderer = SdlRendererKind::Automatic;
};

class SdlFrontEnd {
public:
    // Fails (with the reason) when there is no display or SDL cannot start.
    static Result<std::unique_ptr<SdlFrontEnd>> Create(SdlFrontEndOptions options);
    static bool DisplayAvailable();
    // Sprites read from a folder of pictures by name ("Sprite/UI/gold" is <root>/Sprite/UI/gold.svg),
    // and the localized pictures ("Texture/<iso>/<name>") from the built-in resources; a name that
    // climbs out of its folder, or a missing picture, gives nothing.
    static SdlRenderer::SpriteSource FolderSprites(std::filesystem::path root, std::filesystem::path resources);
    ~SdlFrontEnd();
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    // Hands the engine a renderer that draws into this window (the engine owns it from then on).
    void Attach(Engine& engine);
    // Delivers window events to the engine's input queue; false once the player closed the window.
    bool PumpEvents(Engine& engine);

    struct RunOptions {
        std::optional<long long> frames;      // stop by itself after this many frames
        std::function<bool()> afterFrame;     // called after each frame; false stops
    };
    // The frame loop of the window: events to the engine, then one engine frame of the real time
    // since the previous one (at most kMaxFrameSeconds, so a stall is one long frame, not a burst),
    // then a wait for the rest of the 30th of a second. Runs until the window is closed or the
    // options say stop; returns the number of frames run.
    static constexpr double kMaxFrameSeconds = 0.25;
    static constexpr double kFrameSeconds = 1.0 / 30;
    long long Run(Engine& engine, const RunOptions& options);
    // Writes what the window shows now, as PNG or BMP by the file's extension (checks and
    // screenshots); another extension is refused.
    Status SaveScreenshot(const std::filesystem::path& file) const;
    void SetTitle(const std::string& title);
    // Which renderer draws ("software", "opengl (Mesa Intel ...)"), for messages and benchmarks.
    const std::string& RendererName() const { return rendererName_; }

private:
    SdlFrontEnd() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlFonts> fonts_;
    SdlRenderer::SpriteSource sprites_;
    SdlRenderer* attached_ = nullptr; // owned by the engine
    std::string rendererName_;
};

} // namespace nomlet
