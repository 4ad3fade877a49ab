#pragma once
// The game's events on the global bus. The comment after each names its payload channel.

#include <cstdint>

namespace nomlet {

enum class EventName : int32_t {
    RefreshAttribute = 0,      // none: attribute-derived values were recomputed
    RefreshGold = 1,           // none: gold was spent
    RefreshEquip = 2,          // none: an item was equipped or counted
    NewDay = 3,                // none: the server date moved into a new day
    RefreshDiamond = 4,        // none
    RefreshLanguage = 5,       // none
    RefreshAdCoupon = 6,       // none
    FlyGold = 7,               // double: an amount of gold to fly to the balance
    EatFood = 8,               // none: one bite was eaten
    UnlockNewFood = 9,         // int: the food level newly unlocked
    CloseMainMenu = 10,        // none
    ChangeCurFood = 11,        // none
    EatUpFood = 12,            // none: the current piece of food is finished
    RefreshChallengeTime = 13, // float: remaining seconds of the challenge
    FinishChallenge = 14,      // none
    KX_RefreshLeaderBoard = 15 // none
};

} // namespace nomlet
