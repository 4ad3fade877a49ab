#include <gtest/gtest.h>

#include "engine/ui/AnimationCurve.h"

namespace nomlet {
namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsEnds) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(linear.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(linear.Evaluate(3), 4);
    EXPECT_FLOAT_EQ(linear.LastTime(), 2);

    // Flat tangents ease in and out: halfway is halfway, a quarter in is less than a quarter.
    auto eased = AnimationCurve::FromJson(nlohmann::json::parse("[[0, 0], [1, 1]]"));
    ASSERT_TRUE(eased);
    EXPECT_FLOAT_EQ(eased->Evaluate(0.5f), 0.5f);
    EXPECT_LT(eased->Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
}

TEST(AnimationCurveTest, RejectsMalformedKeys) {
    for (const char* text : {"{}", "[[0]]", "[[0, 1, 2]]", "[[0, \"a\"]]"}) {
        EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(text))) << text;
    }
}

} // namespace
} // namespace nomlet
