#pragma once
// Builds UI trees from prefab JSON for the engine's UI tests.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/Prefab.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIComponents.h"

namespace nomlet::test {

inline GameObject* BuildUI(std::string_view json, GameObject* parent = nullptr) {
    RegisterUIComponents();
    auto prefab = Prefab::Parse(json, "test");
    EXPECT_TRUE(prefab) << prefab.message();
    if (!prefab) return nullptr;
    auto made = prefab->Instantiate(parent);
    EXPECT_TRUE(made) << made.message();
    return made ? *made : nullptr;
}

// A press and a release at one point of the reference screen (y down).
inline void Tap(EventSystem& events, Vector2 screen) {
    events.Process({PointerPhase::Down, screen});
    events.Process({PointerPhase::Up, screen});
}

} // namespace nomlet::test
