/*
 * Loads UI layouts through AssetLayoutSource, backed by the static AssetManager: an asynchronous
 * load finds its bundle through the manifest, while a built-in layout comes from a resources
 * folder on disk. The manager is process-wide state, so it is reset before the sources are set and
 * again at the end. One coroutine makes the four asynchronous loads in order, and the test steps
 * the engine until the last result is in.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/Log.h"
#include "services/AssetLayoutSource.h"
#include "services/ResourceManager.h"

namespace nomlet {
namespace {

TEST(AssetLayoutSourceTest, LayoutsComeFromBundlesAndTheRootFromTheBuiltInResources) {
    AssetManager::Reset();
    test::MemoryBundles files;
    test::CountingSource reads(files.Source());
    files.PutManifest({{"prefab/ui", {}}});
    // "Broken" is valid JSON with a number as its name, so the asset is found and only making the
    // layout fails.
    files.PutBundle("prefab/ui", {{"MainUI", AssetKind::Prefab, R"({"name": "MainUI"})"},
                                  {"Broken", AssetKind::Prefab, R"({"name": 5})"}});
    AssetManager::SetBundleSource(reads.Source());
    test::TempDir resources;
    ASSERT_TRUE(WriteFileAtomically(resources / "UIRoot.json", R"({"name": "UIRoot"})", FileMode::Shared).ok());
    AssetManager::SetResourcesRoot(resources.path());

    Engine engine;
    AssetLayoutSource source;
    std::optional<Result<PrefabPtr>> main, again, broken, missing;
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        (void)co_await AssetManager::Instance().Init();
        main.emplace(co_await source.LoadAsync("Prefab/UI/MainUI"));
        again.emplace(co_await source.LoadAsync("Prefab/UI/MainUI"));
        broken.emplace(co_await source.LoadAsync("Prefab/UI/Broken"));
        missing.emplace(co_await source.LoadAsync("Prefab/UI/Nothing"));
    }));
    ASSERT_TRUE(test::RunUntil(engine, [&] { return missing.has_value(); }));
    ASSERT_TRUE(main->ok()) << main->message();
    EXPECT_EQ(main->value()->Name(), "MainUI");
    // Compares pointers: the second load hands out the same prefab object, not an equal copy.
    EXPECT_EQ(again->value(), main->value());
    ASSERT_FALSE(broken->ok());
    EXPECT_NE(broken->message().find("cannot load layout 'Prefab/UI/Broken'"), std::string::npos) << broken->message();
    ASSERT_FALSE(missing->ok());
    // One read serves all four loads, the two failed ones included.
    EXPECT_EQ(reads.Reads("prefab/ui"), 1);

    Result<PrefabPtr> root = source.LoadBuiltin("UIRoot");
    ASSERT_TRUE(root.ok()) << root.message();
    EXPECT_EQ(root.value()->Name(), "UIRoot");
    ScopedLogCapture log;
    EXPECT_FALSE(source.LoadBuiltin("Nope").ok());
    AssetManager::Reset();
}

} // namespace
} // namespace nomlet
