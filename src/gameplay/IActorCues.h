#pragma once
// What the eating stages tell the character's animation: the hand holding food or not, a beat of
// the chest, how full the mouth is (chewing) and how full the stomach is (the eyes). The actor's
// animation controller implements it; tests record the cues.

namespace nomlet {

class IActorCues {
public:
    virtual ~IActorCues() = default;

    virtual void Hand(int state) = 0;         // 1: food in hand, 0: hand empty
    virtual void BeatChest() = 0;             // a digest tap acted
    virtual void ChewFood(float percent) = 0; // mouth fill, 0 to 1 (not a number when the mouth has no capacity)
    virtual void EyeState(float percent) = 0; // stomach fill, 0 to 100

protected:
    IActorCues() = default;
    IActorCues(const IActorCues&) = default;
    IActorCues& operator=(const IActorCues&) = default;
};

} // namespace nomlet
