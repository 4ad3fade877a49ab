#include "gameplay/EatFood.h"

#include "framework/GlobalEvent.h"

namespace nomlet {

void EatFood::Click() {
    owner().IdleRunner().Restart();
    if (!clickInterval.Check()) return;
    if (count > 0) {
        owner().TryEat();
    } else {
        owner().TryTakeFood();
    }
}

void EatFood::Take(const Food* food) {
    if (!food) {
        curFood.reset();
        return;
    }
    curFood = *food;
    count = maxCount = food->Gold;
    if (actor) actor->Hand(1);
}

void EatFood::Eat() {
    // A bite moment that arrives after the piece is gone (finished, or taken away when a challenge
    // ended while the animation ran) has nothing to bite: it must not count, announce or pay again.
    if (count <= 0) return;

    const bool goldFood = HoldsGoldFood();
    if (TryPass(goldFood ? 1.0 : reducePerClick)) owner().CoverMouth();
    owner().IncreaseGoldFoodCD();

    auto& bus = GlobalEvent::Dispatcher();
    bus.Dispatch(EventName::EatFood);
    if (goldFood) {
        // Every bite of the gold food pays a full bite's worth.
        bus.Dispatch(EventName::FlyGold, reducePerClick * owner().GoldFactor());
        if (count != 0) return;
    } else {
        if (count != 0) return;
        // An ordinary food pays its whole value once, when it is finished.
        bus.Dispatch(EventName::FlyGold, maxCount * owner().GoldFactor());
    }
    bus.Dispatch(EventName::EatUpFood);
    if (actor) actor->Hand(0);
}

} // namespace nomlet
