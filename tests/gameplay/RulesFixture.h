/*
 * Builds table rows with small helper functions and installs them in the constructor of a test
 * base class, whose destructor takes them out again. Numbers are kept small so that tests can work
 * out results by hand. The engine member exists before the constructor body runs, and members of
 * derived fixtures are built after it, so they meet the new event bus and the installed tables.
 */
#pragma once
// A running engine with a small, complete set of configuration tables installed and fresh
// documents, for the tests of the game rules and of what is built on them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "config/ConfigManager.h"
#include "config/EquipSlots.h"
#include "config/Tables.h"
#include "engine/Engine.h"
#include "framework/GlobalEvent.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"
#include "save/GameDoc.h"
#include "save/PlayerDoc.h"
#include "save/SaveDocManager.h"

namespace nomlet::test {

// A formula {a, b, c, d} gives a^n * (b*n*n + c*n + d) at level n. The upgrade cost at level 1 is
// 1.2 * 60 = 72, and the first attribute at level 1 is 1.05 * (1 + 4) = 5.25.
inline GlobalSetting DefaultGlobalSetting() {
    GlobalSetting g;
    g.attributeFormular1 = {1.05f, 0, 1, 4};
    g.attributeFormular2 = {1.05f, 0, 1, 4};
    g.attributeFormular3 = {1.05f, 0, 1, 4};
    g.attributeFormular4 = {1.05f, 0, 4, 16};
    g.attributeFormular5 = {1.05f, 0, 0.5f, 2};
    g.attributeFormular6 = {1.05f, 0, 0.5f, 2};
    g.attributeFormular7 = {1.05f, 0, 10, 40};
    g.attributeUpgradeCostFormular = {1.2f, 0, 0, 60};
    g.chestUpgradeCount = {3, 5, 8};
    g.intervalEat = 0.2f;
    g.intervalChew = 0.2f;
    g.intervalChest = 0.2f;
    g.foodChallengeCount = {5, 8, 12};
    g.conversion = 0.4f;
    return g;
}

inline Age MakeAge(int id, std::vector<float> attribute) {
    Age age;
    age.Id = id;
    age.Type = 1;
    age.Lv = id;
    age.Name = "age_" + std::to_string(id);
    age.Attribute = std::move(attribute);
    return age;
}

// The id joins slot and level: slot 2 at level 3 is item 203 with the icon item_203.
inline Equip MakeEquip(int slot, int level, double attribute) {
    Equip e;
    e.Id = EquipId(slot, level);
    e.Lv = level;
    e.Type = slot;
    e.Icon = "item_" + std::to_string(e.Id);
    e.Attribute = attribute;
    return e;
}

// Each entry of weight is a pair of item id and weight, so {101, 30} and {102, 70} give item 102
// seven times in ten.
inline Chest MakeChest(int id, int type, int lv, IntListList weight) {
    Chest c;
    c.Id = id;
    c.Type = type;
    c.Lv = lv;
    c.Weight = std::move(weight);
    return c;
}

// The level equals the id, so a condition on the food level can be read as a food id.
inline Food MakeFood(int id, double gold, int vertical = 0, int type = 0) {
    Food f;
    f.Id = id;
    f.Type = type;
    f.Lv = id;
    f.Name = "food " + std::to_string(id);
    f.Vertival = vertical;
    f.Gold = gold;
    return f;
}

class RulesFixture : public ::testing::Test {
protected:
    RulesFixture() {
        GlobalEvent::Destroy();
        auto t = std::make_shared<Tables>();
        t->TbGlobalSetting.Assign(DefaultGlobalSetting());
        EXPECT_TRUE(t->TbAge.Assign({MakeAge(1, {1, 1, 1, 1, 1, 1, 1, 1}), MakeAge(2, {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.1f})}).ok());
        std::vector<Equip> equips;
        for (int slot = 1; slot <= 8; ++slot) {
            // The item's value equals its level, so a level 3 item multiplies its attribute by 3.
            for (int level = 1; level <= 5; ++level) equips.push_back(MakeEquip(slot, level, level));
        }
        EXPECT_TRUE(t->TbEquip.Assign(std::move(equips)).ok());
        EXPECT_TRUE(t->TbChest.Assign({MakeChest(101, 1, 1, {{101, 30}, {102, 70}}),
                                       MakeChest(102, 1, 2, {{102, 50}, {103, 50}}),
                                       MakeChest(201, 2, 1, {{201, 0}, {202, 5}})})
                        .ok());
        EXPECT_TRUE(t->TbFood.Assign({MakeFood(1, 20), MakeFood(2, 150), MakeFood(3, 3000, 1), MakeFood(10, 50000), MakeFood(999, 5, 0, 1)}).ok());
        Module shop;
        shop.Id = 1;
        // Opens once food 3 is unlocked.
        shop.Condition = 3;
        EXPECT_TRUE(t->TbModule.Assign({shop}).ok());
        // Shares ownership of the very object that is installed, so a change through MutableTables
        // reaches the rules. The object was created non-const, which makes the cast there well
        // defined.
        tables = t;
        ConfigManager::SetTables(t);
        AttributeDoc::Doc().Init();
    }
    // Runs after the members of derived fixtures are gone, but while the engine is still alive,
    // since members are destroyed after this body.
    ~RulesFixture() override {
        ConfigManager::Reset();
        GlobalEvent::Destroy();
    }

    // Replaces the installed tables with a copy of the fixture's after `edit` changed it.
    Tables& MutableTables() { return const_cast<Tables&>(*tables); }

    Engine engine;
    std::shared_ptr<const Tables> tables;
};

} // namespace nomlet::test
