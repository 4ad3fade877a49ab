/*
 * Exercises the static rule functions in Tools: number texts, formulas, currencies, equipment,
 * chests and small helpers. Tests of pure functions use plain TEST, while those that need tables,
 * documents or the engine use the ToolsTest fixture. That fixture listens at three exits, the
 * refresh events, the tips and the sounds, so a test can check both what a call changed and what
 * it announced. Tips and sound go through hooks shared by the whole program, which the fixture
 * must clear again.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "engine/Log.h"
#include "framework/EventListener.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/AchievementDoc.h"

namespace nomlet {
namespace {

using test::RulesFixture;

// Counts the refresh events the rules announce.
struct EventCounter : EventListener {
    int gold = 0, diamond = 0, coupon = 0, equip = 0;
    // The lambdas hold this object's address, so a counter must stay where it was built. It
    // registers with the bus that exists at that moment, so it has to be created after the base
    // fixture has reset the bus.
    EventCounter() {
        auto& bus = GlobalEvent::Dispatcher();
        bus.RegisterEvent(EventName::RefreshGold, EventHandler<>::Bind(*this, [this] { ++gold; }), true);
        bus.RegisterEvent(EventName::RefreshDiamond, EventHandler<>::Bind(*this, [this] { ++diamond; }), true);
        bus.RegisterEvent(EventName::RefreshAdCoupon, EventHandler<>::Bind(*this, [this] { ++coupon; }), true);
        bus.RegisterEvent(EventName::RefreshEquip, EventHandler<>::Bind(*this, [this] { ++equip; }), true);
    }
};

struct RecordingSfx : ISfxPlayer {
    std::vector<std::string> played;
    SfxHandle Play(std::string_view name) override {
        played.emplace_back(name);
        // Taken after the name is stored, so handles run 1, 2, 3 and are never 0.
        return played.size();
    }
    void Stop(SfxHandle) override {}
};

class ToolsTest : public RulesFixture {
protected:
    ToolsTest() {
        // The handler points into this fixture, so the destructor has to remove it before the next
        // test runs.
        Tools::SetTipsHandler([this](const std::string& key) { tips.push_back(key); });
        Sfx::SetPlayer(&sfx);
    }
    // The body runs before sfx and tips are destroyed, so neither hook is ever left pointing at a
    // dead member.
    ~ToolsTest() override {
        Tools::SetTipsHandler(nullptr);
        Sfx::SetPlayer(nullptr);
    }

    std::vector<std::string> tips;
    RecordingSfx sfx;
    EventCounter events;
};

// ---- AmountToString ----

TEST(ToolsAmountTest, GoldenTextsAtEverySuffixBoundary) {
    struct Case {
        double value;
        const char* text;
    };
    // Tenths are cut, not rounded, and a zero tenth is dropped: 999999 is 999.999k and shows as
    // 999.9k, and 1050 shows as 1k. After t come two-letter units, one for each factor of 1000:
    // 1e90 lies 25 steps past aa, which is az, and 1e93 moves on to ba. Negative amounts get no
    // unit and are rounded down, so -5.5 becomes -6.
    const Case cases[] = {
        {0, "0"},
        {0.99, "0"},
        {1, "1"},
        {999, "999"},
        {999.99, "999"},
        {1000, "1k"},
        {1234.5678, "1.2k"},
        {1050, "1k"},
        {999999, "999.9k"},
        {std::nextafter(1e6, 0), "999.9k"},
        {1000000, "1m"},
        {9876543.21, "9.8m"},
        {999999999, "999.9m"},
        {1e9, "1b"},
        {1e12, "1t"},
        {999999999999999, "999.9t"},
        {std::nextafter(1e15, 0), "999.9t"},
        {1e15, "1aa"},
        {1.234e15, "1.2aa"},
        {999.99e15, "999.9aa"},
        {1e18, "1ab"},
        {9.876e27, "9.8ae"},
        {1e90, "1az"},
        {1e93, "1ba"},
        {static_cast<double>(FLT_MAX), "340.2ah"},
        {DBL_MAX, "179.7dt"},
        {-5.5, "-6"},
        {-0.0, "0"},
        {-123456789012345.5, "-123456789012346"},
        {-1e15, "-1000000000000000"},
        {-1e20, "-100000000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "\u221E"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tools::AmountToString(c.value), c.text) << c.value;
}

// Every power of ten that a double holds, and the values just around it, show between 1 and
// 999.9 of some unit: the text never reads "1000k" or "0.9m".
TEST(ToolsAmountTest, NoPowerOfTenOrItsNeighboursLeaveTheUnitRange) {
    // Starts at the first amount with a suffix and ends at the largest power of ten a double can
    // hold.
    for (int e = 3; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        // The neighbours are the hard inputs: the logarithm of the double just below 1e6 can round
        // to 6, which would pick the unit too high.
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, DBL_MAX), p * 0.9999999}) {
            if (!std::isfinite(v)) continue;
            const std::string text = Tools::AmountToString(v);
            // Reading stops at the first letter of the unit, so 999.9k yields 999.9.
            const double number = std::stod(text);
            EXPECT_GE(number, 1) << v << " -> " << text;
            EXPECT_LT(number, 1000) << v << " -> " << text;
            EXPECT_EQ(text.find("1000"), std::string::npos) << v << " -> " << text;
        }
    }
}

// ---- Formulas and attribute values ----

TEST(ToolsFormulaTest, FromFomularIsSinglePrecisionInTheGivenOrder) {
    // The expected value is a float and is widened only for the comparison, so the test demands
    // the exact single-precision result.
    struct Case {
        float n;
        std::vector<float> formula;
        float expected;
    };
    // The float overload of pow, multiplied afterwards in float, repeats the rounding steps that
    // the result must show.
    const float p11 = std::pow(1.1f, 2.0f);
    // The fourth row has base 1, so only the polynomial remains: 2*9 + 3*3 + 4 = 31.
    const Case cases[] = {
        {2, {1.1f, 0, 0, 10}, p11 * 10.0f},
        {0, {1.2f, 0, 0, 60}, 60},
        {1, {1.05f, 0, 1, 4}, 1.05f * 5.0f},
        {3, {1, 2, 3, 4, 99}, 2 * 9 + 3 * 3 + 4}, // a fifth number is ignored
    };
    for (const Case& c : cases) EXPECT_EQ(Tools::FromFomular(c.n, c.formula), static_cast<double>(c.expected));
    // Single precision shows: the double-precision product would be 12.1 exactly rounded.
    EXPECT_NE(Tools::FromFomular(2, {1.1f, 0, 0, 10}), 1.1 * 1.1 * 10);
    EXPECT_NEAR(Tools::FromFomular(2, {1.1f, 0, 0, 10}), 12.1, 1e-5);
}

// EXPECT_DEATH holds in release builds too, so a formula that is too short must stop the program
// in every build.
TEST(ToolsFormulaDeathTest, ShortFormulaStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Tools::FromFomular(1, {1, 2, 3}), "attribute formula has 3 numbers, 4 are needed");
}

// Types count from 1 and stored levels from index 0, so level index 0 belongs to type 1. At level
// 3 the formula gives 1.05^3 * 7, about 8.10, and with item value 2 and age factor 1.5 the bite is
// about 24.3.
TEST_F(ToolsTest, AttributeValueMultipliesFormulaItemAndAge) {
    AttributeDoc& doc = AttributeDoc::Doc();
    doc.SetAge(2);
    doc.SetAttributeLevel(0, 3);
    doc.Equip(102);
    doc.Equip(803);
    ScopedLogCapture log;
    const double bite = Tools::GetAttributeValue(1);
    EXPECT_EQ(bite, Tools::FromFomular(3, {1.05f, 0, 1, 4}) * 2 * static_cast<double>(1.5f));
    // The gold multiplier has no formula: 1 x item x age.
    EXPECT_EQ(Tools::GetAttributeValue(8), 1.0 * 3 * static_cast<double>(1.1f));
    EXPECT_TRUE(log.Contains("<color=yellow>Attribute8</color> 3 1*3*1.1")) << log.Text();
}

TEST_F(ToolsTest, AttributeFormulaExistsForTypesOneToSeven) {
    for (int type = 1; type <= 7; ++type) EXPECT_NE(Tools::GetAttributeFormular(type), nullptr) << type;
    EXPECT_EQ(Tools::GetAttributeFormular(8), nullptr);
    EXPECT_EQ(Tools::GetAttributeFormular(0), nullptr);
    // Compares addresses: the function returns a pointer into the installed table, not to a copy.
    EXPECT_EQ(Tools::GetAttributeFormular(4), &tables->TbGlobalSetting.Data().attributeFormular4);
}

TEST_F(ToolsTest, UpgradeCostGoldPerSecondAndChallengeCount) {
    AttributeDoc::Doc().SetAttributeLevel(2, 2);
    // Type 3 is level index 2, so the cost is 60 * 1.2^2, about 86.4.
    EXPECT_EQ(Tools::GetAttributeUpgradeCost(3), Tools::FromFomular(2, {1.2f, 0, 0, 60}));
    GlobalSetting g = test::DefaultGlobalSetting();
    // 0.25 and 0.5 are exact in binary, so the results can be compared without a tolerance: 10 *
    // 0.5 / 0.25 = 20, and 10.4 gives 20.8, cut to 20.
    g.intervalEat = 0.25f;
    g.conversion = 0.5f;
    MutableTables().TbGlobalSetting.Assign(g);
    EXPECT_EQ(Tools::GetGoldPerSecond(10), 20);
    EXPECT_EQ(Tools::GetGoldPerSecond(10.4), 20) << "rounded down";
    EXPECT_EQ(Tools::GetChallengeCount(1), 5);
    // The challenge level counts from 0, so level 2 picks the third entry of {5, 8, 12}.
    AttributeDoc::Doc().Data.ChallengeLevel[1] = 2;
    EXPECT_EQ(Tools::GetChallengeCount(1), 12);
}

// ---- Keys ----

TEST(ToolsKeysTest, QualityByLevel) {
    // Covers the edges of the bands: 4 is still green and 5 blue, 8 still blue and 9 purple, 20
    // still red. Levels outside 1 to 20 fall back to green.
    const std::pair<int, const char*> cases[] = {{0, "green"},  {1, "green"},  {4, "green"}, {5, "blue"},
                                                 {8, "blue"},   {9, "purple"}, {13, "yellow"}, {17, "red"},
                                                 {20, "red"},   {21, "green"}, {-3, "green"}};
    for (const auto& [level, quality] : cases) EXPECT_EQ(Tools::GetQualitySelectorValue(level), quality) << level;
}

TEST(ToolsKeysTest, NameKeysBySlot) {
    const char* equip[] = {"equipment_knife", "equipment_head",  "equipment_pot",   "equipment_cloth",
                           "equipment_wall",  "equipment_floor", "equipment_chair", "equipment_desk"};
    // The eighth key starts with equipment_ although it names an attribute, so keys cannot be
    // built from a common prefix.
    const char* attribute[] = {"attribution_bite",      "attribution_chew",  "attribution_digest",
                               "attribution_stomach",   "attribution_chewspeed", "attribution_mouth",
                               "attribution_digestspeed", "equipment_gold"};
    for (int type = 1; type <= 8; ++type) {
        EXPECT_EQ(Tools::GetEquipTypeNameKey(type), equip[type - 1]);
        EXPECT_EQ(Tools::GetAttributeNameKey(type), attribute[type - 1]);
    }
    // Unknown types get the key of type 8 in both functions instead of an empty text.
    EXPECT_EQ(Tools::GetEquipTypeNameKey(42), "equipment_desk");
    EXPECT_EQ(Tools::GetAttributeNameKey(0), "equipment_gold");
}

// ---- Currencies ----

TEST_F(ToolsTest, NegativeCostsAreGrants) {
    // Subtracting a negative cost adds to the balance, so rewards take the same path as purchases,
    // with the same event and the same mark for saving.
    EXPECT_TRUE(Tools::CostGold(-500, true));
    EXPECT_TRUE(Tools::CostDiamond(-7, true));
    EXPECT_TRUE(Tools::CostAdCoupon(-3, true));
    EXPECT_EQ(GameDoc::Doc().Gold(), 500);
    EXPECT_EQ(GameDoc::Doc().Diamonds(), 7);
    EXPECT_EQ(GameDoc::Doc().AdCoupon(), 3);
    EXPECT_EQ(events.gold, 1);
    EXPECT_EQ(events.diamond, 1);
    EXPECT_EQ(events.coupon, 1);
    EXPECT_TRUE(GameDoc::Doc().IsNeedSave());
    EXPECT_TRUE(tips.empty());
}

TEST_F(ToolsTest, SpendingTakesTheExactBalanceAndQuietlyWithoutNotify) {
    GameDoc::Doc().SetGold(100);
    EXPECT_TRUE(Tools::CostGold(40, false));
    EXPECT_EQ(events.gold, 0);
    // The first purchase left exactly 60, so this one depends on it and brings the balance to
    // zero.
    EXPECT_TRUE(Tools::CostGold(60, true)) << "a price equal to the balance is affordable";
    EXPECT_EQ(GameDoc::Doc().Gold(), 0);
    EXPECT_EQ(events.gold, 1);
}

TEST_F(ToolsTest, ShortBalancesChangeNothing) {
    GameDoc& game = GameDoc::Doc();
    game.SetGold(50);
    game.SetDiamonds(4);
    game.SetAdCoupon(2);
    EXPECT_FALSE(Tools::CostGold(100, true));
    // Every comparison with NaN is false, so a check of the form "balance < cost" would let this
    // purchase through and turn the balance into NaN.
    EXPECT_FALSE(Tools::CostGold(std::numeric_limits<double>::quiet_NaN(), true));
    EXPECT_FALSE(Tools::CostDiamond(5, true));
    EXPECT_FALSE(Tools::CostAdCoupon(3, true));
    EXPECT_EQ(game.Gold(), 50);
    EXPECT_EQ(game.Diamonds(), 4);
    EXPECT_EQ(game.AdCoupon(), 2);
    // The two gold tips come from the price of 100 and from the NaN price.
    EXPECT_EQ(tips, (std::vector<std::string>{"attribution_nomoney", "attribution_nomoney", "diamond_lack"}))
        << "ad coupons fail silently";
    // Counters only go up, so a sum of zero means that no event of the three was sent.
    EXPECT_EQ(events.gold + events.diamond + events.coupon, 0);
}

TEST_F(ToolsTest, AddDiamondPlaysTheGemSoundAndDoesNotWrap) {
    Tools::AddDiamond(5);
    EXPECT_EQ(GameDoc::Doc().Diamonds(), 5);
    EXPECT_EQ(sfx.played, std::vector<std::string>{"GetGem"});
    EXPECT_EQ(events.diamond, 1);
    // One below the limit, so adding 10 would overflow a 32-bit integer. The result has to stop at
    // the maximum.
    GameDoc::Doc().SetDiamonds(std::numeric_limits<int32_t>::max() - 1);
    Tools::AddDiamond(10);
    EXPECT_EQ(GameDoc::Doc().Diamonds(), std::numeric_limits<int32_t>::max());
}

// ---- Unlocks and equipment ----

TEST_F(ToolsTest, AddingEquipmentCountsItAndRaisesTheSlotLevel) {
    // Item 103 is slot 1 at level 3. An item counts as unlocked when its level is at most the best
    // level of its slot, so raising that level to 3 also unlocks 102, which was never added, but
    // not 104.
    EXPECT_FALSE(Tools::IsEquipUnlock(103));
    Tools::AddEquipCount(103, 1);
    EXPECT_EQ(AttributeDoc::Doc().GetEquipCount(103), 1);
    EXPECT_EQ(AttributeDoc::Doc().GetEquipLevel(1), 3);
    EXPECT_EQ(events.equip, 1);
    EXPECT_TRUE(Tools::IsEquipUnlock(103));
    EXPECT_TRUE(Tools::IsEquipUnlock(102));
    EXPECT_FALSE(Tools::IsEquipUnlock(104));
    Tools::AddEquipCount(102, 2);
    EXPECT_EQ(AttributeDoc::Doc().GetEquipLevel(1), 3) << "a lower item leaves the level";
    EXPECT_EQ(AttributeDoc::Doc().GetEquipCount(102), 2);
    EXPECT_FALSE(Tools::IsEquipUnlock(203)) << "slots are separate";
}

TEST_F(ToolsTest, ModuleOpensAtItsFoodLevel) {
    // The module's condition is 3 and the starting document has not unlocked that food yet.
    EXPECT_FALSE(Tools::IsModuleUnlock(1));
    AttributeDoc::Doc().SetUnlockFood(3);
    EXPECT_TRUE(Tools::IsModuleUnlock(1));
}

// ---- Chests ----

TEST_F(ToolsTest, ChestConfigFollowsTheChestLevel) {
    // The argument counts from 0 and chest types from 1: index 0 at level 2 is the row of type 1
    // and level 2, chest 102. No row has type 3, so index 2 gives null.
    EXPECT_EQ(Tools::GetChestConfig(0)->Id, 101);
    ChestDoc::Doc().Data.ChestLv[0] = 2;
    EXPECT_EQ(Tools::GetChestConfig(0)->Id, 102);
    EXPECT_EQ(Tools::GetChestConfig(1)->Id, 201);
    EXPECT_EQ(Tools::GetChestConfig(2), nullptr);
}

TEST_F(ToolsTest, ChestDrawsFollowTheWeightsAndRepeatWithTheSeed) {
    // Seeding fixes the whole sequence, so the frequency check below cannot pass in one run and
    // fail in another.
    engine.Rng().Seed(42);
    int second = 0;
    std::vector<int> firstRun;
    for (int i = 0; i < 10000; ++i) {
        auto [id, special] = Tools::OpenChest(0);
        ASSERT_TRUE(id == 101 || id == 102);
        EXPECT_EQ(special, id == 102) << "the last prize is the special one";
        if (id == 102) ++second;
        if (i < 50) firstRun.push_back(id);
    }
    // Item 102 has weight 70 of 100. Over 10000 draws the share deviates by about 0.0046, so 0.02
    // leaves more than four standard deviations.
    EXPECT_NEAR(second / 10000.0, 0.7, 0.02);
    // The replay must start right after seeding, as any other random number taken in between would
    // shift the draws.
    engine.Rng().Seed(42);
    for (int id : firstRun) EXPECT_EQ(Tools::OpenChest(0).first, id);
}

// The chest-opening achievement counts every chest opened, one per draw.
TEST_F(ToolsTest, EveryChestOpenedCountsForItsAchievement) {
    AchievementDoc& achievements = AchievementDoc::Doc();
    // Only the difference matters, so the test does not rely on the counter starting at zero.
    const int before = achievements.OpenChestCount();
    for (int i = 0; i < 10; ++i) Tools::OpenChest(0);
    Tools::OpenChest(1);
    EXPECT_EQ(achievements.OpenChestCount(), before + 11);
    EXPECT_TRUE(achievements.IsNeedSave());
    // Achievement kind 4 reads the same counter.
    EXPECT_EQ(Tools::GetAchievementCount(4), before + 11);
}

TEST_F(ToolsTest, PrizeOfWeightZeroIsNeverDrawn) {
    // Item 201 has weight 0 and 202 has 5, so each draw must give 202, which is also the last
    // prize and so the special one.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Tools::OpenChest(1), (std::pair<int, bool>{202, true}));
}

TEST_F(ToolsTest, AllZeroWeightsFallBackToTheFirstPrize) {
    // With a total weight of 0 there is no range to draw from. Index 2 is type 3, the chest
    // installed here, and its first prize is not the last, so it is not special.
    EXPECT_TRUE(MutableTables().TbChest.Assign({test::MakeChest(301, 3, 1, {{501, 0}, {502, 0}})}).ok());
    EXPECT_EQ(Tools::OpenChest(2), (std::pair<int, bool>{501, false}));
}

TEST_F(ToolsTest, LevelReachedMidBatchAppliesToLaterDraws) {
    engine.Rng().Seed(7);
    ChestDoc::Doc().Data.ChestLv[0] = 2;
    // The level 2 chest holds 102 and 103. Were the level 1 chest used instead, 100 draws without
    // a 101 would be all but impossible at a weight of 30 in 100.
    for (int i = 0; i < 100; ++i) EXPECT_NE(Tools::OpenChest(0).first, 101) << "level 2 has no item 101";
}

TEST_F(ToolsTest, DrawingFromAMissingChestStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // GetChestConfig answers a missing chest with null, but a draw must end the program. Index 3
    // appears in the message as kind 4.
    EXPECT_DEATH(Tools::OpenChest(3), "tbchest: no chest of kind 4 at level 1");
}

// ---- Assets, player and small helpers ----

TEST_F(ToolsTest, FoodIconComesFromTheInstalledIconData) {
    EXPECT_EQ(Tools::GetFoodIcon(1), "");
    auto config = std::make_shared<CommonConfig>();
    // The entry for 10 comes before the one for 1, so a search for names that merely start with
    // "1" would return the cake.
    config->FoodIconList = {"10_cake", "1_cookie", "2_apple"};
    Tools::SetCommonConfig(config);
    EXPECT_EQ(Tools::GetFoodIcon(2), "2_apple");
    EXPECT_EQ(Tools::GetFoodIcon(1), "1_cookie") << "the whole id must match, not just its first digit";
    // The icon data is held outside the fixture and would otherwise stay installed for later
    // tests.
    Tools::SetCommonConfig(nullptr);
    EXPECT_EQ(Tools::GetEquipIconPath(203), "Sprite/EquipIcon/item_203");
    EXPECT_EQ(Tools::GetEquipSpritePath(203), "Sprite/EquipSprite/item_203");
    EXPECT_EQ(Tools::GetEquipPrefabPath(701), "Prefab/Equip/item_701");
}

TEST_F(ToolsTest, NickNameFallsBackToTheAccountAndHeadIconToOne) {
    SaveDocManager::Instance().player_uid = "u-77";
    EXPECT_EQ(Tools::GetPlayerNickName(), "u-77");
    // An empty name counts as no name, just like one that was never set.
    PlayerDoc::Doc().SetUserName(std::string());
    EXPECT_EQ(Tools::GetPlayerNickName(), "u-77");
    PlayerDoc::Doc().SetUserName(std::string("Mochi"));
    EXPECT_EQ(Tools::GetPlayerNickName(), "Mochi");
    EXPECT_EQ(Tools::GetPlayerHeadIconId(), 1);
    PlayerDoc::Doc().SetHeadIcon(4);
    EXPECT_EQ(Tools::GetPlayerHeadIconId(), 4);
}

// A bar separates groups and a semicolon the pieces inside one. Empty pieces stay so that
// positions keep their meaning: "|;" is a group with one empty piece, then a group with two, and
// an empty text is still one group with one piece.
TEST(ToolsHelpersTest, ParsesGroupsKeepingEmptyPieces) {
    using Groups = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Tools::ParseExtraParams("a;b|c"), (Groups{{"a", "b"}, {"c"}}));
    EXPECT_EQ(Tools::ParseExtraParams(""), (Groups{{""}}));
    EXPECT_EQ(Tools::ParseFormatDes("|;"), (Groups{{""}, {"", ""}}));
}

// Angles are in degrees from the positive x axis. The flag moves negative ones up by a full turn,
// so -90 becomes 270, while 180 stays as it is.
TEST(ToolsHelpersTest, VectorAngles) {
    EXPECT_FLOAT_EQ(Tools::GetVectorAngle({1, 0}, false), 0);
    EXPECT_NEAR(Tools::GetVectorAngle({0, -1}, false), -90, 1e-4);
    EXPECT_NEAR(Tools::GetVectorAngle({0, -1}, true), 270, 1e-4);
    EXPECT_NEAR(Tools::GetVectorAngle({-1, 0}, true), 180, 1e-4);
}

TEST_F(ToolsTest, RandomRateEnds) {
    // Repeated because a mistake at either end of the range would show only on rare draws.
    for (int i = 0; i < 500; ++i) {
        EXPECT_TRUE(Tools::RandomRate(1));
        EXPECT_FALSE(Tools::RandomRate(0));
    }
    // The upper bound is exclusive, so the range from 3 to 4 holds only 3.
    const int r = Tools::RandomRange(3, 4);
    EXPECT_EQ(r, 3);
}

TEST_F(ToolsTest, TipsWithoutAWindowGoToTheLog) {
    // Takes out the handler that the fixture installed, so the tip for the failed purchase has
    // nowhere to go but the log.
    Tools::SetTipsHandler(nullptr);
    ScopedLogCapture log;
    EXPECT_FALSE(Tools::CostGold(1, true));
    EXPECT_TRUE(log.Contains("tips: attribution_nomoney"));
}

} // namespace
} // namespace nomlet
