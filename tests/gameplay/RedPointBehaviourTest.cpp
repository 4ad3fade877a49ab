/*
 * Drives a badge through the engine and checks what the player would see: whether the dot is
 * active and which number the label shows. The fixture builds a button with a dot and a text under
 * it, and MakeBadge wires them up. Enabling the button is what subscribes the badge, so the order
 * of enabling and of the manager's Init decides what it shows.
 */
#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "gameplay/RedPointBehaviour.h"
#include "gameplay/RedPointManager.h"
#include "gameplay/Tools.h"

namespace nomlet {
namespace {

class RedPointBehaviourTest : public test::RulesFixture {
protected:
    RedPointBehaviourTest() {
        button = GameObject::Create("AttributeBtn");
        dot = GameObject::Create("Dot", button);
        label = GameObject::Create("Count", dot)->AddComponent<Text>();
    }
    // A badge made disabled, wired, then enabled, as a layout does it.
    RedPointBehaviour* MakeBadge(const char* name) {
        // The button stays inactive until the name, dot and label are set, because enabling it
        // subscribes the badge by name.
        button->SetActive(false);
        auto* badge = button->AddComponent<RedPointBehaviour>();
        badge->pointName = name;
        badge->pointObj = dot;
        badge->lblCount = label;
        button->SetActive(true);
        return badge;
    }

    GameObject* button = nullptr;
    GameObject* dot = nullptr;
    Text* label = nullptr;
};

TEST_F(RedPointBehaviourTest, BadgeEnabledAfterInitShowsTheStoredCount) {
    GameDoc::Doc().SetGold(1e9);
    RedPointManager::Instance().Init();
    MakeBadge("Attribute");
    EXPECT_TRUE(dot->activeSelf());
    EXPECT_EQ(label->text(), "7");
}

TEST_F(RedPointBehaviourTest, SpendingBelowEveryPriceHidesTheBadge) {
    GameDoc::Doc().SetGold(1e9);
    RedPointManager::Instance().Init();
    MakeBadge("Attribute");
    // Spending the whole balance with notification on makes the manager recount, and the zero
    // reaches the badge through its listener.
    ASSERT_TRUE(Tools::CostGold(GameDoc::Doc().Gold(), true));
    EXPECT_FALSE(dot->activeSelf());
    EXPECT_EQ(label->text(), "0");
}

TEST_F(RedPointBehaviourTest, DisabledBadgeStopsListeningAndRenamingMovesIt) {
    RedPointManager& manager = RedPointManager::Instance();
    manager.Init();
    RedPointBehaviour* badge = MakeBadge("Attribute");
    EXPECT_EQ(manager.ListenerCount("Attribute"), 1u);
    badge->SetPointName("Equip");
    EXPECT_EQ(manager.ListenerCount("Attribute"), 0u);
    EXPECT_EQ(manager.ListenerCount("Equip"), 1u);
    button->SetActive(false);
    EXPECT_EQ(manager.ListenerCount("Equip"), 0u);
}

TEST_F(RedPointBehaviourTest, BadgeEnabledBeforeTheManagerStaysSilentUntilEnabledAgain) {
    MakeBadge("Equip");
    AttributeDoc::Doc().SetEquipCount(101, 5);
    RedPointManager::Instance().Init();
    // The badge found no manager when it was enabled, so Init has nobody to tell. Only the next
    // enabling subscribes it and delivers the count, 1 for the five items 101.
    EXPECT_EQ(label->text(), "");
    button->SetActive(false);
    button->SetActive(true);
    EXPECT_EQ(label->text(), "1");
}

} // namespace
} // namespace nomlet
