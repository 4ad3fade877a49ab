#pragma once
// The nine window layers, bottom to top. Each layer has a root node whose canvas sorts at
// value x 100; a window of the layer starts at canvas order value x 10 and is raised above the
// open windows of its layer each time it opens. Count is the number of layers and has no root.

#include <cstdint>
#include <optional>
#include <string_view>

namespace nomlet {

enum class EWinSortingGroup : int32_t {
    Scene = 0,
    MainMenu = 1,
    SubMenu = 2,
    Normal = 3,
    PopUp = 4,
    Tutorial = 5,
    Top = 6,
    BlockRaycast = 7,
    GM = 8,
    Count = 9,
};

inline constexpr int kWinSortingGroupCount = static_cast<int>(EWinSortingGroup::Count);

// "Scene", "MainMenu", ... as the layers' root nodes are named.
std::string_view ToString(EWinSortingGroup group);
std::optional<EWinSortingGroup> ParseWinSortingGroup(std::string_view name);

} // namespace nomlet
