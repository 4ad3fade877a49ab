/*
 * Runs a picture countdown frame by frame and checks the sprites shown, the numbers reported, the
 * tween and the restart.
 */
#include "WidgetTestSupport.h"

#include "framework/UICountDown.h"

namespace nomlet {
namespace {

TEST(UICountDownTest, FivePicturesCountFourToOneAndHideASecondLater) {
    Engine engine;
    GameObject* node = test::BuildWidgets(R"({"name": "Count", "components": [{"type": "Image"},
      {"type": "UICountDown", "NumSprite": ["n0", "n1", "n2", "n3", "n4"]}]})");
    auto* count = node->GetComponent<UICountDown>();
    std::vector<int> heard;
    count->OnTime = [&](int t) { heard.push_back(t); };
    auto* image = node->GetComponent<Image>();
    // Five pictures start the count at 4, the last index, as soon as the layout is built.
    EXPECT_EQ(image->sprite, "n4");
    EXPECT_EQ(node->transform().localScale, (Vector3{2, 2, 2}));
    std::vector<std::string> shown{image->sprite};
    for (int i = 0; i < 60 && node->activeSelf(); ++i) {
        engine.Step(0.1);
        if (shown.back() != image->sprite) shown.push_back(image->sprite);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"n4", "n3", "n2", "n1"}));
    // The callback was attached after the build, so the first number heard is 3. At 0 it is still
    // called, but the node hides with n1 showing, and n0 never appears.
    EXPECT_EQ(heard, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_FALSE(node->activeSelf());
    EXPECT_EQ(count->curTime, 0);
    // The pop-in tween shrank and faded the number in.
    EXPECT_NEAR(node->transform().localScale.x, 0.6f, 1e-4);

    // Activation alone starts the count again, without a call to the component.
    node->SetActive(true); // restarts
    EXPECT_EQ(count->curTime, 4);
    EXPECT_EQ(image->sprite, "n4");
}

} // namespace
} // namespace nomlet
