// Effects by name from the built-in resources: pooled, returned by their life time (or never,
// with none), reused; a missing resource and a foreign object are handled and reported; and the
// two flash components on the frame clock.
#include <gtest/gtest.h>

#include "engine/AnimatorSkeleton.h"
#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/SpriteRenderer.h"
#include "services/AssetManager.h"
#include "services/EffectManager.h"
#include "services/SpinePerInstanceFlashEffect.h"
#include "services/SpriteFlashEffect.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// Serves effect resources from a temporary directory. The file name is the requested name with
// "effect" in front, so a request for "Spark" reads effectSpark.json, and its Glow child proves
// that the object was built from that file.
class EffectManagerTest : public testing::Test {
protected:
    void SetUp() override {
        AssetManager::Reset();
        ASSERT_TRUE(WriteFileAtomically(resources / "effectSpark.json", R"({"name": "Spark", "children": [{"name": "Glow"}]})",
                                        FileMode::Shared)
                        .ok());
        AssetManager::SetResourcesRoot(resources.path());
    }
    void TearDown() override { AssetManager::Reset(); }

    test::TempDir resources;
    Engine engine;
};

TEST_F(EffectManagerTest, AnEffectReturnsOnTheFirstFrameAfterItsLifeAndCallsBackOnce) {
    int timeUps = 0;
    AutoRecycleEffect* effect = EffectManager::RequestEffect("Spark", {1, 2, 0}, 0.5f);
    ASSERT_NE(effect, nullptr);
    effect->OnTimeUp = [&](GameObject& node) {
        ++timeUps;
        EXPECT_EQ(node.name(), "Spark");
    };
    EXPECT_TRUE(effect->gameObject().activeSelf());
    EXPECT_EQ(effect->gameObject().transform().localPosition, (Vector3{1, 2, 0}));
    EXPECT_NE(effect->gameObject().Find("Glow"), nullptr) << "made from the resource";
    // 0.25 and 0.5 are exact in binary, so two steps add up to exactly the life time. An effect
    // ends only once its time is over the limit: 0.50 keeps it, 0.51 returns it.
    engine.Step(0.25);
    engine.Step(0.25);
    EXPECT_TRUE(effect->gameObject().activeSelf()) << "0.5 s have passed, not more";
    engine.Step(0.01);
    EXPECT_FALSE(effect->gameObject().activeSelf());
    EXPECT_EQ(timeUps, 1);
    EXPECT_EQ(EffectManager::Instance().KeptCount("Spark"), 1u);
    // The effect now lies in the pool, inactive. Another second must not run its life out again,
    // or OnTimeUp would fire twice.
    engine.Step(1);
    EXPECT_EQ(timeUps, 1);
}

TEST_F(EffectManagerTest, NoLifeTimeStaysUntilGivenBackAndPooledObjectsAreReused) {
    AutoRecycleEffect* a = EffectManager::RequestEffect("Spark", {}, 0);
    AutoRecycleEffect* b = EffectManager::RequestEffect("Spark", {}, 0);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "two requests while the first is out make two";
    for (int i = 0; i < 10; ++i) engine.Step(1);
    EXPECT_TRUE(a->gameObject().activeSelf()) << "a life time of 0 never runs out";
    EffectManager::RecycleEffect(a);
    EffectManager::RecycleEffect(b);
    EffectManager::RecycleEffect(b); // given back twice: kept once
    // Three returns of two objects leave two in the pool. Counting b twice would let two later
    // requests receive the same object.
    EXPECT_EQ(EffectManager::Instance().KeptCount("Spark"), 2u);
    AutoRecycleEffect* c = EffectManager::RequestEffect("Spark", {}, 1);
    AutoRecycleEffect* d = EffectManager::RequestEffect("Spark", {}, 1);
    // The pool may hand the objects back in either order, so both pairings pass. What matters is
    // that c and d are the two old objects and that no third one is made.
    EXPECT_TRUE((c == a && d == b) || (c == b && d == a)) << "the kept ones come back";
    EXPECT_EQ(EffectManager::Instance().MadeCount("Spark"), 2u);
    EXPECT_TRUE(c->gameObject().activeSelf());
}

TEST_F(EffectManagerTest, AMissingResourceGivesNoEffectAndAForeignObjectIsDestroyed) {
    ScopedLogCapture log;
    EXPECT_EQ(EffectManager::RequestEffect("Smoke", {}, 1), nullptr);
    EXPECT_EQ(EffectManager::RequestEffect("Smoke", {}, 1), nullptr);
    // Compares the whole log, not a part of it: two failed requests must leave a single line.
    EXPECT_EQ(log.Text(), "找不到资源：effectSmoke\n") << "looked for once";

    GameObject* stray = GameObject::Create("Stray");
    // The component is added directly instead of through RequestEffect, so no pool knows the
    // object and there is nowhere to keep it.
    EffectManager::RecycleEffect(stray->AddComponent<AutoRecycleEffect>());
    EXPECT_TRUE(stray->IsDestroyed());
    EXPECT_NE(log.Text().find("Stray did not come from a pool"), std::string::npos) << log.Text();
}

TEST(SpinePerInstanceFlashEffectTest, AFlashLastsATenthOfASecondFromTheLatestOne) {
    Engine engine;
    GameObject* actor = GameObject::Create("Actor");
    auto* skeleton = actor->AddComponent<AnimatorSkeleton>();
    auto* flash = actor->AddComponent<SpinePerInstanceFlashEffect>();
    // The fallback of nines matches no expected colour, so a property that was never written fails
    // the check instead of passing as the resting colour.
    auto black = [&] { return skeleton->PropertyBlock().GetColor("_Black").value_or(Color{9, 9, 9, 9}); };
    engine.Step(0.02);
    EXPECT_EQ(black(), (Color{0, 0, 0, 0})) << "the first frame writes the resting colour";
    const Color red{1, 0, 0, 1};
    flash->Flash(red);
    EXPECT_EQ(black(), red);
    engine.Step(0.05);
    // Restarts the 0.1 s. The next two steps reach 0.09 s after this flash but 0.14 s after the
    // first, so red there shows that the later flash counts. The step of 0.02 then brings it to
    // 0.11 s and ends it.
    flash->Flash(red); // again, 0.05 s later
    engine.Step(0.05);
    engine.Step(0.04);
    EXPECT_EQ(black(), red) << "0.09 s after the second flash";
    engine.Step(0.02);
    EXPECT_EQ(black(), (Color{0, 0, 0, 0})) << "ended 0.1 s after the second flash";

    // The breath glows at the start and end of each second and rests in the middle.
    flash->EnableBreath(true);
    engine.Step(0.5);
    EXPECT_NEAR(black().a, 0, 0.05f);
    // The breath has now run 0.95 s, close to the end of its second, where the glow is strong
    // again.
    engine.Step(0.45);
    EXPECT_GT(black().g, 0.8f);
    // No frame follows, so the resting colour must be written by the deactivation itself.
    actor->SetActive(false);
    EXPECT_EQ(black(), (Color{0, 0, 0, 0}));
}

TEST(SpriteFlashEffectTest, BlinksAlternateAlphaAndEndTransparent) {
    Engine engine;
    GameObject* object = GameObject::Create("Sprite");
    auto* sprite = object->AddComponent<SpriteRenderer>();
    auto* flash = object->AddComponent<SpriteFlashEffect>();
    // The fallback alpha of 9 shows up as a failure if no blink colour was ever set.
    auto alpha = [&] { return sprite->PropertyBlock().GetColor("_BlinkColor").value_or(Color{0, 0, 0, 9}).a; };

    flash->Flash({1, 1, 1, 1}, 0, 0.1f);
    EXPECT_EQ(alpha(), 0) << "no blinks: transparent at once";

    flash->Flash({1, 1, 1, 1}, 4, 0.1f);
    // The first value is read before any frame, since Flash shows the colour at once. With a count
    // of 4 the alpha runs 1, 0, 1, 0, one value per 0.1 s, and the last two samples check that it
    // stays at 0.
    std::vector<float> seen{alpha()};
    for (int i = 0; i < 5; ++i) {
        engine.Step(0.1f);
        seen.push_back(alpha());
    }
    EXPECT_EQ(seen, (std::vector<float>{1, 0, 1, 0, 0, 0}));

    object->SetActive(false);
    flash->Flash({1, 1, 1, 1}, 4, 0.1f);
    EXPECT_EQ(alpha(), 0) << "an inactive sprite does not start blinking";
}

} // namespace
} // namespace nomlet
