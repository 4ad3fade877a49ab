#pragma once
// Builds widget trees from prefab JSON for the widget tests.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/ui/UITestSupport.h"
#include "framework/FrameworkComponents.h"

namespace nomlet::test {

// BuildUI with the framework's widgets registered.
inline GameObject* BuildWidgets(std::string_view json, GameObject* parent = nullptr) {
    RegisterFrameworkComponents();
    return BuildUI(json, parent);
}

} // namespace nomlet::test
