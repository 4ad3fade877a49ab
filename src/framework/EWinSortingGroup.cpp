/*
 * Converts window layers to and from their names through one table indexed by enum value, so its
 * order must match the enum.
 */
#include "framework/EWinSortingGroup.h"

#include <array>

namespace nomlet {

namespace {
constexpr std::array<std::string_view, 10> kNames{"Scene", "MainMenu", "SubMenu", "Normal", "PopUp", "Tutorial", "Top", "BlockRaycast", "GM", "Count"};
}

std::string_view ToString(EWinSortingGroup group) {
    // A negative value becomes a huge index and also ends as "?".
    const auto index = static_cast<size_t>(group);
    return index < kNames.size() ? kNames[index] : std::string_view("?");
}

std::optional<EWinSortingGroup> ParseWinSortingGroup(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<EWinSortingGroup>(i);
    }
    return std::nullopt;
}

} // namespace nomlet
