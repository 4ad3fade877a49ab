#pragma once
// Plays the game in a window: the same bootstrap as every run of the game, drawn by the SDL front
// end, whose pointer, key and focus events reach the game through the engine's input queue (the
// UI's hit testing, the controller's key checks, the game clock's focus handler).
//
// Two ways to run it. Played by a person: the front end's real-time frame loop on the system
// clock until the window is closed (or quitAfterFrames). Checked (a script or a screenshot is
// asked for): the headless game's commands drive the game in fixed frames of 1/30 s, drawn in the
// window as they run; once the main screen is open, the script runs, then quitAfterFrames more
// frames, then one frame is drawn and saved. A checked run is silent, as headless runs are.

#include <filesystem>
#include <optional>
#include <string>

#include "online/GameBootstrap.h"

namespace nomlet {

struct WindowGameOptions {
    std::filesystem::path artRoot;   // the folder holding Sprite/... .svg (data/)
    std::filesystem::path fontFile;  // the font of the texts
    std::optional<int> quitAfterFrames;              // stop by itself after these frames
    std::optional<std::filesystem::path> screenshot; // .png or .bmp, written at the end
    std::optional<std::filesystem::path> script;     // headless commands to run in the window
    int width = 540, height = 960;                   // the window's size in pixels
    std::string renderer = "auto";                   // auto, accelerated or software
};

// The process's exit code: 0 after the player closed the window (or the run ended), 1 when the
// window or the game could not start, the script failed or the last save failed.
//
// Two programs define it. nomlet-window, the only one linked with the window front end (SDL2 and
// its libraries), plays the game in its window. nomlet is linked without it, so that its headless
// runs start without loading any of them: it starts nomlet-window beside it in its own place with
// the same arguments (`argv`), and returns only when that cannot be done.
int RunWindowGame(char** argv, GameOptions game, const WindowGameOptions& window);

} // namespace nomlet
