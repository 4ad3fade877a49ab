#include "engine/AnimatorBoneFollower.h"

#include "engine/AnimatorSkeleton.h"
#include "engine/GameObject.h"

namespace nomlet {

void AnimatorBoneFollower::Start() { rest_ = gameObject().transform().localPosition; }

bool AnimatorBoneFollower::Resolve() {
    // Every frame but the first: the same skeleton with the same data, and the same bone.
    const AnimatorSkeleton* known = skeleton_.Get();
    if (known && known->Data() && known->Data() == dataSeen_ && gameObject().parent() == parentSeen_ &&
        &known->gameObject() == parentSeen_ && bone == boneSeen_) {
        return slot_ >= 0;
    }
    return Find();
}

bool AnimatorBoneFollower::Find() {
    const GameObject* parent = gameObject().parent();
    AnimatorSkeleton* skeleton = skeleton_.Get();
    if (parent != parentSeen_ || !skeleton || &skeleton->gameObject() != parent) {
        parentSeen_ = parent;
        skeleton = parent ? parent->GetComponent<AnimatorSkeleton>() : nullptr;
        skeleton_ = Handle<AnimatorSkeleton>(skeleton);
        dataSeen_.reset();
    }
    if (!skeleton || !skeleton->Data()) return false;
    if (skeleton->Data() != dataSeen_ || bone != boneSeen_) {
        dataSeen_ = skeleton->Data();
        boneSeen_ = bone;
        slot_ = dataSeen_->FindSlot(bone);
    }
    return slot_ >= 0;
}

void AnimatorBoneFollower::LateUpdate() {
    if (!Resolve()) return;
    const std::optional<SlotPlacement> placed = skeleton_.Get()->SlotPose(slot_);
    if (!placed) return;
    const Vector2 moved = placed->position - dataSeen_->Slots()[static_cast<size_t>(slot_)].position;
    gameObject().transform().localPosition = {rest_.x + moved.x, rest_.y + moved.y, rest_.z};
}

} // namespace nomlet
