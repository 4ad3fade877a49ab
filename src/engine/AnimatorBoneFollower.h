#pragma once
// Keeps its object on a bone of the skeleton on its parent object: each frame, after the
// animation has advanced, the object sits at the position it started at plus how far the bone has
// moved from its set-up position (the food in the hand follows the hand to the mouth). A bone the
// skeleton does not have, or no skeleton on the parent, leaves the object where it is.

#include <memory>
#include <string>

#include "engine/PropertyList.h"
#include "engine/Transform.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace nomlet {

class AnimatorSkeleton;
class AnimatorSkeletonData;

class AnimatorBoneFollower : public Component {
public:
    std::string bone;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("bone", self.bone);
    }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    // The skeleton and the bone's slot, found once and again when the parent, the skeleton's data
    // or the bone's name changed.
    bool Resolve();
    bool Find(); // Resolve when something changed

    Vector3 rest_; // the local position it started at
    const GameObject* parentSeen_ = nullptr;
    Handle<AnimatorSkeleton> skeleton_;
    std::shared_ptr<const AnimatorSkeletonData> dataSeen_; // kept, so the comparison is sound
    std::string boneSeen_;
    int slot_ = -1;
};

} // namespace nomlet
