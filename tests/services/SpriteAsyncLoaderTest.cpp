/*
 * Drives a sprite loader whose targets are an Image and, in one test, a SpriteRenderer too.
 * Bundles held in memory supply the pictures, and a gate on a bundle's read lets a test choose
 * which request arrives first. A target holds only the path of its sprite, while the loader holds
 * the asset, so the tests look at both.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "services/SpriteAsyncLoader.h"

namespace nomlet {
namespace {

using test::RunUntil;

class SpriteAsyncLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        AssetManager::Reset();
        AssetManager::SetBundleSource(reads.Source());
        // Both bundles hold a "sword" with different bytes, which lets a test tell whose picture
        // was loaded.
        files.PutManifest({{"sprite/equipicon", {}}, {"sprite/equipsprite", {}}});
        files.PutBundle("sprite/equipicon", {{"sword", AssetKind::Image, "<svg id='icon'/>"},
                                             {"Slash", AssetKind::Sound, "RIFF"}});
        files.PutBundle("sprite/equipsprite", {{"sword", AssetKind::Image, "<svg id='sprite'/>"}});
        std::optional<Status> init;
        engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> { init.emplace(co_await AssetManager::Instance().Init()); }));
        ASSERT_TRUE(RunUntil(engine, [&] { return init.has_value(); }));
        image = GameObject::Create("Icon")->AddComponent<Image>();
        loader = SpriteAsyncLoader::Create(image);
    }
    void TearDown() override {
        // Releases reads that are still held before the manager they belong to is reset.
        reads.OpenAll();
        AssetManager::Reset();
    }

    test::MemoryBundles files;
    // Reads through files, so the order of these two members matters.
    test::CountingSource reads{files.Source()};
    Engine engine;
    Image* image = nullptr;
    std::unique_ptr<SpriteAsyncLoader> loader;
};

TEST_F(SpriteAsyncLoaderTest, TheLatestRequestWinsWhenTheEarlierOneArrivesLast) {
    reads.Gate("sprite/equipicon");
    loader->Set("Sprite/EquipIcon/sword");
    loader->Set("Sprite/EquipSprite/sword");
    ASSERT_TRUE(RunUntil(engine, [&] { return !image->sprite.empty(); }));
    EXPECT_EQ(image->sprite, "Sprite/EquipSprite/sword");

    reads.Open("sprite/equipicon");
    ASSERT_TRUE(RunUntil(engine, [&] { return AssetManager::IsLoaded("sprite/equipicon"); }));
    // One more frame, in which a late result of the first request would show.
    engine.Step(test::kFrame);
    EXPECT_EQ(image->sprite, "Sprite/EquipSprite/sword");
    EXPECT_EQ(loader->sprite()->Bytes(), "<svg id='sprite'/>");

    // The same path again leaves the picture; one changed on the target meanwhile is put back.
    loader->Set("Sprite/EquipSprite/sword");
    EXPECT_EQ(image->sprite, "Sprite/EquipSprite/sword");
    // Changes the target behind the loader's back: Set has to compare with what the target shows
    // and not only with its own last path.
    image->sprite = "Sprite/Other";
    loader->Set("Sprite/EquipSprite/sword");
    ASSERT_TRUE(RunUntil(engine, [&] { return image->sprite == "Sprite/EquipSprite/sword"; }));
}

TEST_F(SpriteAsyncLoaderTest, AnUnusableAssetClearsThePictureAndAnUnknownPathLeavesIt) {
    loader->Set("Sprite/EquipSprite/sword");
    ASSERT_TRUE(RunUntil(engine, [&] { return !image->sprite.empty(); }));
    loader->Set("Nowhere/sword");
    // Checked without running a frame; neither the target nor the loader's asset changes.
    EXPECT_EQ(image->sprite, "Sprite/EquipSprite/sword");
    EXPECT_TRUE(loader->sprite());

    loader->Set("Sprite/EquipIcon/Slash"); // a sound, not a picture
    // The icon bundle has not been loaded yet, so the picture is cleared only once it arrives and
    // the asset turns out to be a sound.
    ASSERT_TRUE(RunUntil(engine, [&] { return image->sprite.empty(); }));
    EXPECT_FALSE(loader->sprite());
}

TEST_F(SpriteAsyncLoaderTest, BothTargetsShowTheSprite) {
    auto* renderer = GameObject::Create("Actor")->AddComponent<SpriteRenderer>();
    // This loader shares the image with the fixture's own, which stays idle in this test.
    SpriteAsyncLoader both(image, renderer);
    both.Set("Sprite/EquipSprite/sword");
    ASSERT_TRUE(RunUntil(engine, [&] { return !renderer->sprite.empty(); }));
    EXPECT_EQ(image->sprite, "Sprite/EquipSprite/sword");
    EXPECT_EQ(renderer->sprite, "Sprite/EquipSprite/sword");
    // A target that is gone is skipped.
    GameObject::Destroy(&renderer->gameObject());
    // The renderer is gone only after this frame, so the next call meets a target that no longer
    // exists.
    engine.Step(test::kFrame);
    // A null sprite empties the path on the target that is left.
    both.SetSprite(nullptr);
    EXPECT_EQ(image->sprite, "");
}

} // namespace
} // namespace nomlet
