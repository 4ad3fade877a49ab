#pragma once
// The skeletal model of an animated character, as far as this engine draws one: a skeleton's
// slots, each showing the picture (attachment) its current skin gives it, or the set-up picture
// of the "default" skin. The Animator on the same object plays the motion; this component holds
// the look. A renderer draws the slots' attachments in slot order at their positions.
//
// The pose: Pose() samples the clips the Animator of the same object plays now, layer by layer (the
// layers' motions stack), and places every slot through its parents. For a short moment after a
// state change the previous clip's last pose fades into the new clip, so a change never jumps.
// A pose is worked out slot by slot as slots are asked for, and kept while the Animator's playback
// stamp stays the same: the followers and the draw of one frame share one.
//
// Like the skeletal runtimes it stands in for, changing the skin does not change what the slots
// show until SetSlotsToSetupPose; composed skins are owned here, so they may be built on the fly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimatorSkeletonData.h"
#include "engine/AnimatorSkin.h"
#include "engine/Handle.h"
#include "engine/SortingRenderer.h"

namespace nomlet {

class PropertyReader;
class PropertyWriter;

class Animator;

// Where a slot's picture is drawn, relative to the character: its centre, its turn (degrees,
// counter-clockwise) and its scale.
struct SlotPlacement {
    Vector2 position;
    float rotation = 0;
    Vector2 scale{1, 1};
};

class AnimatorSkeleton : public SortingRenderer {
public:
    static constexpr double kBlendSeconds = 0.1; // how long a state change takes to fade in

    AnimatorSkeleton();
    ~AnimatorSkeleton() override;

    // The placement of every slot, in slot order, for the clips of `animator` (the set-up pose
    // when it is null or has no controller).
    std::vector<SlotPlacement> Pose(const Animator* animator) const;
    // The same for the Animator on this skeleton's object.
    std::vector<SlotPlacement> Pose() const;
    // The placement of slot `slot` alone in that pose (nullopt without data or for an unknown slot);
    // only the slots it moves with are worked out.
    std::optional<SlotPlacement> SlotPose(int slot) const;
    // The same in the pose of the Animator's playback stamp `stamp`: what it plays now, or what
    // it kept for its waiting bone followers (Animator::KeptStamp).
    std::optional<SlotPlacement> SlotPoseOf(int slot, uint64_t stamp) const;
    // The Animator whose clips it plays: the first on its object, or nullptr.
    Animator* PlayingAnimator() const;

    // The Animator's waiting bone followers are placed first, with the data they were for.
    void SetData(std::shared_ptr<const AnimatorSkeletonData> data);
    const std::shared_ptr<const AnimatorSkeletonData>& Data() const { return data_; }

    // A skin of the skeleton data by name, or nullptr (also without data).
    const AnimatorSkin* FindSkin(std::string_view name) const;
    void SetSkin(AnimatorSkin skin);
    // The current skin; nullptr before any SetSkin.
    const AnimatorSkin* Skin() const { return skin_ ? &*skin_ : nullptr; }
    // Every slot shows its current skin's attachment, or the default skin's, or nothing.
    void SetSlotsToSetupPose();

    // The picture slot `slot` shows now; empty for none or an unknown slot.
    std::string_view SlotAttachment(std::string_view slot) const;
    // The pictures of all slots, in slot order.
    const std::vector<std::string>& SlotAttachments() const { return shown_; }
    // How many times the slots were reset to the set-up pose (renderers and tests).
    int SetupPoseCount() const { return setupPoseCount_; }

    // Prefab properties: "skeleton", the asset path of the skeleton data, and optionally "skin",
    // the name of a skin of it to start with.
    Status Load(PropertyReader& in);
    void Save(PropertyWriter& out) const;

protected:
    void OnDestroy() override;

private:
    struct PoseCache;
    // The pose for `animator`'s playback now, with no slot placed yet when it is new.
    PoseCache& PoseFor(const Animator* animator) const;
    // Starts the pose of playback stamp `stamp` (0: the set-up pose) with no slot placed, from
    // the animator's clocks now or those it kept.
    void NewPose(const Animator* animator, uint64_t stamp, bool kept = false) const;
    // The first Animator on this object, or nullptr.
    Animator* OwnAnimator() const;

    std::shared_ptr<const AnimatorSkeletonData> data_;
    std::string dataPath_;
    std::optional<AnimatorSkin> skin_;
    std::vector<std::string> shown_; // one per slot of data_
    int setupPoseCount_ = 0;
    mutable std::unique_ptr<PoseCache> pose_; // always set; reset with the data
    mutable Handle<Animator> animator_;       // found by OwnAnimator
};

} // namespace nomlet
