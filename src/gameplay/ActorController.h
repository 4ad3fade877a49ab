#pragma once
// The character as the game logic drives it: turns the eating pipeline's cues into parameters of
// the character's animation state machine, composes its skin from the equipment levels of the
// head and body slots, and plays the matching sounds. Owned by the clicker controller, created
// empty and bound to the character object by Init. It changes no game state: the animation's
// named moments go back to the controller through the event proxy.
//
// The character object is held by handles: after it is destroyed every cue does nothing. When the
// controller goes, it stops the chewing sound it holds and unhooks its listener from the proxy.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Animator.h"
#include "engine/AnimatorSkeleton.h"
#include "engine/AnimatorSkin.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Result.h"
#include "gameplay/AnimationEventProxy.h"
#include "gameplay/IActorCues.h"
#include "gameplay/Sfx.h"

namespace nomlet {

class ActorController final : public IActorCues {
public:
    // The animation's own names.
    static constexpr int kBodyLayer = 0;
    static constexpr int kMouthLayer = 3;
    static constexpr std::string_view kChewingState = "zuiba_jujue";
    static constexpr std::string_view kIdleState = "shenti_daiji";
    static constexpr std::string_view kIdleHoldingState = "shenti_daiji-nashiwu";
    static constexpr std::string_view kComposedSkin = "character-base";

    using AnimEventListener = std::function<void(const std::string& e)>;

    ActorController() = default;
    ~ActorController() override;
    ActorController(const ActorController&) = delete;
    ActorController& operator=(const ActorController&) = delete;

    // Takes the Animator, the AnimatorSkeleton and the AnimationEventProxy of `actorObj` and makes
    // `animEventListener` the proxy's Listener. Fails, binding nothing, when one is missing.
    Status Init(GameObject* actorObj, AnimEventListener animEventListener);
    bool IsBound() const { return static_cast<bool>(actorAnim); }

    // Trigger "cover" and the sound "Vomit".
    void CoverMouth();
    // Composes "character-base" from the skins "lv{head}_tou" and "lv{body}_shenti" and shows it
    // from the set-up pose. A missing skin is an error in the skeleton data: nothing changes.
    Status RefreshSkin(int headLevel, int bodyLevel);
    // Trigger "eat": take a bite (the animation raises "eat" at the bite).
    void Eat();
    // Trigger "takeV" (upright) or "takeH" (flat) and the sound "TakeFood".
    void TakeFood(bool isVertical);
    // Trigger "blink" (the idle timer of the controller).
    void Blink();

    // Where a slot of the character is drawn now, in world units (the mouth, "zuiba", is where
    // crumbs and coins leave from); none before Init or for an unknown slot.
    std::optional<Vector3> SlotWorldPosition(std::string_view slot) const;

    // IActorCues
    void Hand(int food) override;           // integer "hand"
    void ChewFood(float percent) override;  // float "food"; the chewing sound follows the mouth's state
    void BeatChest() override;              // trigger "beat" and "BeatChest", only from the body's idle
    void EyeState(float percent) override;  // integer "eye", truncated

    Handle<Animator> actorAnim;
    Handle<AnimatorSkeleton> skeletonRenderer;
    Handle<AnimationEventProxy> animEvent;
    AnimatorSkin characterSkin;  // the skin last composed by RefreshSkin
    SfxHandle mouthChewing = kNoSound; // the chewing sound while it plays

private:
    void StopChewing();

    // Set or read every frame: found by name once per animator controller (the chewing state
    // with the food parameter, whose stamp tells when the controller changed).
    Animator::ParameterId foodParameter;
    Animator::ParameterId eyeParameter;
    int eyeSent_ = 0; // the "eye" last set through eyeParameter
    int chewingState_ = -1; // index of kChewingState in the mouth layer; -1 when it has none
};

} // namespace nomlet
