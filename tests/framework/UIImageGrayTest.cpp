/*
 * Checks that an image can be greyed and restored through one shared material, also when the
 * shader is absent at first.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "framework/UIImageGray.h"

namespace nomlet {
namespace {

TEST(UIImageGrayTest, GreysOutAndBackAndSkipsAMissingShader) {
    Engine engine;
    ShaderLibrary::Remove(UIImageGray::kShader);
    auto* image = GameObject::Create("Icon")->AddComponent<Image>();
    UIImageGray::SetGray(image);
    EXPECT_EQ(image->material, nullptr); // no shader: no material, and nothing cached
    ShaderLibrary::Reset();
    // This works only if the failed attempt above left no empty result behind to be reused.
    UIImageGray::SetGray(image);
    ASSERT_NE(image->material, nullptr);
    EXPECT_EQ(image->material->shader(), "Custom/UGUI/DefaultGray");
    auto* other = GameObject::Create("Other")->AddComponent<Image>();
    UIImageGray::SetGray(other);
    EXPECT_EQ(other->material, image->material); // shared
    UIImageGray::SetDefault(image);
    EXPECT_EQ(image->material, nullptr);
    // A null image must be accepted, and the test passes here by not crashing.
    UIImageGray::SetGray(nullptr);
}

} // namespace
} // namespace nomlet
