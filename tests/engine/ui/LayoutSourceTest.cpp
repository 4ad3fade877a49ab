/*
 * Writes small layout files to a temporary folder and loads them through a DirectoryLayoutSource,
 * both from a coroutine and directly. Prefab identity and the FilesRead counter together show
 * whether a load came from disk or from the cache, and bad input has to come back as a failed
 * result with a telling message.
 */
#include <gtest/gtest.h>

#include "engine/AtomicFile.h"
#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/ui/LayoutSource.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

TEST(LayoutSourceTest, ReadsParsesAndCachesLayouts) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "Prefab/UI/Shop");
    ASSERT_TRUE(WriteFileAtomically(dir / "Prefab/UI/Shop/ShopUI.json", R"({"name": "ShopUI"})"));
    ASSERT_TRUE(WriteFileAtomically(dir / "Prefab/UI/Bad.json", R"({"name": )"));
    std::filesystem::create_directories(dir / "Resources");
    ASSERT_TRUE(WriteFileAtomically(dir / "Resources/UIRoot.json", R"({"name": "UIRoot"})"));
    Engine engine;
    DirectoryLayoutSource source(dir.path());

    std::optional<Result<PrefabPtr>> loaded;
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        // Kept as a named local and then moved into co_await, so the task object lives in the
        // coroutine's frame.
        Task<Result<PrefabPtr>> loading = source.LoadAsync("Prefab/UI/Shop/ShopUI");
        loaded.emplace(co_await std::move(loading));
    }));
    engine.Step(0);
    // Two layers are checked: the optional is empty if the coroutine never finished, and the
    // Result is false if the load failed.
    ASSERT_TRUE(loaded && *loaded) << (loaded ? loaded->message() : "not finished");
    EXPECT_EQ((**loaded)->Name(), "ShopUI");
    auto again = source.Load("Prefab/UI/Shop/ShopUI");
    ASSERT_TRUE(again);
    // The same pointer, not merely an equal prefab: the direct load shares what the asynchronous
    // one cached.
    EXPECT_EQ(again->get(), (*loaded)->get());
    EXPECT_EQ(source.FilesRead(), 1u);
    // Built-ins are the data folder's built-in resources, not the layouts.
    auto root = source.LoadBuiltin("UIRoot");
    ASSERT_TRUE(root) << root.message();
    EXPECT_EQ((*root)->Name(), "UIRoot");
    EXPECT_FALSE(source.LoadBuiltin("Prefab/UI/Shop/ShopUI"));

    auto bad = source.Load("Prefab/UI/Bad");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.message().find("Prefab/UI/Bad"), std::string::npos);
    EXPECT_NE(bad.message().find("not valid JSON"), std::string::npos);
    EXPECT_FALSE(source.Load("Prefab/UI/Missing"));
}

TEST(LayoutSourceTest, RefusesPathsLeavingTheFolder) {
    test::TempDir dir;
    DirectoryLayoutSource source(dir / "data");
    for (const char* path : {"../secret", "/etc/passwd", "Prefab/../../x", "", "a\\b"}) {
        auto result = source.Load(path);
        ASSERT_FALSE(result) << path;
        EXPECT_NE(result.message().find("not a plain relative path"), std::string::npos) << path;
    }
    // Refusal comes before any file access.
    EXPECT_EQ(source.FilesRead(), 0u);
}

} // namespace
} // namespace nomlet
