/*
 * Steps a countdown label through time and records each text it shows, then checks that stopping
 * clears it.
 */
#include "WidgetTestSupport.h"

#include "framework/TextCountDown.h"

namespace nomlet {
namespace {

TEST(TextCountDownTest, PlayThreeShowsThreeTwoOneThenEmpty) {
    Engine engine;
    GameObject* node = test::BuildWidgets(R"({"name": "Label", "components": [{"type": "Text"}, {"type": "TextCountDown", "lblCountDown": "."}]})");
    auto* count = node->GetComponent<TextCountDown>();
    auto* label = node->GetComponent<Text>();
    engine.Step(0.1);
    count->Play(3);
    // Play writes "3" at once, so the list starts with it before any frame runs.
    std::vector<std::string> shown{label->text()};
    for (int i = 0; i < 50; ++i) {
        engine.Step(0.1);
        // Only changes are recorded. Fifty frames make 5 s, enough to pass the end of the
        // three-second count.
        if (shown.back() != label->text()) shown.push_back(label->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", ""}));
    count->Play(5);
    count->Stop();
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(count->curTime, 0);
}

} // namespace
} // namespace nomlet
