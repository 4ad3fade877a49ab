#pragma once
// Plays the game in a window: the same bootstrap as every run of the game, on the system clock,
// drawn by the SDL front end, whose frame loop is the game's only one and whose pointer, key and
// focus events reach the game through the engine's input queue (the UI's hit testing, the
// controller's key checks, the game clock's focus handler).

#include <filesystem>
#include <optional>
#include <string>

#include "online/GameBootstrap.h"

namespace nomlet {

struct WindowGameOptions {
    std::filesystem::path artRoot;   // the folder holding Sprite/... .svg (data/)
    std::filesystem::path fontFile;  // the font of the texts
    std::optional<int> quitAfterFrames;           // for checks: stop by itself
    std::optional<std::filesystem::path> screenshot; // written when the window stops
    std::string openWindow; // for checks: a window queued at the start, by its controller class
};

// The process's exit code: 0 after the player closed the window (or the frames ran out), 1 when
// the window or the game could not start or the last save failed.
int RunWindowGame(GameOptions game, const WindowGameOptions& window);

} // namespace nomlet
