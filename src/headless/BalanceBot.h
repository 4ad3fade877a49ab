#pragma once
// The balance bot: plays the headless game as a player would (BotStrategy), through the same
// screens, buttons and rules, and reports how the game progresses (BotReport): when each age and
// food is reached, the gold earned per minute over time, and the longest wait for an affordable
// upgrade. Designers use it to hold data/tables/ to their curve (data/balance/curve.tsv,
// BotCurve). It plays in a fresh temporary data folder unless one is given. Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "headless/BotCurve.h"
#include "headless/BotReport.h"
#include "headless/BotStrategy.h"
#include "online/GameBootstrap.h"

namespace nomlet {

class BalanceBot {
public:
    static Result<BotProfile> FindProfile(std::string_view name);
    static std::string ProfileNames(); // "active|casual"
    // The curve file the bot is held to by default, below the source tree.
    static constexpr const char* kCurvePath = "data/balance/curve.tsv";

    BalanceBot(GameOptions options, BotProfile profile);

    // Plays for `seconds` of game clock (breaks included) from a fresh game, unless the options
    // name a data folder, and reports. The curve is read from `curveFile` when given.
    Result<BotReport> Run(double seconds, const std::optional<std::filesystem::path>& curveFile = std::nullopt);

private:
    GameOptions options_;
    BotProfile profile_;
};

} // namespace nomlet
