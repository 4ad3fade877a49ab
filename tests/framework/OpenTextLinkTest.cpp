/*
 * Sends taps through the event system to a text with two links, and checks which addresses reach
 * the installed opener. The opener stands in for a browser by recording each URL in a local list.
 */
#include "WidgetTestSupport.h"

#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UrlOpener.h"
#include "framework/OpenTextLink.h"

namespace nomlet {
namespace {

TEST(OpenTextLinkTest, TapOnALinkOpensItsAddressAndOnlyWebAddresses) {
    Engine engine;
    std::vector<std::string> opened;
    UrlOpener::SetOpener([&](const std::string& url) {
        opened.push_back(url);
        return Status::Ok();
    });
    test::BuildWidgets(R"({"name": "C", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [1000, 100]},
        {"type": "Text", "raycastTarget": true, "fontSize": 20, "alignment": "UpperLeft",
         "text": "see <link=\"https://a.test/privacy\">privacy</link> or <link=\"file:///etc/passwd\">this</link>"},
        {"type": "OpenTextLink"}]}]})");
    EventSystem events(engine.GetScene(), nullptr);
    // A tap is a press and a release at the same point, each processed as its own event.
    auto tap = [&](float x, float y) {
        events.Process({PointerPhase::Down, {x, y}});
        events.Process({PointerPhase::Up, {x, y}});
    };
    // "see " is 36 wide; "privacy" spans 36 to 106; " or " then "this" from 146 to 186. Line 1 is y 0 to 24.
    tap(60, 10);
    tap(10, 10); // outside any link
    ScopedLogCapture log;
    // The x of 160 lies within 146 to 186, so this hits the file link. The log capture must
    // already exist to receive the refusal.
    tap(160, 10);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://a.test/privacy"}));
    EXPECT_TRUE(log.Contains("not an http or https address")) << log.Text();
    // The opener is static and captures a local list by reference, so it is removed before that
    // list goes away.
    UrlOpener::SetOpener(nullptr);
}

} // namespace
} // namespace nomlet
