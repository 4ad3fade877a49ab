#pragma once
// One bounded stage of the eating pipeline (hand, mouth, stomach). A tap or the stage's own drain
// moves an amount out of it into the next stage, limited by what it holds and by the room left in
// the next one. The stages are plain objects owned by the clicker controller, which feeds them
// taps and frame ticks; the controller also owns the actor whose cues they send, and keeps both
// alive as long as the stages. Nothing here is saved.

#include "engine/Handle.h"
#include "framework/IntervalRunner.h"
#include "gameplay/IActorCues.h"
#include "gameplay/IEatingOwner.h"

namespace nomlet {

class Progress {
public:
    Progress(IEatingOwner& owner, IActorCues* actor) : actor(actor), owner_(owner) {}
    virtual ~Progress() = default;
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    double count = 0;             // amount in the stage, never negative (may exceed a lowered maxCount)
    double maxCount = 0;          // capacity
    double reducePerClick = 0;    // what one accepted tap moves out
    double reducePerInterval = 0; // what the stage drains by itself per second; 0 = none
    IntervalRunner clickInterval; // the tap cooldown
    IActorCues* actor = nullptr;
    Progress* next = nullptr;     // the stage this one drains into, or none

    double EmptyCount() const { return maxCount - count; }
    float percent() const { return static_cast<float>(count / maxCount); }

    // The per-frame step: the cooldown gathers time (it never fires by itself).
    virtual void Update();

    const Lifetime& GetLifetime() const { return lifetime_; }

protected:
    // Moves up to `num` into `next` (or out of the pipeline at the last stage). True when the next
    // stage could not take all that was offered: it is full now and the rest stayed behind.
    bool TryPass(double num);

    IEatingOwner& owner() const { return owner_; }
    // This frame's game time, in seconds.
    static float FrameTime();

private:
    IEatingOwner& owner_;
    Lifetime lifetime_;
};

} // namespace nomlet
