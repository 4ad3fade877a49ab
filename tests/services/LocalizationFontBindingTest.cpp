/*
 * Checks that labels swap the font they were authored with for the matching font of the current
 * language. The font tool holds the font data, a binding component on each label remembers the
 * initial font name, and a language refresh makes shown labels look up the replacement and notify
 * the IApplyFontHandler components beside them.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "services/AssetManager.h"
#include "services/Localization.h"
#include "services/LocalizationTMPFont.h"
#include "services/LocalizationTMPFontTool.h"
#include "services/LocalizationTMPUGUIFont.h"

namespace nomlet {
namespace {

// Sits on the same object as the binding and counts how often it is told that a font was applied.
class FontListener : public Component, public IApplyFontHandler {
public:
    void ApplyFont() override { ++applied; }
    int applied = 0;
};

class LocalizationFontBindingTest : public testing::Test {
protected:
    void SetUp() override { AssetManager::Reset(); }
    void TearDown() override { AssetManager::Reset(); }

    void MakeTool() {
        ScopedLogCapture quiet; // no font data among the built-in resources here
        auto* tool = GameObject::Create("FontTool")->AddComponent<LocalizationTMPFontTool>();
        // Fonts are matched by position: body-en is first in the authoring language, English, so
        // its Chinese counterpart is wqy-microhei, the first of "zh".
        Result<LocalizationTMPFontData> data = LocalizationTMPFontData::Parse(R"({
          "DevLang": "English",
          "language": [{"title": "en", "fontAssets": [{"name": "body-en"}]},
                       {"title": "zh", "fontAssets": [{"name": "wqy-microhei"}]}]})");
        ASSERT_TRUE(data.ok());
        ASSERT_TRUE(tool->UseFontData(std::move(data).value()).ok());
    }
    // A label built while hidden, shown once its font is set, as a layout would be.
    template <typename Binding>
    Text* Label() {
        GameObject* object = GameObject::Create("Label");
        object->SetActive(false);
        Text* text = object->AddComponent<Text>();
        text->font = "body-en";
        object->AddComponent<Binding>();
        listener = object->AddComponent<FontListener>();
        object->SetActive(true);
        return text;
    }

    Engine engine;
    // Belongs to the label made last. Each call of Label overwrites it, so a test with two labels
    // must save the first pointer.
    FontListener* listener = nullptr;
};

TEST_F(LocalizationFontBindingTest, ALanguageChangePutsTheCurrentLanguagesFontOnShownLabels) {
    MakeTool();
    Text* window = Label<LocalizationTMPUGUIFont>();
    FontListener* windowListener = listener;
    Text* scene = Label<LocalizationTMPFont>();
    EXPECT_EQ(window->gameObject().GetComponent<LocalizationTMPUGUIFont>()->initFontName, "body-en");

    // Unlike the localized text, the font of a hidden label is left alone by a refresh, and its
    // listener is not called.
    scene->gameObject().SetActive(false);
    Localization::InvokeRefreshLanguage();
    EXPECT_EQ(window->font, "wqy-microhei");
    EXPECT_EQ(windowListener->applied, 1);
    EXPECT_EQ(scene->font, "body-en");
    EXPECT_EQ(listener->applied, 0);
}

TEST_F(LocalizationFontBindingTest, WithoutAFontToolTheLabelKeepsItsFontAndSaysWhy) {
    ScopedLogCapture log;
    Text* text = Label<LocalizationTMPUGUIFont>();
    EXPECT_TRUE(log.Contains("Label: no LocalizationTMPFontTool in the scene")) << log.Text();
    // The label was shown before this tool existed, and a later refresh does not bind it to the
    // tool.
    MakeTool();
    Localization::InvokeRefreshLanguage();
    EXPECT_EQ(text->font, "body-en");
}

} // namespace
} // namespace nomlet
