#pragma once
// The single record of tuning numbers (file "tbglobalsetting", exactly one row): attribute curves,
// tap cooldowns, challenge, offline, shop, sign-in, chest and achievement rules.
//
// A formula is four floats [a, b, c, d] giving a^L * (b * L^2 + c * L + d) at level L.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigRecord.h"
#include "config/IntListList.h"

namespace nomlet {

class GlobalSetting final : public ConfigRecord {
public:
    static constexpr int32_t __ID__ = 1393820941;
    static constexpr std::string_view kTableName = "tbglobalsetting";

    using IntListList = ::nomlet::IntListList;

    std::vector<float> attributeFormular1;          // bite size by level
    std::vector<float> attributeFormular2;          // chewing per tap
    std::vector<float> attributeFormular3;          // digesting per tap
    std::vector<float> attributeFormular4;          // mouth capacity
    std::vector<float> attributeFormular5;          // chewing per second
    std::vector<float> attributeFormular6;          // digesting per second
    std::vector<float> attributeFormular7;          // stomach capacity
    std::vector<float> attributeUpgradeCostFormular; // gold price of level L -> L + 1
    std::vector<int32_t> chestUpgradeCount;         // openings at chest level lv (index lv - 1) to level up
    std::vector<int32_t> signInDiamondCount;        // diamonds of sign-in day 0..6
    IntListList shopDiamondPackage;                 // [diamonds, price in ad coupons] per shop row 1..
    float intervalEat = 0;                          // seconds between accepted eat taps
    float intervalChew = 0;                         // seconds between accepted chew taps
    float intervalChest = 0;                        // seconds between accepted digest taps
    std::vector<int32_t> foodChallengeCount;        // pieces to eat, by the food's challenge level
    float foodChallengeTime = 0;                    // seconds of a challenge
    float foodChallengeTimeCompensation = 0;        // kept for the designers; not read by the game
    int32_t shopNewbiePackage = 0;                  // ad coupons for automatic eating
    float foodChallengeExtraReward = 0;             // challenge reward factor
    float offlineAttenuation = 0;                   // offline earnings factor
    float offlineMinTime = 0;                       // minutes away before offline earnings are offered
    float offlineMaxTime = 0;                       // kept for the designers; not read by the game
    float conversion = 0;                           // gold per second = floor(bite / intervalEat * this)
    IntListList achievement1;                       // [target, diamonds] per level 0..8: attribute 1 level
    IntListList achievement2;                       // attribute 2 level
    IntListList achievement3;                       // attribute 3 level
    IntListList achievement4;                       // rewarded adverts watched
    IntListList achievement5;                       // chests opened
    IntListList achievement6;                       // unlocked food level
    std::vector<int32_t> openChestCost;             // diamonds for 1, 10 and 20 chests
    float dailyGoldTime = 0;                        // minutes of earnings paid by the daily gold bonus
    int32_t goldFoodCD = 0;                         // bites that charge the gold food

    int32_t GetTypeId() const override { return __ID__; }
    std::string ToString() const;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("attributeFormular1", self.attributeFormular1);
        visit("attributeFormular2", self.attributeFormular2);
        visit("attributeFormular3", self.attributeFormular3);
        visit("attributeFormular4", self.attributeFormular4);
        visit("attributeFormular5", self.attributeFormular5);
        visit("attributeFormular6", self.attributeFormular6);
        visit("attributeFormular7", self.attributeFormular7);
        visit("attributeUpgradeCostFormular", self.attributeUpgradeCostFormular);
        visit("chestUpgradeCount", self.chestUpgradeCount);
        visit("signInDiamondCount", self.signInDiamondCount);
        visit("shopDiamondPackage", self.shopDiamondPackage);
        visit("intervalEat", self.intervalEat);
        visit("intervalChew", self.intervalChew);
        visit("intervalChest", self.intervalChest);
        visit("foodChallengeCount", self.foodChallengeCount);
        visit("foodChallengeTime", self.foodChallengeTime);
        visit("foodChallengeTimeCompensation", self.foodChallengeTimeCompensation);
        visit("shopNewbiePackage", self.shopNewbiePackage);
        visit("foodChallengeExtraReward", self.foodChallengeExtraReward);
        visit("offlineAttenuation", self.offlineAttenuation);
        visit("offlineMinTime", self.offlineMinTime);
        visit("offlineMaxTime", self.offlineMaxTime);
        visit("conversion", self.conversion);
        visit("achievement1", self.achievement1);
        visit("achievement2", self.achievement2);
        visit("achievement3", self.achievement3);
        visit("achievement4", self.achievement4);
        visit("achievement5", self.achievement5);
        visit("achievement6", self.achievement6);
        visit("openChestCost", self.openChestCost);
        visit("dailyGoldTime", self.dailyGoldTime);
        visit("goldFoodCD", self.goldFoodCD);
    }
};

} // namespace nomlet
