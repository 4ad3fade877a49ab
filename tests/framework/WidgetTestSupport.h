#pragma once
// Builds widget trees from prefab JSON for the widget tests.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "framework/FrameworkComponents.h"

namespace nomlet::test {

inline GameObject* BuildWidgets(std::string_view json, GameObject* parent = nullptr) {
    RegisterFrameworkComponents();
    auto prefab = Prefab::Parse(json, "test");
    EXPECT_TRUE(prefab) << prefab.message();
    if (!prefab) return nullptr;
    auto made = prefab->Instantiate(parent);
    EXPECT_TRUE(made) << made.message();
    return made ? *made : nullptr;
}

} // namespace nomlet::test
