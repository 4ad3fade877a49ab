#pragma once
// A Top-layer window of the window table that the game never opens; its layout is empty.

#include "framework/BaseUI.h"

namespace nomlet {

class GameConsole : public BaseUI<> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Top; }
    std::string Prefab() const override { return "GameConsole"; }
    void OnInitRoot() override {}
};

} // namespace nomlet
