/*
 * Builds objects from JSON prefabs and checks a component that moves scale and position along
 * curves, from activation to hiding at the end, and the error that a malformed curve gives.
 */
#include "WidgetTestSupport.h"

#include "framework/CurveAnimBehaviour.h"

namespace nomlet {
namespace {

TEST(CurveAnimBehaviourTest, PlaysCurvesFromEachActivationAndHidesAtTheEnd) {
    Engine engine;
    GameObject* node = test::BuildWidgets(R"({"name": "Pop", "components": [{"type": "CurveAnimBehaviour", "HideAtEnd": true,
      "curveAnimDatas": [{"controlType": "Scale", "curve": [[0, 0, 1, 1], [1, 1, 1, 1]], "From": [0, 0, 0], "To": [2, 2, 2]},
                         {"controlType": "Position", "curve": [[0, 0, 2, 2], [0.5, 1, 2, 2]], "From": [0, 0, 0], "To": [0, 100, 0]}]}]})");
    auto* anim = node->GetComponent<CurveAnimBehaviour>();
    // The longest curve decides: scale ends at 1, position at 0.5.
    EXPECT_FLOAT_EQ(anim->totalTime, 1);
    engine.Step(0.25); // the first frame shows time 0
    EXPECT_EQ(node->transform().localScale, (Vector3{0, 0, 0}));
    engine.Step(0.25);
    // This frame shows time 0.25. Scale is a quarter of the way from 0 to 2, and position is
    // halfway along its shorter curve, so 50 of 100.
    EXPECT_NEAR(node->transform().localScale.x, 0.5f, 1e-5);
    EXPECT_NEAR(node->transform().localPosition.y, 50, 1e-3);
    engine.Step(0.25);
    engine.Step(0.25);
    // The fourth frame shows time 0.75, and 0.75 * 2 = 1.5.
    EXPECT_NEAR(node->transform().localScale.x, 1.5f, 1e-5);
    EXPECT_TRUE(node->activeSelf());
    engine.Step(0.25); // elapsed reached the end: hidden, the end value never applied
    EXPECT_FALSE(node->activeSelf());
    EXPECT_NEAR(node->transform().localScale.x, 1.5f, 1e-5);
    node->SetActive(true);
    EXPECT_FLOAT_EQ(anim->elapsed, 0);
}

TEST(CurveAnimBehaviourTest, BadCurveIsAPrefabError) {
    Engine engine;
    RegisterFrameworkComponents();
    auto prefab = Prefab::Parse(R"({"name": "P", "components": [{"type": "CurveAnimBehaviour", "curveAnimDatas": [{"curve": [[0]]}]}]})", "t");
    ASSERT_TRUE(prefab);
    // Parsing accepts the text; the bad curve is found when the component is made.
    auto made = prefab->Instantiate();
    ASSERT_FALSE(made);
    EXPECT_NE(made.message().find("curveAnimDatas[0]: property 'curve'"), std::string::npos) << made.message();
}

} // namespace
} // namespace nomlet
