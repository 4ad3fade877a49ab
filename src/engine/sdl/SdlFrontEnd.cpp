/*
 * Opens the SDL window and renderer, feeds window events to the engine and paces its frames.
 * Create brings up SDL, the window, a renderer, the fonts and the text measurer in that order, and
 * the destructor takes them down in reverse. Attach then gives the engine an SdlRenderer that
 * borrows these objects, and PumpEvents asks that renderer how the picture is fitted so that a
 * click lands where the player sees it. Run alternates PumpEvents and one engine step until the
 * window closes or its options end it.
 */
#include "engine/sdl/SdlFrontEnd.h"

#include "engine/sdl/SdlClipboard.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/ui/UIScreen.h"

namespace nomlet {

namespace {

std::optional<Key> EngineKey(SDL_Keycode code) {
    // SDL's digit codes are consecutive, so the distance from SDLK_0 is added to Digit0: SDLK_7
    // lies 7 further and gives Digit0 + 7. This needs the engine's digit keys to be consecutive as
    // well.
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    switch (code) {
    case SDLK_BACKQUOTE: return Key::BackQuote;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    default: return std::nullopt;
    }
}

// The renderer's name, and for OpenGL which implementation it runs on.
std::string AcceleratedName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    std::string name = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown";
    // The prefix also matches names such as "opengles2". glGetString only answers with a current
    // context, hence the check before it is looked up.
    if (name.rfind("opengl", 0) == 0 && SDL_GL_GetCurrentContext()) {
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        if (const unsigned char* gl = getString ? getString(kGlRenderer) : nullptr) name += std::string(" (") + reinterpret_cast<const char*>(gl) + ")";
    }
    return name;
}

// A GPU the window system can render with shows as a render node (Linux's DRI devices).
bool GpuDevicePresent() {
    std::error_code ec;
    // With the error code given, a missing or unreadable /dev/dri yields an empty walk instead of
    // an exception, and the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// Mesa's CPU rasterisers: OpenGL there is software with more overhead than SDL's own.
bool IsSoftwareOpenGl(const std::string& name) {
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (name.find(cpu) != std::string::npos) return true;
    }
    return false;
}

} // namespace

bool SdlFrontEnd::DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

SdlRenderer::SpriteSource SdlFrontEnd::FolderSprites(std::filesystem::path root, std::filesystem::path resources) {
    return [root = std::move(root), resources = std::move(resources)](std::string_view sprite) -> std::optional<std::string> {
        // Any ".." in the name is refused before a path is built from it, so a name like "a..b"
        // gives nothing either.
        if (sprite.empty() || sprite.find("..") != std::string_view::npos) return std::nullopt;
        const std::filesystem::path& folder = sprite.starts_with("Texture/") ? resources : root;
        auto bytes = ReadWholeFile(folder / (std::string(sprite) + ".svg"));
        if (!bytes) return std::nullopt;
        return std::move(bytes).value();
    };
}

Result<std::unique_ptr<SdlFrontEnd>> SdlFrontEnd::Create(SdlFrontEndOptions options) {
    // Most often a display variable naming a server that is not (or no longer) there.
    auto noDisplay = [](std::string reason) -> Error {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const std::string display = wayland && *wayland ? std::string("WAYLAND_DISPLAY=") + wayland
                                                        : std::string("DISPLAY=") + (x11 ? x11 : "");
        // The reason came in as a string of its own and the display text is already built, so both
        // outlive SDL's shutdown here.
        SDL_Quit();
        return MakeError("cannot open the display (" + display + "): " + reason);
    };
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay(SDL_GetError());
    // Without a window system SDL falls back to drawing off screen; a player would see nothing, so
    // that counts as no display unless it was asked for (SDL_VIDEODRIVER).
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        return noDisplay("no window system answers there");
    }
    IMG_Init(IMG_INIT_PNG);
    // From here on an early return destroys front, and its destructor releases whatever has been
    // made so far; the error text is built before that happens.
    std::unique_ptr<SdlFrontEnd> front(new SdlFrontEnd());
    front->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.windowWidth,
                                      options.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!front->window_) return MakeError(std::string("cannot open a window: ") + SDL_GetError());
    // Without a GPU device node OpenGL can only run on the CPU: no need to load it to find out
    // (it would stay loaded, some 60 MB of it).
    if (options.renderer == SdlRendererKind::Automatic && !GpuDevicePresent()) {
        Log::Info("window: no GPU device; drawing with SDL's software renderer");
    } else if (options.renderer != SdlRendererKind::Software) {
        front->renderer_ = SDL_CreateRenderer(front->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (front->renderer_) front->rendererName_ = AcceleratedName(front->renderer_);
        // Only Automatic turns down an OpenGL that runs on the CPU; Accelerated keeps it.
        if (front->renderer_ && options.renderer == SdlRendererKind::Automatic && IsSoftwareOpenGl(front->rendererName_)) {
            Log::Info("window: {0} draws on the CPU; SDL's software renderer does it cheaper", front->rendererName_);
            // SDL allows one renderer per window, so this one has to go before the software
            // renderer below can be created.
            SDL_DestroyRenderer(front->renderer_);
            front->renderer_ = nullptr;
        }
    }
    // Reached without a renderer in four cases: Software was asked for, Automatic found no GPU
    // device, the accelerated renderer could not be created, or it was turned down just above.
    if (!front->renderer_) {
        // The window's pixels go to the window system directly, not through OpenGL again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        front->renderer_ = SDL_CreateRenderer(front->window_, -1, SDL_RENDERER_SOFTWARE);
        front->rendererName_ = "software";
    }
    if (!front->renderer_) return MakeError(std::string("cannot create a renderer: ") + SDL_GetError());
    auto fonts = SdlFonts::Open(options.fontFile);
    if (!fonts) return fonts.error();
    front->fonts_ = std::move(fonts).value();
    // The measurer holds a reference to the SdlFonts object, not to the pointer, so returning
    // front leaves it valid. It lasts until the destructor resets fonts_.
    ITextMeasurer::Install(std::make_shared<SdlTextMeasurer>(*front->fonts_));
    front->sprites_ = std::move(options.sprites);
    return front;
}

SdlFrontEnd::~SdlFrontEnd() {
    // The order matters: the measurer refers to fonts_, the fonts must be closed before TTF_Quit,
    // and the renderer goes before its window.
    ITextMeasurer::Install(nullptr);
    fonts_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

void SdlFrontEnd::Attach(Engine& engine) {
    // The SdlRenderer borrows window_, renderer_ and the fonts and destroys its textures in its
    // own destructor, so the engine has to let go of it before this front end is destroyed.
    auto renderer = std::make_unique<SdlRenderer>(window_, renderer_, *fonts_, sprites_);
    attached_ = renderer.get();
    engine.SetRenderer(std::move(renderer));
    engine.SetClipboard(std::make_unique<SdlClipboard>());
}

bool SdlFrontEnd::PumpEvents(Engine& engine) {
    // Read once per call, so all events of one pump are mapped with the same fit. Before Attach
    // there is no renderer to ask and a default Fit is used.
    const UIScreen::Fit fit = attached_ ? attached_->CurrentFit() : UIScreen::Fit{};
    // Mouse positions are in window points; the renderer's output may be in more pixels.
    int pointsW = 1, pointsH = 1, pixelsW = 1, pixelsH = 1;
    SDL_GetWindowSize(window_, &pointsW, &pointsH);
    SDL_GetRendererOutputSize(renderer_, &pixelsW, &pixelsH);
    // With a window of 540 points on an output of 1080 pixels the ratio is 2, so a click at x 100
    // becomes pixel 200 before ToReference. The floor of 1 avoids a division by zero.
    const float ratioX = static_cast<float>(pixelsW) / static_cast<float>(std::max(1, pointsW));
    const float ratioY = static_cast<float>(pixelsH) / static_cast<float>(std::max(1, pointsH));
    auto toReference = [&](int x, int y) { return fit.ToReference({static_cast<float>(x) * ratioX, static_cast<float>(y) * ratioY}); };

    auto deliver = [&](PointerPhase phase, int x, int y) { engine.Input().Push(PointerEvent{phase, toReference(x, y)}); };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        // Leaves at once; events still queued behind the quit are not delivered.
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) deliver(PointerPhase::Down, event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) deliver(PointerPhase::Up, event.button.x, event.button.y);
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only while the left button is held, so a hovering mouse sends no Move.
            if (event.motion.state & SDL_BUTTON_LMASK) deliver(PointerPhase::Move, event.motion.x, event.motion.y);
            break;
        case SDL_KEYDOWN:
            // A held key makes SDL repeat the event; only the first press is passed on.
            if (event.key.repeat == 0) {
                if (std::optional<Key> key = EngineKey(event.key.keysym.sym)) engine.Input().PushKey(*key);
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetFocus(false);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetFocus(true);
            break;
        default: break;
        }
    }
    return true;
}

long long SdlFrontEnd::Run(Engine& engine, const RunOptions& options) {
    // Truncated to whole milliseconds: 33.3 becomes 33.
    const Uint64 frameMs = static_cast<Uint64>(kFrameSeconds * 1000.0);
    long long frames = 0;
    Uint64 last = SDL_GetTicks64();
    // The limit is tested before the events, so a limit of 0 runs no frame and reads no event.
    while ((!options.frames || frames < *options.frames) && PumpEvents(engine)) {
        const Uint64 now = SDL_GetTicks64();
        // A stall of 2 seconds steps the engine by 0.25; the rest of the time is dropped, because
        // last moves to now all the same.
        const double seconds = std::min(static_cast<double>(now - last) / 1000.0, kMaxFrameSeconds);
        last = now;
        engine.Step(seconds);
        ++frames;
        // The frame that afterFrame stops on has already been counted.
        if (options.afterFrame && !options.afterFrame()) break;
        const Uint64 spent = SDL_GetTicks64() - now;
        // A frame whose step and callback took 10 ms waits 23 ms; one that took 33 or more does
        // not wait.
        if (spent < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - spent));
    }
    return frames;
}

void SdlFrontEnd::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

Status SdlFrontEnd::SaveScreenshot(const std::filesystem::path& file) const {
    std::string extension = file.extension().string();
    // Lets ".PNG" pass as ".png". The cast to unsigned char is needed because tolower is undefined
    // for negative values.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png" && extension != ".bmp") {
        return MakeError("screenshot " + file.string() + ": the name must end in .png or .bmp");
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return MakeError(std::string("cannot capture the window: ") + SDL_GetError());
    Status result = Status::Ok();
    // The format must match the one the surface was created with, since the pixels are written
    // straight into its memory, row by row at its pitch.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) != 0) {
        result = MakeError("cannot capture the window: " + std::string(SDL_GetError()));
    } else if ((extension == ".png" ? IMG_SavePNG(surface, file.c_str()) : SDL_SaveBMP(surface, file.c_str())) != 0) {
        result = MakeError("cannot write screenshot " + file.string() + ": " + SDL_GetError());
    }
    // Failures above only set the result, so the surface is freed on success and failure alike.
    SDL_FreeSurface(surface);
    return result;
}

} // namespace nomlet
