#pragma once
// Cross-checks of the designers' data behind "tbgen --check": what the game relies on but a
// single table cannot show. Chest prizes are equipment that exists; every age's requirement can
// be met; every slot at every level (config/EquipSlots.h); the gold food; module conditions on
// real food levels; every localization key the tables and the code use has a text; the global
// settings have the list lengths the screens index. Each problem is one line "<file>:<line>:
// field <name>: <what>", pointing at the source row (or the header, for something missing from a
// whole table).

#include <filesystem>
#include <string>
#include <vector>

#include "config/TableCompiler.h"
#include "config/Tables.h"
#include "engine/Result.h"

namespace nomlet {

class TableChecker {
public:
    static constexpr int kChestKinds = 4;      // rows of the chest screen
    static constexpr int kSignInDays = 7;
    static constexpr int kAchievementLevels = 9;

    // A key that screens or code look up, from required_keys.txt: one per line, optionally
    // followed by the placeholders its text must hold ("cacha_time {0}"); '#' starts a comment.
    struct RequiredKey {
        std::string key;
        std::vector<std::string> placeholders;
        std::string location; // "<file>:<line>"
    };
    static Result<std::vector<RequiredKey>> ReadRequiredKeys(const std::filesystem::path& file);
    static std::vector<RequiredKey> ParseRequiredKeys(std::string_view text, std::string_view origin);

    // Every problem found, in table order; empty when the data is sound.
    static std::vector<std::string> Check(const CompiledTables& compiled, const std::vector<RequiredKey>& requiredKeys);
};

} // namespace nomlet
