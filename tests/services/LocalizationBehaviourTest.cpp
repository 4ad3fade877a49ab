/*
 * Follows a label's text from its key to the Text widget. LocalizationBehaviour writes the
 * localized text on the first frame, then again whenever Localization::InvokeRefreshLanguage
 * raises the global RefreshLanguage event. The tests change the texts, hide or destroy labels and
 * step the engine to see which labels still react.
 */
#include <gtest/gtest.h>

#include "LocalizationTestSupport.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/GlobalEvent.h"
#include "services/Localization.h"
#include "services/LocalizationBehaviour.h"

namespace nomlet {
namespace {

constexpr double kFrame = 1.0 / 30.0;

class LocalizationBehaviourTest : public testing::Test {
protected:
    void SetUp() override { test::UseTexts({{"daily_gold", "每日金币"}}); }
    void TearDown() override {
        ConfigManager::Reset();
        Localization::Reset();
    }
    // A label with an authored text and a localized key.
    Text* Label(const std::string& key, bool withText = true) {
        GameObject* object = GameObject::Create("Label");
        Text* text = withText ? object->AddComponent<Text>() : nullptr;
        if (text) text->SetText("authored");
        // The key can be set after the component is added because the text is looked up on the
        // first frame, not on adding.
        object->AddComponent<LocalizationBehaviour>()->key = key;
        return text;
    }
    Engine engine;
};

TEST_F(LocalizationBehaviourTest, StartShowsTheTextAndALanguageChangeRefreshesHiddenLabelsToo) {
    Text* text = Label("daily_gold");
    EXPECT_EQ(text->text(), "authored");
    engine.Step(kFrame);
    EXPECT_EQ(text->text(), "每日金币");

    text->gameObject().SetActive(false);
    // Changes the text while the label is hidden. No frame runs before the check, so the refresh
    // event alone must update it.
    test::UseTexts({{"daily_gold", "今日金币"}});
    Localization::InvokeRefreshLanguage();
    EXPECT_EQ(text->text(), "今日金币");
}

TEST_F(LocalizationBehaviourTest, AnEmptyKeyOrNoTextWidgetLeavesTheLabelAsAuthored) {
    Text* text = Label("");
    // Has no widget to write to. The frame and the refresh below only have to pass over it without
    // failing.
    Label("daily_gold", /*withText=*/false);
    engine.Step(kFrame);
    Localization::InvokeRefreshLanguage();
    EXPECT_EQ(text->text(), "authored");
}

TEST_F(LocalizationBehaviourTest, ADestroyedLabelNoLongerListens) {
    // The dispatcher is global and may already have handlers, so the test compares with this count
    // instead of with zero.
    const size_t before = GlobalEvent::Dispatcher().Events().HandlerCount(EventName::RefreshLanguage);
    Text* text = Label("daily_gold");
    engine.Step(kFrame);
    EXPECT_EQ(GlobalEvent::Dispatcher().Events().HandlerCount(EventName::RefreshLanguage), before + 1);
    GameObject::Destroy(&text->gameObject());
    engine.Step(kFrame);
    EXPECT_EQ(GlobalEvent::Dispatcher().Events().HandlerCount(EventName::RefreshLanguage), before);
    Localization::InvokeRefreshLanguage(); // must not reach the freed label (ASan would say)
}

} // namespace
} // namespace nomlet
