#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EatingRig.h"
#include "engine/GameObject.h"
#include "gameplay/ProgressState.h"

namespace nomlet {
namespace {

struct FakeGauge : Component, IProgressGauge {
    void SetFillAmount(float fill) override { fills.push_back(fill); }
    std::vector<float> fills;
};

TEST(ProgressStateTest, ShowsTheStageFillWhenItChanges) {
    test::EatingRig rig;
    auto stomach = std::make_unique<Digest>(rig, nullptr);
    stomach->maxCount = 8;
    stomach->count = 2;
    GameObject* object = GameObject::Create("StomachGauge");
    auto* gauge = object->AddComponent<FakeGauge>();
    object->AddComponent<ProgressState>()->Bind(stomach.get());

    rig.engine.Step(0.1); // starts at 0, then shows the stage
    rig.engine.Step(0.1); // unchanged: the gauge keeps what it shows
    stomach->count = 6;
    rig.engine.Step(0.1);
    stomach->count = 0;
    rig.engine.Step(0.1); // back to the fill it started from
    EXPECT_EQ(gauge->fills, (std::vector<float>{0, 0.25f, 0.75f, 0}));

    // A stage that is gone is no longer shown.
    stomach.reset();
    rig.engine.Step(0.1);
    EXPECT_EQ(gauge->fills.size(), 4u);
}

} // namespace
} // namespace nomlet
