// Particles on the frame clock: a burst when the object turns on, bounded by the pool, moving,
// falling and fading over their life, gone after it; turning the object off clears them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

    engine.Step(0.5); // quiet frames: nothing alive to step
    sparks->Emit(3);
    EXPECT_EQ(sparks->Particles().size(), 3u);
    engine.Step(0.25);
    ASSERT_EQ(sparks->Particles().size(), 3u);
    EXPECT_FLOAT_EQ(sparks->Particles()[0].age, 0.25f) << "a burst after quiet frames moves on with the frames";
    EXPECT_GT(sparks->Particles()[0].position.y, 0.2f);
    object->SetActive(false);
    EXPECT_TRUE(sparks->Particles().empty()) << "a reused effect starts without old particles";
}

// Particles take their steps when read; a reader sees them bit for bit as if they had been
// stepped every frame: with bursts joining live ones, frame times that vary, gravity changed
// between frames, and lives that outlast many frames.
TEST(ParticleSystemTest, ParticlesReadRarelyMatchParticlesReadEveryFrame) {
    Engine engine;
    auto make = [](const char* name) {
        auto* sparks = GameObject::Create(name)->AddComponent<ParticleSystem>(); // a burst at once
        sparks->lifeTime = 3;
        sparks->maxParticles = 40;
        return sparks;
    };
    ParticleSystem* everyFrame = make("EveryFrame");
    ParticleSystem* rarely = make("Rarely");
    auto expectSame = [&](int frame) {
        const std::vector<Particle>& a = everyFrame->Particles();
        const std::vector<Particle>& b = rarely->Particles();
        ASSERT_EQ(a.size(), b.size()) << "frame " << frame;
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(Particle)), 0) << "frame " << frame << ", particle " << i;
    };
    for (int frame = 0; frame < 400; ++frame) {
        if (frame == 40 || frame == 41 || frame == 90) {
            everyFrame->Emit(5);
            rarely->Emit(5);
        }
        if (frame == 70) everyFrame->gravity = rarely->gravity = -9;
        engine.Step(frame % 3 == 0 ? 1.0 / 30 : 1.0 / 60);
        (void)everyFrame->Particles();
        if (frame == 10 || frame == 45 || frame == 120 || frame == 200) expectSame(frame);
    }
    expectSame(400);
    EXPECT_TRUE(rarely->Particles().empty()) << "every life is over";
}

TEST(ParticleSystemTest, DrawsDoNotTouchTheGamesRandomSequence) {
    Engine engine;
    const uint64_t before = Random(engine.Rng()).NextU64();
    GameObject::Create("Sparks")->AddComponent<ParticleSystem>()->Emit(10);
    EXPECT_EQ(engine.Rng().NextU64(), before);
}

} // namespace
} // namespace nomlet
