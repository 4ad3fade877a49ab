#include "engine/AnimatorBoneFollower.h"

#include "engine/AnimatorSkeleton.h"
#include "engine/GameObject.h"

namespace nomlet {

void AnimatorBoneFollower::Start() { rest_ = gameObject().transform().localPosition; }

void AnimatorBoneFollower::LateUpdate() {
    const GameObject* parent = gameObject().parent();
    const auto* skeleton = parent ? parent->GetComponent<AnimatorSkeleton>() : nullptr;
    if (!skeleton || !skeleton->Data()) return;
    const int slot = skeleton->Data()->FindSlot(bone);
    if (slot < 0) return;
    const std::optional<SlotPlacement> placed = skeleton->SlotPose(slot);
    if (!placed) return;
    const Vector2 moved = placed->position - skeleton->Data()->Slots()[static_cast<size_t>(slot)].position;
    gameObject().transform().localPosition = {rest_.x + moved.x, rest_.y + moved.y, rest_.z};
}

} // namespace nomlet
