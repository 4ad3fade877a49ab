// Particles on the frame clock: a burst when the object turns on, bounded by the pool, moving,
// falling and fading over their life, gone after it; turning the object off clears them.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"

namespace nomlet {
namespace {

TEST(ParticleSystemTest, ABurstFliesFallsFadesAndEndsWithinItsLife) {
    Engine engine;
    GameObject* object = GameObject::Create("Sparks");
    object->SetActive(false);
    auto* sparks = object->AddComponent<ParticleSystem>();
    sparks->burstCount = 50;
    sparks->maxParticles = 20;
    sparks->lifeTime = 1;
    sparks->speedMin = sparks->speedMax = 2;
    sparks->angle = 90;
    sparks->spread = 0; // straight up
    sparks->gravity = -4;
    EXPECT_TRUE(sparks->Particles().empty());

    object->SetActive(true);
    ASSERT_EQ(sparks->Particles().size(), 20u) << "no more than the pool holds";
    engine.Step(0.25);
    for (const Particle& p : sparks->Particles()) {
        EXPECT_NEAR(p.position.x, 0, 1e-4);
        EXPECT_GT(p.position.y, 0.2f) << "thrown up";
        EXPECT_LT(p.velocity.y, 2) << "slowed by gravity";
        EXPECT_LT(sparks->AlphaOf(p), 1) << "fading";
        EXPECT_LT(sparks->ScaleOf(p), sparks->startScale) << "shrinking";
    }
    engine.Step(0.8);
    EXPECT_TRUE(sparks->Particles().empty()) << "every particle lives at most its life time";

    sparks->Emit(3);
    EXPECT_EQ(sparks->Particles().size(), 3u);
    object->SetActive(false);
    EXPECT_TRUE(sparks->Particles().empty()) << "a reused effect starts without old particles";
}

TEST(ParticleSystemTest, DrawsDoNotTouchTheGamesRandomSequence) {
    Engine engine;
    const uint64_t before = Random(engine.Rng()).NextU64();
    GameObject::Create("Sparks")->AddComponent<ParticleSystem>()->Emit(10);
    EXPECT_EQ(engine.Rng().NextU64(), before);
}

} // namespace
} // namespace nomlet
