#include "WidgetTestSupport.h"

#include "engine/ui/UIRaycast.h"
#include "framework/UIImagePolygon.h"

namespace nomlet {
namespace {

TEST(UIImagePolygonTest, OnlyTouchesInsideThePolygonHit) {
    Engine engine;
    // A 200x200 image at the centre whose touch area is the triangle of its lower-left half.
    test::BuildWidgets(R"({"name": "C", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
      {"name": "Shape", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
        {"type": "PolygonCollider2D", "points": [[-100, -100], [100, -100], [-100, 100]]}, {"type": "UIImagePolygon"}]}]})");
    auto hitAt = [&](float x, float y) { return UIRaycast::Top(engine.GetScene(), {x, y}).node != nullptr; };
    EXPECT_TRUE(hitAt(540 - 50, 960 - 50));
    EXPECT_FALSE(hitAt(540 + 50, 960 + 50)); // inside the rectangle, outside the triangle
    EXPECT_FALSE(hitAt(100, 100));
}

} // namespace
} // namespace nomlet
