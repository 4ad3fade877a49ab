#include "engine/AnimatorBoneFollower.h"

#include "engine/Animator.h"
#include "engine/AnimatorSkeleton.h"
#include "engine/GameObject.h"

namespace nomlet {

AnimatorBoneFollower::~AnimatorBoneFollower() {
    if (waitingOn_) Withdraw(); // its object goes with it: nobody reads the placement
}

void AnimatorBoneFollower::Start() { rest_ = gameObject().transform().localPosition; }

bool AnimatorBoneFollower::Known() const {
    // Every frame but the first: the same skeleton with the same data, and the same bone.
    const AnimatorSkeleton* known = skeleton_.Get();
    return known && known->Data() && known->Data() == dataSeen_ && gameObject().parent() == parentSeen_ &&
           &known->gameObject() == parentSeen_ && bone == boneSeen_;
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
    if (!Known()) {
        PlaceNow(); // what waits is worked out with the skeleton and bone it was for
        if (!Find()) return;
    } else if (slot_ < 0) {
        return;
    }
    AnimatorSkeleton* skeleton = skeleton_.Get();
    Animator* animator = skeleton->PlayingAnimator();
    if (!animator) { // the set-up pose; nothing would keep it
        if (waitingOn_) Withdraw();
        Place(*skeleton->SlotPose(slot_));
        return;
    }
    // This frame's placement replaces one that nobody read.
    if (waitingOn_ != animator) {
        if (waitingOn_) Withdraw();
        gameObject().transform(); // another follower of this object waiting is placed first
        animator->followers_.push_back(this);
        waitingOn_ = animator;
        gameObject().DeferPlacement(this);
    }
    waitingStamp_ = animator->PlaybackStamp();
}

void AnimatorBoneFollower::PlaceNow() {
    if (!waitingOn_) return;
    const uint64_t stamp = waitingStamp_;
    Withdraw();
    // The skeleton and its data outlive the wait: they place their animator's followers before
    // they go or change.
    if (const AnimatorSkeleton* skeleton = skeleton_.Get()) {
        if (const std::optional<SlotPlacement> placed = skeleton->SlotPoseOf(slot_, stamp)) Place(*placed);
    }
}

void AnimatorBoneFollower::Withdraw() {
    auto& list = waitingOn_->followers_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == this) {
            list[i] = list.back();
            list.pop_back();
            break;
        }
    }
    waitingOn_ = nullptr;
    gameObject().DeferPlacement(nullptr);
}

void AnimatorBoneFollower::Place(const SlotPlacement& placed) {
    const Vector2 moved = placed.position - dataSeen_->Slots()[static_cast<size_t>(slot_)].position;
    gameObject().transform().localPosition = {rest_.x + moved.x, rest_.y + moved.y, rest_.z};
}

} // namespace nomlet
