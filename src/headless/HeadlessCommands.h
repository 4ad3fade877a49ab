#pragma once
// The headless game's commands, registered by area:
//   play     taps, the main screen's buttons, time (tap, wait, away, state, challenge, goldfood,
//            dailygold, help, quit)
//   screens  the menu and reward screens (buy, age, equip, merge, chest, shop, setting, signin,
//            achieve, food, close)
//   cheats   the debug console's grants (cheat)
//   windows  the window manager itself (open, click, windows, tree, gallery) and keys (key)
//   login    the login screen and the cloud save (login, logout, sync, account)
//   platform the stand-in TapTap platform (platform)
// and the argument helpers they share.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace nomlet {

class HeadlessGame;

void RegisterPlayCommands(HeadlessGame& game);
void RegisterScreenCommands(HeadlessGame& game);
void RegisterCheatCommands(HeadlessGame& game);
void RegisterWindowCommands(HeadlessGame& game);
void RegisterLoginCommands(HeadlessGame& game);
void RegisterPlatformCommands(HeadlessGame& game);

namespace command {

using Args = std::vector<std::string>;

// Between min and max arguments.
Status Expect(const Args& args, size_t min, size_t max);
// A duration of at most a year.
Result<double> ParseSeconds(const std::string& text);
// One of `names` or its number from 1.
Result<int> ParseName(const std::string& text, const std::vector<std::string_view>& names, std::string_view what);

} // namespace command

} // namespace nomlet
