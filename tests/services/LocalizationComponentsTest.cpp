/*
 * Builds a localized label from a JSON layout, shows its text after one frame and captures it back
 * into a prefab. This needs RegisterLocalizationComponents first, since layouts refer to the
 * components by type name.
 */
#include <gtest/gtest.h>

#include "LocalizationTestSupport.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/ui/Text.h"
#include "services/Localization.h"
#include "services/LocalizationBehaviour.h"
#include "services/LocalizationComponents.h"

namespace nomlet {
namespace {

TEST(LocalizationComponentsTest, LayoutsNameTheComponentsAndTheirSettingsRoundTrip) {
    RegisterLocalizationComponents();
    RegisterLocalizationComponents(); // a second call changes nothing
    test::UseTexts({{"shop_diamond", "钻石"}});
    Engine engine;
    Result<Prefab> prefab = Prefab::Parse(R"({"name": "Title", "components": [
        {"type": "Text", "text": "?"}, {"type": "LocalizationBehaviour", "key": "shop_diamond"},
        {"type": "LocalizationTMPUGUIFont"}]})", "Prefab/UI/Test");
    ASSERT_TRUE(prefab.ok()) << prefab.message();
    Result<GameObject*> title = prefab->Instantiate();
    ASSERT_TRUE(title.ok()) << title.message();
    engine.Step(1.0 / 30.0);
    EXPECT_EQ(title.value()->GetComponent<Text>()->text(), "钻石");

    Result<Prefab> copy = Prefab::Capture(*title.value());
    ASSERT_TRUE(copy.ok()) << copy.message();
    // Index 1 is the LocalizationBehaviour: the captured components keep the order of the layout,
    // after Text.
    EXPECT_EQ(copy->Root().components[1].properties.value("key", ""), "shop_diamond");

    Result<Prefab> typo = Prefab::Parse(
        R"({"name": "T", "components": [{"type": "LocalizationBehaviour", "kye": "x"}]})", "Prefab/UI/Typo");
    // Parsing accepts the misspelt "kye", and only Instantiate, which applies the properties to
    // the component, rejects it.
    ASSERT_TRUE(typo.ok());
    EXPECT_FALSE(typo->Instantiate().ok());
    ConfigManager::Reset();
    Localization::Reset();
}

} // namespace
} // namespace nomlet
