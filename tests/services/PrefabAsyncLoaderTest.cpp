/*
 * Drives a prefab loader through bundles held in memory, whose reads a test can hold back and
 * release to choose the order of arrival. SetUp loads the manifest through the engine's tasks and
 * creates a loader for an empty slot. The tests then call Set, run frames until the awaited state
 * is reached, and look at the loader's instance and the slot's children.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/Awaitables.h"
#include "engine/GameObject.h"
#include "services/PrefabAsyncLoader.h"

namespace nomlet {
namespace {

using test::RunUntil;

std::string Template(const std::string& name) { return "{\"name\": \"" + name + "\", \"position\": [3, 4]}"; }

class PrefabAsyncLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        AssetManager::Reset();
        AssetManager::SetBundleSource(reads.Source());
        files.PutManifest({{"prefab/a", {}}, {"prefab/b", {}}});
        files.PutBundle("prefab/a", {{"A", AssetKind::Prefab, Template("A")}});
        files.PutBundle("prefab/b", {{"B", AssetKind::Prefab, Template("B")},
                                     {"Picture", AssetKind::Image, "<svg/>"}});
        std::optional<Status> init;
        // The result stays empty until the coroutine ends, so has_value tells "not finished" from
        // "failed".
        engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> { init.emplace(co_await AssetManager::Instance().Init()); }));
        ASSERT_TRUE(RunUntil(engine, [&] { return init.has_value(); }));
        ASSERT_TRUE(init->ok());
        parent = GameObject::Create("Slot");
        loader = PrefabAsyncLoader::Create(parent);
    }
    void TearDown() override {
        // A test that stops at a failed assertion can leave a gate shut; opening them all lets the
        // held reads go on.
        reads.OpenAll();
        AssetManager::Reset();
    }
    // Live children of the slot (destroyed ones go at the end of their frame).
    std::vector<std::string> Children() {
        engine.Step(test::kFrame);
        std::vector<std::string> names;
        for (size_t i = 0; i < parent->ChildCount(); ++i) names.push_back(parent->Child(i)->name());
        return names;
    }

    test::MemoryBundles files;
    // Built from files, so it has to be declared after it.
    test::CountingSource reads{files.Source()};
    Engine engine;
    GameObject* parent = nullptr;
    // Declared last and so destroyed first, while the engine still exists.
    std::unique_ptr<PrefabAsyncLoader> loader;
};

TEST_F(PrefabAsyncLoaderTest, TheLatestRequestWinsWhenTheEarlierOneArrivesLast) {
    // With A's bundle held back, B arrives first although it was requested second.
    reads.Gate("prefab/a");
    loader->Set("Prefab/A/A");
    loader->Set("Prefab/B/B");
    ASSERT_TRUE(RunUntil(engine, [&] { return loader->gameObject() != nullptr; }));
    EXPECT_EQ(loader->gameObject()->name(), "B");
    EXPECT_EQ(loader->gameObject()->transform().localPosition.x, 3);

    reads.Open("prefab/a");
    ASSERT_TRUE(RunUntil(engine, [&] { return AssetManager::IsLoaded("prefab/a"); }));
    // A's late arrival must neither replace B nor stand beside it.
    EXPECT_EQ(Children(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(loader->assetPath(), "Prefab/B/B");
}

TEST_F(PrefabAsyncLoaderTest, TheSamePathTwiceReplacesTheFirstInstance) {
    loader->Set("Prefab/B/B");
    ASSERT_TRUE(RunUntil(engine, [&] { return loader->gameObject() != nullptr; }));
    GameObject* first = loader->gameObject();
    loader->Set("Prefab/B/B"); // the bundle is loaded: this one applies at once
    // The replaced instance lives until the end of its frame, so its address cannot have been
    // reused here.
    EXPECT_NE(loader->gameObject(), first);
    EXPECT_EQ(Children(), (std::vector<std::string>{"B"}));
}

TEST_F(PrefabAsyncLoaderTest, AMissingTemplateEmptiesThePlaceAndAnUnknownPathLeavesIt) {
    loader->Set("Prefab/B/B");
    ASSERT_TRUE(RunUntil(engine, [&] { return loader->gameObject() != nullptr; }));
    loader->Set("Nowhere/B");
    // Waits until no task is left, so that a late change to the slot would show.
    ASSERT_TRUE(RunUntil(engine, [&] { return engine.Tasks().Running() == 0; }));
    EXPECT_EQ(Children(), (std::vector<std::string>{"B"}));
    for (const char* unusable : {"Prefab/B/Missing", "Prefab/B/Picture"}) {
        loader->Set("Prefab/B/B");
        // B's bundle is loaded by now, so both calls apply at once and need no RunUntil. One name
        // is not in the bundle, the other is an image and not a prefab.
        loader->Set(unusable);
        EXPECT_EQ(loader->gameObject(), nullptr) << unusable;
        EXPECT_TRUE(Children().empty()) << unusable;
    }
}

TEST_F(PrefabAsyncLoaderTest, ALoaderDestroyedWhileWaitingLeavesThePlaceAlone) {
    reads.Gate("prefab/a");
    loader->Set("Prefab/A/A");
    // Makes sure the loader is destroyed in the middle of the wait and not before the read began.
    ASSERT_TRUE(reads.WaitStarted("prefab/a"));
    loader.reset();
    reads.Open("prefab/a");
    ASSERT_TRUE(RunUntil(engine, [&] { return !AssetManager::IsLoading("prefab/a"); }));
    EXPECT_TRUE(Children().empty());
}

} // namespace
} // namespace nomlet
