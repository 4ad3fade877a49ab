#include "engine/AnimatorSkeleton.h"

#include "engine/AnimatorAssets.h"
#include "engine/PrefabProperties.h"

namespace nomlet {

void AnimatorSkeleton::SetData(std::shared_ptr<const AnimatorSkeletonData> data) {
    data_ = std::move(data);
    dataPath_.clear();
    skin_.reset();
    shown_.clear();
    SetSlotsToSetupPose();
}

const AnimatorSkin* AnimatorSkeleton::FindSkin(std::string_view name) const {
    return data_ ? data_->FindSkin(name) : nullptr;
}

void AnimatorSkeleton::SetSkin(AnimatorSkin skin) { skin_ = std::move(skin); }

void AnimatorSkeleton::SetSlotsToSetupPose() {
    ++setupPoseCount_;
    shown_.clear();
    if (!data_) return;
    const AnimatorSkin* fallback = data_->DefaultSkin();
    for (const AnimatorSlot& slot : data_->Slots()) {
        const std::string* picture = skin_ ? skin_->Attachment(slot.name) : nullptr;
        if (!picture && fallback) picture = fallback->Attachment(slot.name);
        shown_.push_back(picture ? *picture : std::string());
    }
}

std::string_view AnimatorSkeleton::SlotAttachment(std::string_view slot) const {
    if (!data_) return {};
    const int index = data_->FindSlot(slot);
    if (index < 0 || static_cast<size_t>(index) >= shown_.size()) return {};
    return shown_[static_cast<size_t>(index)];
}

Status AnimatorSkeleton::Load(PropertyReader& in) {
    in.Read("sortingOrder", sortingOrder);
    std::string path;
    in.Read("skeleton", path);
    std::string skin;
    in.Read("skin", skin);
    if (path.empty()) return Status::Ok();
    auto data = AnimatorAssets::Skeleton(path);
    if (!data) {
        in.Fail("skeleton", data.message());
        return data.status();
    }
    SetData(*data);
    dataPath_ = path;
    if (!skin.empty()) {
        const AnimatorSkin* start = FindSkin(skin);
        if (!start) {
            in.Fail("skin", "the skeleton " + path + " has no skin " + skin);
            return MakeError("the skeleton " + path + " has no skin " + skin);
        }
        SetSkin(*start);
        SetSlotsToSetupPose();
    }
    return Status::Ok();
}

void AnimatorSkeleton::Save(PropertyWriter& out) const {
    out.Write("sortingOrder", sortingOrder);
    if (!dataPath_.empty()) out.Write("skeleton", dataPath_);
    // A composed skin is not in the data and cannot be named.
    if (skin_ && FindSkin(skin_->Name())) out.Write("skin", skin_->Name());
}

} // namespace nomlet
