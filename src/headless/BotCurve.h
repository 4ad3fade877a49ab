#pragma once
// The designers' intended curve the balance bot is held to: when each age should be reached by
// each reference player. Read from a tab-separated file (data/balance/curve.tsv): a header row
// "age <profile> <profile>...", then one row per age whose cells say "N min" (minutes of play) or
// "day N" / "day N-M" (calendar days, day 1 is the first).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace nomlet {

// One point of the curve: when an age should be reached.
struct CurvePoint {
    int age = 0;
    // Either play minutes (the first hour of the game) or a calendar day range (day 1 is the first).
    std::optional<double> playMinutes;
    int dayFrom = 0, dayTo = 0;
};

class BotCurve {
public:
    static constexpr uintmax_t kMaxFileBytes = 64 * 1024;

    // The curve of `profile` (a column of the file); errors name the file, the line and the cell.
    static Result<std::vector<CurvePoint>> Read(const std::filesystem::path& file, std::string_view profile);
    static Result<std::vector<CurvePoint>> Parse(std::string_view text, std::string_view profile, const std::string& origin);
    // "10 min of play", "day 4-5".
    static std::string Describe(const CurvePoint& point);
};

} // namespace nomlet
