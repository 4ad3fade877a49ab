/*
 * Checks the easing curves as plain functions from progress to eased value, and the conversion
 * between curves and their names. One loop holds the listed curves to shared end conditions, and a
 * table then pins single points that tell the shapes apart.
 */
#include <gtest/gtest.h>

#include "engine/TweenEase.h"

namespace nomlet {
namespace {

// The list is kept by hand, so a curve is covered by the loop below only if it stands here.
constexpr Ease kAll[] = {Ease::Linear,   Ease::InSine,    Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
                         Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
                         Ease::InExpo,   Ease::OutExpo,   Ease::InOutExpo,  Ease::InBack,    Ease::OutBack,
                         Ease::InOutBack, Ease::InElastic, Ease::OutElastic, Ease::InBounce, Ease::OutBounce};

TEST(TweenEaseTest, EveryCurveStartsAtZeroEndsAtOneAndRoundTripsItsName) {
    for (Ease ease : kAll) {
        // The ends are compared exactly, because a curve built on sines or powers could otherwise
        // stop a rounding error short of the target.
        EXPECT_EQ(EvaluateEase(ease, 0), 0) << ToString(ease);
        EXPECT_EQ(EvaluateEase(ease, 1), 1) << ToString(ease);
        // Close to the ends the curve is close to the end values: no jump on the last frame.
        EXPECT_NEAR(EvaluateEase(ease, 0.999f), 1, 0.02) << ToString(ease);
        auto parsed = ParseEase(ToString(ease));
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ(*parsed, ease);
    }
}

TEST(TweenEaseTest, CurvesHaveTheirShape) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InOutQuad joins two halves: at 0.25 it gives 2 * 0.25 * 0.25 = 0.125, and at 0.75 the mirror
    // image, 1 - 0.125 = 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},   {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5) << ToString(c.ease);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f) << "out-back overshoots";
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f) << "in-back pulls back first";
    // Without the clamp, 1 - (1 - 1.5)^2 would give 0.75 and the value would run backwards.
    EXPECT_EQ(EvaluateEase(Ease::OutQuad, 1.5f), 1) << "progress past the end is clamped";
}

TEST(TweenEaseTest, UnknownNameIsAnError) {
    auto parsed = ParseEase("Wobbly");
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.message(), "unknown easing curve \"Wobbly\"");
}

} // namespace
} // namespace nomlet
