/*
 * Checks how the red point counts are computed from gold and equipment, and how they reach
 * listeners. Gold, levels and items are written straight into the documents, Init takes the first
 * count, and later counts follow events on the global bus. Listeners are added through static
 * calls that reach a manager only if one exists, so most tests call Instance and Init first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RulesFixture.h"
#include "framework/EventListener.h"
#include "gameplay/RedPointManager.h"
#include "gameplay/Tools.h"

namespace nomlet {
namespace {

// A badge stand-in that records what it heard.
struct Badge : EventListener {
    std::vector<int> heard;
    void OnChange(int count) { heard.push_back(count); }
    EventHandler<int> Handler() { return MakeHandler<&Badge::OnChange>(this); }
};

class RedPointManagerTest : public test::RulesFixture {
protected:
    RedPointManagerTest() {
        // Prices at level L are 60 * 1.2^L: level 1 costs 72, level 2 86.4, level 3 103.68.
        AttributeDoc& doc = AttributeDoc::Doc();
        // Three attributes stay cheap and four sit at level 9, which costs about 309.6, so a
        // balance near 100 separates them clearly.
        const int levels[7] = {1, 2, 3, 9, 9, 9, 9};
        for (int i = 0; i < 7; ++i) doc.SetAttributeLevel(i, levels[i]);
    }
    // Uses the same single-precision formula as the rules, so a balance set from it equals the
    // price exactly. A literal such as 86.4 could miss by a rounding error.
    double Price(int level) const {
        return Tools::FromFomular(static_cast<float>(level), tables->TbGlobalSetting.Data().attributeUpgradeCostFormular);
    }
};

TEST_F(RedPointManagerTest, AttributeCountsPricesUpToTheBalance) {
    GameDoc::Doc().SetGold(Price(2)); // exactly the second price
    RedPointManager& manager = RedPointManager::Instance();
    manager.Init();
    EXPECT_EQ(manager.GetCount(RedPointName::Attribute), 2) << "a price equal to the balance counts";
}

// Three of item 102 are enough to merge and count one, two of item 103 are not, and slot 2 below
// its best level counts one more: 2 in all.
TEST_F(RedPointManagerTest, EquipCountsMergeableItemsAndSlotsBelowTheirBest) {
    AttributeDoc& doc = AttributeDoc::Doc();
    doc.SetEquipCount(102, 3);
    doc.SetEquipCount(103, 2);
    doc.SetEquipLevel(2, 4); // slot 2 wears level 1, has had level 4
    RedPointManager& manager = RedPointManager::Instance();
    manager.Init();
    EXPECT_EQ(manager.GetCount(RedPointName::Equip), 2);
    EXPECT_EQ(manager.GetCount("Nothing"), 0);
}

TEST_F(RedPointManagerTest, ListenersHearTheCountAtOnceAndOnEveryRefresh) {
    RedPointManager& manager = RedPointManager::Instance();
    manager.Init();
    Badge badge;
    RedPointManager::AddListener(RedPointName::Attribute, badge.Handler());
    EXPECT_EQ(badge.heard, std::vector<int>{0});
    Tools::CostGold(-Price(3), true); // a grant announces RefreshGold
    EXPECT_EQ(badge.heard, (std::vector<int>{0, 3}));
    // The balance was Price(3), so this leaves about 1 gold, less than the cheapest price of 72.
    Tools::CostGold(Price(3) - 1, true); // spent below every price
    EXPECT_EQ(badge.heard, (std::vector<int>{0, 3, 0}));
    GameDoc::Doc().SetGold(1e9); // eating credits gold without an event: the badge waits
    EXPECT_EQ(badge.heard.size(), 3u);
    // An equipment event also refreshes the attribute count, which is how the silently credited
    // gold finally shows: all 7 prices are affordable.
    GlobalEvent::Dispatcher().Dispatch(EventName::RefreshEquip);
    EXPECT_EQ(badge.heard.back(), 7);
}

// Every Handler() call builds a new handler, so removal has to find it by equality. Two additions
// need two removals, and the name keeps its entry with no listeners left.
TEST_F(RedPointManagerTest, RemovalTakesTheLastEqualHandlerAndKeepsTheEntry) {
    RedPointManager& manager = RedPointManager::Instance();
    manager.Init();
    Badge badge;
    RedPointManager::AddListener(RedPointName::Equip, badge.Handler());
    RedPointManager::AddListener(RedPointName::Equip, badge.Handler());
    EXPECT_EQ(manager.ListenerCount(RedPointName::Equip), 2u);
    RedPointManager::RemoveListener(RedPointName::Equip, badge.Handler());
    RedPointManager::RemoveListener(RedPointName::Equip, badge.Handler());
    EXPECT_EQ(manager.ListenerCount(RedPointName::Equip), 0u);
    EXPECT_TRUE(manager.HasListenerEntry(RedPointName::Equip));
    RedPointManager::RemoveListener("Unknown", badge.Handler()); // no entry: nothing happens
    EXPECT_FALSE(manager.HasListenerEntry("Unknown"));
}

TEST_F(RedPointManagerTest, ListenersBeforeTheManagerExistsAreIgnoredWithoutMakingIt) {
    Badge badge;
    RedPointManager::AddListener(RedPointName::Attribute, badge.Handler());
    RedPointManager::RemoveListener(RedPointName::Attribute, badge.Handler());
    EXPECT_TRUE(badge.heard.empty());
    // Looks for the object by name in the scene, because calling Instance() here would create the
    // manager itself.
    EXPECT_EQ(engine.GetScene().Find("[RedPointManager]"), nullptr);
}

TEST_F(RedPointManagerTest, TeardownStopsListeningToTheBus) {
    RedPointManager& manager = RedPointManager::Instance();
    manager.Init();
    Badge badge;
    RedPointManager::AddListener(RedPointName::Attribute, badge.Handler());
    manager.Destroy();
    // Gives the engine a frame to carry out the destruction before the grant is announced. The
    // grant would otherwise raise the count from 0 to 7.
    engine.Step(0.1);
    Tools::CostGold(-1e6, true);
    EXPECT_EQ(badge.heard, std::vector<int>{0});
    RedPointManager::AddListener(RedPointName::Attribute, badge.Handler()); // destroyed: ignored
    EXPECT_EQ(badge.heard.size(), 1u);
}

TEST_F(RedPointManagerTest, SecondInitIsAProgrammingError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RedPointManager& manager = RedPointManager::Instance();
    manager.Init();
    // The check applies to debug builds. With NDEBUG defined this macro just runs the statement
    // and expects no death.
    EXPECT_DEBUG_DEATH(manager.Init(), "Init called twice");
}

} // namespace
} // namespace nomlet
