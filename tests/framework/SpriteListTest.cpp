/*
 * Checks which sprite of a list a food shows for a given eaten fraction.
 */
#include "WidgetTestSupport.h"

#include "framework/SpriteList.h"

namespace nomlet {
namespace {

TEST(SpriteListTest, ShowsTheEntryForTheEatenFraction) {
    Engine engine;
    GameObject* food = test::BuildWidgets(R"({"name": "Food", "components": [{"type": "SpriteRenderer", "sprite": "none"},
      {"type": "SpriteList", "spriteList": ["f0", "f1", "f2", "f3"]}]})");
    auto* list = food->GetComponent<SpriteList>();
    struct Case {
        float percent;
        const char* shown;
    };
    // Four sprites split the range into quarters: 0.24 times 4 is 0.96, so entry 0, while 0.25
    // gives entry 1. The order matters, because the last three cases expect f3 left over from
    // 0.99.
    const Case cases[] = {{0, "f0"}, {0.24f, "f0"}, {0.25f, "f1"}, {0.5f, "f2"}, {0.99f, "f3"},
                          {1.0f, "f3"}, {-0.1f, "f3"}, {std::nanf(""), "f3"}}; // no entry: unchanged
    for (const Case& c : cases) {
        list->Show(c.percent);
        EXPECT_EQ(food->GetComponent<SpriteRenderer>()->sprite, c.shown) << c.percent;
    }
}

} // namespace
} // namespace nomlet
