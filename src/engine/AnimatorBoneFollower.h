#pragma once
// Keeps its object on a bone of the skeleton on its parent object: each frame, after the
// animation has advanced, the object sits at the position it started at plus how far the bone has
// moved from its set-up position (the food in the hand follows the hand to the mouth). A bone the
// skeleton does not have, or no skeleton on the parent, leaves the object where it is.
//
// The position is worked out when the object's transform is first read after the late update
// (most frames nobody reads it before the next one overwrites it), from the pose of that late
// update: the Animator keeps what it played then until every follower waiting on it is placed
// (Animator::KeepForFollowers), and places them before anything else changes the pose.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/PropertyList.h"
#include "engine/Transform.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace nomlet {

class AnimatorSkeleton;
class AnimatorSkeletonData;
struct SlotPlacement;

class Animator;

class AnimatorBoneFollower : public Component {
public:
    ~AnimatorBoneFollower() override;

    std::string bone;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("bone", self.bone);
    }

    // Writes the placement that waits for a read, if any.
    void PlaceNow();

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override { PlaceNow(); }
    void OnDestroy() override { PlaceNow(); }

private:
    friend class Animator;
    void Withdraw(); // no longer waits: off the animator's list and the object's
    // Whether the skeleton, its data and the bone are still the ones found (the parent, the
    // skeleton's data and the bone's name unchanged); Find looks them up again.
    bool Known() const;
    bool Find();
    void Place(const SlotPlacement& placed);

    Vector3 rest_; // the local position it started at
    const GameObject* parentSeen_ = nullptr;
    Handle<AnimatorSkeleton> skeleton_;
    std::shared_ptr<const AnimatorSkeletonData> dataSeen_; // kept, so the comparison is sound
    std::string boneSeen_;
    int slot_ = -1;
    Animator* waitingOn_ = nullptr; // the animator whose playback the waiting placement is of
    uint64_t waitingStamp_ = 0;     // that playback's stamp
};

} // namespace nomlet
