/*
 * Checks how a food's id selects its sprites and how those change as the food is shown, taken and
 * eaten. Show picks the sprite list and puts the food on the table with DeskSprite visible; OnTake
 * swaps to Anchor, the food in the hand; RefreshSprite then moves through the list by the fraction
 * eaten. MakeFood builds a small template by hand, and the last test runs the shipped one against
 * the food table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RulesFixture.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "gameplay/ActorComponents.h"
#include "gameplay/FoodBehaviour.h"
#include "gameplay/Tools.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

class FoodBehaviourTest : public test::RulesFixture {
protected:
    FoodBehaviourTest() {
        auto icons = std::make_shared<CommonConfig>();
        icons->FoodIconList = {"1_cookie", "3_icecream", "10_cake"};
        Tools::SetCommonConfig(icons);
    }
    // The config is static and would otherwise stay in place for tests that follow.
    ~FoodBehaviourTest() override { Tools::SetCommonConfig(nullptr); }

    // A food template built by hand: the behaviour is added before its children exist, as a
    // prefab builds it.
    FoodBehaviour* MakeFood() {
        GameObject* root = GameObject::Create("Food");
        auto* food = root->AddComponent<FoodBehaviour>();
        GameObject::Create("DeskSprite", root)->AddComponent<SpriteRenderer>();
        GameObject* anchor = GameObject::Create("Anchor", root);
        // With 10_cake first, a search for names that merely start with 1 would find it before
        // 1_cookie.
        for (const char* name : {"10_cake", "1_cookie", "3_icecream"}) {
            GameObject* node = GameObject::Create(name, anchor);
            node->AddComponent<SpriteRenderer>();
            auto* sprites = node->AddComponent<SpriteList>();
            for (int k = 0; k < 4; ++k) sprites->spriteList.push_back(std::string(name) + "/" + std::to_string(k));
            // Starts hidden, so an active node later on can only be one that Show turned on.
            node->SetActive(false);
        }
        return food;
    }
    static GameObject* Node(FoodBehaviour* food, const char* path) { return food->gameObject().Find(path); }
    static const std::string& Sprite(FoodBehaviour* food, const char* path) {
        return Node(food, path)->GetComponent<SpriteRenderer>()->sprite;
    }
};

TEST_F(FoodBehaviourTest, ShowPicksTheListWhosePrefixIsTheIdAndAnUnderscore) {
    FoodBehaviour* food = MakeFood();
    ASSERT_TRUE(food->Show(1).ok());
    EXPECT_EQ(food->curSprite->gameObject().name(), "1_cookie") << "10_cake comes first but is not food 1";
    EXPECT_TRUE(Node(food, "Anchor/1_cookie")->activeSelf());
    EXPECT_FALSE(Node(food, "Anchor/10_cake")->activeSelf());
    EXPECT_EQ(Sprite(food, "Anchor/1_cookie"), "1_cookie/0") << "shown whole";
    EXPECT_FALSE(Node(food, "Anchor")->activeSelf());
    EXPECT_TRUE(Node(food, "DeskSprite")->activeSelf());
    EXPECT_EQ(Sprite(food, "DeskSprite"), "1_cookie");
}

TEST_F(FoodBehaviourTest, ShowingAnotherFoodHidesThePreviousOne) {
    FoodBehaviour* food = MakeFood();
    ASSERT_TRUE(food->Show(10).ok());
    // Turns Anchor on and DeskSprite off, so the next Show has a taken state to undo.
    food->OnTake();
    ASSERT_TRUE(food->Show(3).ok());
    EXPECT_FALSE(Node(food, "Anchor/10_cake")->activeSelf());
    EXPECT_TRUE(Node(food, "Anchor/3_icecream")->activeSelf());
    EXPECT_FALSE(Node(food, "Anchor")->activeSelf()) << "a reused object is back on the table";
    EXPECT_TRUE(food->IsVertical());
    EXPECT_EQ(food->FoodData().Gold, 3000);
}

TEST_F(FoodBehaviourTest, TakenFoodShowsInTheHandAndAdvancesAsItIsEaten) {
    FoodBehaviour* food = MakeFood();
    ASSERT_TRUE(food->Show(1).ok());
    food->OnTake();
    EXPECT_TRUE(Node(food, "Anchor")->activeSelf());
    EXPECT_FALSE(Node(food, "DeskSprite")->activeSelf());
    // With four sprites, 0.5 x 4 = 2 gives index 2, and 0.99 x 4 = 3.96 drops to 3, the last one.
    food->RefreshSprite(0.5f);
    EXPECT_EQ(Sprite(food, "Anchor/1_cookie"), "1_cookie/2");
    food->RefreshSprite(0.99f);
    EXPECT_EQ(Sprite(food, "Anchor/1_cookie"), "1_cookie/3");
    EXPECT_FALSE(food->IsVertical());
}

TEST_F(FoodBehaviourTest, FoodWithoutASpriteListIsReportedAndShowsNothing) {
    FoodBehaviour* food = MakeFood();
    ASSERT_TRUE(food->Show(1).ok());
    // Food 1 is shown at this point, so the failure must also clear curSprite and hide its node.
    Status status = food->Show(2);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), "food 2: the food template has no sprite list named 2_...");
    EXPECT_FALSE(food->curSprite);
    EXPECT_FALSE(Node(food, "Anchor/1_cookie")->activeSelf());
    food->RefreshSprite(0.5f); // nothing to advance
}

TEST_F(FoodBehaviourTest, ShippedFoodTemplateHasAListForEveryFood) {
    RegisterActorComponents();
    auto prefab = Prefab::LoadFile(test::SourceDir() / "data/Prefab/Food.json");
    ASSERT_TRUE(prefab.ok()) << prefab.message();
    auto made = prefab->Instantiate();
    ASSERT_TRUE(made.ok()) << made.message();
    auto* food = (*made)->GetComponent<FoodBehaviour>();
    ASSERT_NE(food, nullptr);
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 999}) {
        // An id without a table row is skipped here; the count of 13 below still covers the lists
        // themselves.
        if (!tables->TbFood.GetOrDefault(id)) continue;
        EXPECT_TRUE(food->Show(id).ok()) << id;
    }
    EXPECT_EQ(food->list.size(), 13u);
}

} // namespace
} // namespace nomlet
