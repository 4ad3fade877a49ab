/*
 * Turns gameplay cues into animator parameters, a composed skin and sounds for one character. Init
 * binds three components of the character object through handles, and every later cue fetches its
 * component from the handle again, so a cue that comes before Init or after the object's
 * destruction falls through. The two cues that carry a percent keep parameter ids, and ChewFood a
 * state index as well, which are looked up again when the animator's controller changes. The
 * chewing sound is the one sound held by handle, since it has to be stopped from several places.
 */
#include "gameplay/ActorController.h"

#include <cmath>
#include <limits>

#include "engine/Format.h"
#include "engine/Log.h"

namespace nomlet {

// The proxy belongs to the character object and may outlive this controller; a listener left in it
// would still be called.
ActorController::~ActorController() {
    StopChewing();
    if (AnimationEventProxy* proxy = animEvent.Get()) proxy->Listener = nullptr;
}

// All three components are looked up and checked before any member changes, so a failed Init
// leaves an earlier binding whole.
Status ActorController::Init(GameObject* actorObj, AnimEventListener animEventListener) {
    if (!actorObj) return MakeError("actor: no character object");
    auto* anim = actorObj->GetComponent<Animator>();
    auto* skeleton = actorObj->GetComponent<AnimatorSkeleton>();
    auto* proxy = actorObj->GetComponent<AnimationEventProxy>();
    const char* missing = !anim ? "Animator" : !skeleton ? "AnimatorSkeleton" : !proxy ? "AnimationEventProxy" : nullptr;
    if (missing) return MakeError("actor " + actorObj->Path() + ": no " + missing);
    // When binding moves to another character, the old proxy must stop calling the old listener.
    // With the same proxy the assignment below replaces it.
    if (AnimationEventProxy* previous = animEvent.Get(); previous && previous != proxy) previous->Listener = nullptr;
    // A chewing sound still playing was started for the earlier binding.
    StopChewing();
    actorAnim = anim;
    skeletonRenderer = skeleton;
    animEvent = proxy;
    proxy->Listener = std::move(animEventListener);
    return Status::Ok();
}

void ActorController::CoverMouth() {
    if (Animator* anim = actorAnim.Get()) anim->SetTrigger("cover");
    Sfx::Play("Vomit");
}

// Levels 3 and 5 give the skins "lv3_tou" and "lv5_shenti". Both are looked up before anything is
// composed, so the character never wears half a change.
Status ActorController::RefreshSkin(int headLevel, int bodyLevel) {
    AnimatorSkeleton* skeleton = skeletonRenderer.Get();
    if (!skeleton) return MakeError("actor: RefreshSkin before Init");
    const std::string headName = Format("lv{0}_tou", headLevel);
    const std::string bodyName = Format("lv{0}_shenti", bodyLevel);
    const AnimatorSkin* head = skeleton->FindSkin(headName);
    const AnimatorSkin* body = skeleton->FindSkin(bodyName);
    if (!head || !body) {
        // With both skins missing, only the head's name is reported.
        Status missing = MakeError("actor: the skeleton has no skin " + (head ? bodyName : headName));
        Log::Error("{0}", missing.message());
        return missing;
    }
    AnimatorSkin composed{std::string(kComposedSkin)};
    composed.AddSkin(*head);
    composed.AddSkin(*body);
    // The copy is kept before the move below empties the local skin.
    characterSkin = composed;
    skeleton->SetSkin(std::move(composed));
    skeleton->SetSlotsToSetupPose();
    return Status::Ok();
}

void ActorController::Hand(int food) {
    if (Animator* anim = actorAnim.Get()) anim->SetInt("hand", food);
}

void ActorController::Eat() {
    if (Animator* anim = actorAnim.Get()) anim->SetTrigger("eat");
}

void ActorController::TakeFood(bool isVertical) {
    if (Animator* anim = actorAnim.Get()) anim->SetTrigger(isVertical ? "takeV" : "takeH");
    Sfx::Play("TakeFood");
}

void ActorController::Blink() {
    if (Animator* anim = actorAnim.Get()) anim->SetTrigger("blink");
}

// The sound follows the state the mouth layer is in, not the percent, so this must keep being
// called for the sound to stop when chewing ends.
void ActorController::ChewFood(float percent) {
    Animator* anim = actorAnim.Get();
    if (!anim) {
        StopChewing();
        return;
    }
    if (!anim->IsCurrent(foodParameter)) {
        foodParameter = anim->FindParameter("food", AnimatorParameterType::Float);
        // The mouth is layer 3, so a controller with fewer than four layers gets -1 and never
        // starts the sound.
        const bool hasMouth = anim->Controller() && anim->LayerCount() > static_cast<size_t>(kMouthLayer);
        chewingState_ = hasMouth ? anim->Controller()->Layers()[kMouthLayer].FindState(kChewingState) : -1;
    }
    anim->SetFloat(foodParameter, percent);
    // By index: the state's name is compared once per controller, not every frame.
    if (chewingState_ >= 0 && anim->Clock(kMouthLayer).state == chewingState_) {
        // A held handle means the sound was already started; without this test each call would
        // start another.
        if (mouthChewing == kNoSound) mouthChewing = Sfx::Play("ChewFood");
    } else {
        StopChewing();
    }
}

void ActorController::BeatChest() {
    Animator* anim = actorAnim.Get();
    if (!anim) return;
    // Outside the two idle states the trigger is not set at all, so no beat stays pending for
    // later and no sound plays without its movement.
    if (!anim->IsInState(kBodyLayer, kIdleState) && !anim->IsInState(kBodyLayer, kIdleHoldingState)) return;
    anim->SetTrigger("beat");
    Sfx::Play("BeatChest");
}

void ActorController::EyeState(float percent) {
    Animator* anim = actorAnim.Get();
    if (!anim) return;
    // A stomach without capacity gives no number; the eyes then read it as empty rather than
    // converting it, which would be undefined.
    int eye = 0;
    if (std::isfinite(percent)) {
        // Half the int range, because the largest int rounds up to 2^31 as a float, which no
        // longer fits an int. Within these limits the cast truncates towards zero: 37.9 gives 37.
        constexpr float kHigh = static_cast<float>(std::numeric_limits<int>::max() / 2);
        constexpr float kLow = static_cast<float>(std::numeric_limits<int>::min() / 2);
        eye = static_cast<int>(percent > kHigh ? kHigh : percent < kLow ? kLow : percent);
    }
    // The stomach's whole percent changes seldom; "eye" is set by nothing else, so a value the
    // current controller already holds needs no setting.
    if (anim->IsCurrent(eyeParameter)) {
        // Skipped only while the id is current: after a controller change even an equal value is
        // sent, as the new controller has not received it.
        if (eye == eyeSent_) return;
    } else {
        eyeParameter = anim->FindParameter("eye", AnimatorParameterType::Int);
    }
    eyeSent_ = eye;
    anim->SetInt(eyeParameter, eye);
}

std::optional<Vector3> ActorController::SlotWorldPosition(std::string_view slot) const {
    const AnimatorSkeleton* skeleton = skeletonRenderer.Get();
    if (!skeleton || !skeleton->Data()) return std::nullopt;
    const int index = skeleton->Data()->FindSlot(slot);
    if (index < 0) return std::nullopt;
    const SlotPlacement placement = *skeleton->SlotPose(index);
    // The scene is drawn with positions scaled by the parents' scales; the same walk here.
    Vector3 at{placement.position.x, placement.position.y, 0};
    // Starts at the character's own node and ends at the root. A slot at x 2 under a node with
    // scale 0.5 and position 10 lands at 11; a parent with scale 2 and position 1 then makes it
    // 23. Depth is only added up, never scaled.
    for (const GameObject* node = &skeleton->gameObject(); node; node = node->parent()) {
        const Transform& t = node->transform();
        at = {at.x * t.localScale.x + t.localPosition.x, at.y * t.localScale.y + t.localPosition.y, at.z + t.localPosition.z};
    }
    return at;
}

void ActorController::StopChewing() {
    if (mouthChewing == kNoSound) return;
    Sfx::Stop(mouthChewing);
    mouthChewing = kNoSound;
}

} // namespace nomlet
