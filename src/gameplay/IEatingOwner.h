#pragma once
// What the eating stages need from the controller that owns them: starting the eating and taking
// animations, covering the mouth, the idle timer every tap restarts, the gold multiplier and the
// saved count of bites towards the next gold food. The clicker controller implements it; it owns
// the stages and outlives them.

#include "framework/IntervalRunner.h"

namespace nomlet {

class IEatingOwner {
public:
    virtual ~IEatingOwner() = default;

    // Food in hand was tapped: start the eating animation when the mouth has room (its bite moment
    // calls EatFood::Eat), else cover the mouth.
    virtual void TryEat() = 0;
    // The hand is empty: start the taking animation when a food waits (its moment calls EatFood::Take).
    virtual void TryTakeFood() = 0;
    // Overfilled mouth or stomach: a 2.5-second input pause unless one is running.
    virtual void CoverMouth() = 0;
    virtual IntervalRunner& IdleRunner() = 0;
    virtual double GoldFactor() const = 0;
    // One bite was eaten: the game document's GoldFoodCD rises by one.
    virtual void IncreaseGoldFoodCD() = 0;

protected:
    IEatingOwner() = default;
    IEatingOwner(const IEatingOwner&) = default;
    IEatingOwner& operator=(const IEatingOwner&) = default;
};

} // namespace nomlet
