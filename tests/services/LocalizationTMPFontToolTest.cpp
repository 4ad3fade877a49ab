/*
 * Runs the font tool on a small font table written to a temporary resources folder. Adding the
 * component loads the table, so each test puts the file in the state it wants first and then asks
 * the tool for fonts and materials by their authored names. The fixture resets the asset manager
 * on both sides of a test, because its resources root is static state.
 */
#include <gtest/gtest.h>

#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "services/AssetManager.h"
#include "services/LocalizationTMPFontTool.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// Screens authored in English; the Chinese fonts stand in at the same positions.
constexpr const char* kFontData = R"({
  "DevLang": "English",
  "language": [
    {"title": "en", "fontAssets": [{"name": "body-en"}, {"name": "title-en"}],
     "fontMats": [{"name": "UI/Default", "shader": "UI/Default"}]},
    {"title": "zh", "fontAssets": [{"name": "wqy-microhei"}],
     "fontMats": [{"name": "zh-default", "shader": "Custom/UGUI/DefaultGray"}]}
  ]
})";

class LocalizationTMPFontToolTest : public testing::Test {
protected:
    void SetUp() override {
        AssetManager::Reset();
        ASSERT_TRUE(WriteFileAtomically(resources / "LocalizationTMPFontData.json", kFontData, FileMode::Shared).ok());
        AssetManager::SetResourcesRoot(resources.path());
    }
    void TearDown() override { AssetManager::Reset(); }
    test::TempDir resources;
    Engine engine;
};

TEST_F(LocalizationTMPFontToolTest, LoadsTheFontDataAndMapsAuthoredFontsToTheCurrentLanguage) {
    auto* tool = GameObject::Create("FontTool")->AddComponent<LocalizationTMPFontTool>();
    ASSERT_TRUE(tool->Loaded());
    EXPECT_EQ(LocalizationTMPFontTool::Instance(), tool);
    EXPECT_TRUE(tool->gameObject().Persistent());

    ASSERT_TRUE(tool->GetCurLangFont("body-en"));
    // "body-en" is entry 0 of the English list, so it gives entry 0 of the Chinese list.
    EXPECT_EQ(tool->GetCurLangFont("body-en")->name, "wqy-microhei");
    // The current language has no second font: the authored one stays.
    EXPECT_EQ(tool->GetCurLangFont("title-en")->name, "title-en");
    // An authored font without a counterpart stays as it is, but a name the authoring language
    // does not list gives null.
    EXPECT_EQ(tool->GetCurLangFont("unknown"), nullptr);
    EXPECT_EQ(tool->GetCurLangMat("UI/Default")->shader, "Custom/UGUI/DefaultGray");
    // Look-ups go one way: this material belongs to the current language, not to the authored one.
    EXPECT_EQ(tool->GetCurLangMat("zh-default"), nullptr);
}

TEST_F(LocalizationTMPFontToolTest, ASecondToolDestroysItselfAndTheFirstKeepsServing) {
    auto* first = GameObject::Create("FontTool")->AddComponent<LocalizationTMPFontTool>();
    GameObject* second = GameObject::Create("FontTool (later scene)");
    second->AddComponent<LocalizationTMPFontTool>();
    // The duplicate is marked as destroyed while it is being added, before a frame has run.
    EXPECT_TRUE(second->IsDestroyed());
    engine.Step(kFrame);
    EXPECT_EQ(LocalizationTMPFontTool::Instance(), first);
    EXPECT_EQ(first->GetCurLangFont("body-en")->name, "wqy-microhei");

    GameObject::Destroy(&first->gameObject());
    engine.Step(kFrame);
    EXPECT_EQ(LocalizationTMPFontTool::Instance(), nullptr);
}

TEST_F(LocalizationTMPFontToolTest, MissingOrBrokenFontDataIsLoggedAndMapsNothing) {
    std::filesystem::remove(resources / "LocalizationTMPFontData.json");
    {
        ScopedLogCapture log;
        auto* tool = GameObject::Create("FontTool")->AddComponent<LocalizationTMPFontTool>();
        EXPECT_FALSE(tool->Loaded());
        EXPECT_EQ(tool->GetCurLangFont("body-en"), nullptr);
        EXPECT_TRUE(log.Contains("找不到资源：LocalizationTMPFontData")) << log.Text();
        GameObject::Destroy(&tool->gameObject());
        // Destroyed objects go at the end of their frame, so this step removes the failed tool
        // before the next one is added.
        engine.Step(kFrame);
    }
    ASSERT_TRUE(WriteFileAtomically(resources / "LocalizationTMPFontData.json", R"({"DevLang": "Japanese"})",
                                    FileMode::Shared).ok());
    ScopedLogCapture log;
    auto* tool = GameObject::Create("FontTool")->AddComponent<LocalizationTMPFontTool>();
    // The second file is valid JSON, but it has no list of languages. The log names the language
    // by its ISO name, "ja" for "Japanese".
    EXPECT_FALSE(tool->Loaded());
    EXPECT_TRUE(log.Contains("no fonts for the authoring language \"ja\"")) << log.Text();
}

} // namespace
} // namespace nomlet
