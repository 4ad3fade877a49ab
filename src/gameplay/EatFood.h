#pragma once
// The piece of food in the character's hand, the first stage of the pipeline. Its capacity and
// count are the food's Gold when the piece is taken; a bite moves into the mouth, and a finished
// piece asks for its gold to be paid (FlyGold) and announces EatUpFood. The gold food (Type 1)
// shrinks by one per bite and pays on every bite instead.

#include <optional>

#include "config/Food.h"
#include "gameplay/Progress.h"

namespace nomlet {

class EatFood : public Progress {
public:
    using Progress::Progress;

    static constexpr int kGoldFoodType = 1;

    // The record of the piece in hand, copied so that a reload of the tables cannot pull it away.
    std::optional<Food> curFood;

    // One tap: within the cooldown it only restarts the idle timer; then it bites the food in hand
    // (through the eating animation) or takes the next one.
    void Click();
    // Puts a piece in the hand; none empties the record and changes nothing else.
    void Take(const Food* food);
    // One bite, at the bite moment of the eating animation.
    void Eat();

private:
    bool HoldsGoldFood() const { return curFood && curFood->Type == kGoldFoodType; }
};

} // namespace nomlet
