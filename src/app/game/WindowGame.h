#pragma once
// Plays the game in a window: the same start-up and stand-in screens as the headless game, drawn by
// the SDL front end at 30 frames a second in real time. Until the game's screens exist, the bottom
// strip of the window is the three tap buttons (left: eat, middle: chew, right: digest; keys 1, 2,
// 3 too) and the balances show in the title bar.

#include <filesystem>
#include <optional>

#include "online/GameBootstrap.h"

namespace nomlet {

struct WindowGameOptions {
    std::filesystem::path artRoot;   // the folder holding Sprite/... .svg (data/)
    std::filesystem::path fontFile;  // the font of the texts
    std::optional<int> quitAfterFrames;           // for checks: stop by itself
    std::optional<std::filesystem::path> screenshot; // written when it stops that way
};

int RunWindowGame(GameOptions game, const WindowGameOptions& window);

} // namespace nomlet
