#include "engine/AnimatorSkeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/AnimatorAssets.h"
#include "engine/GameObject.h"
#include "engine/PrefabProperties.h"

namespace nomlet {

namespace {

// The change a clip makes to each slot at `moment`, added into `poses`.
// `wanted`, when given, limits the work to the slots it marks (the others keep their set-up pose).
void AddClip(const AnimatorState& clip, double time, float weight, const AnimatorSkeletonData& data, std::vector<BonePose>& poses,
             const std::vector<bool>* wanted) {
    const double moment = ClipMoment(time, clip.length, clip.loop);
    for (const AnimationTrack& track : clip.tracks) {
        const int slot = data.FindSlot(track.bone);
        if (slot < 0 || (wanted && !(*wanted)[static_cast<size_t>(slot)])) continue;
        const BonePose pose = BonePose::Lerp(BonePose{}, track.Sample(moment), weight);
        poses[static_cast<size_t>(slot)] = poses[static_cast<size_t>(slot)].Then(pose);
    }
}

// A 2D affine transform: x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    Affine Then(const Affine& inner) const { // this ∘ inner
        return {a * inner.a + b * inner.c, a * inner.b + b * inner.d, c * inner.a + d * inner.c, c * inner.b + d * inner.d,
                a * inner.tx + b * inner.ty + tx, c * inner.tx + d * inner.ty + ty};
    }
    // Turns by `degrees` and scales about `pivot`, then moves by `offset`.
    static Affine About(Vector2 pivot, const BonePose& pose) {
        const float r = pose.rotation * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        Affine m{cs * pose.scale.x, -sn * pose.scale.y, sn * pose.scale.x, cs * pose.scale.y, 0, 0};
        const Vector2 moved = m.Apply(pivot);
        m.tx = pivot.x + pose.offset.x - moved.x;
        m.ty = pivot.y + pose.offset.y - moved.y;
        return m;
    }
};

// The motion of every slot (or of the slots `wanted` marks) for the clips `animator` plays now,
// into `poses` (one per slot).
void SampleClips(const Animator* animator, const AnimatorSkeletonData& data, const std::vector<bool>* wanted, std::vector<BonePose>& poses) {
    poses.assign(data.Slots().size(), BonePose{});
    if (animator && animator->Controller()) {
        for (size_t layer = 0; layer < animator->LayerCount(); ++layer) {
            const Animator::LayerPlayback playback = animator->Playback(static_cast<int>(layer));
            if (!playback.state) continue;
            const float weight =
                playback.previous ? static_cast<float>(std::clamp(playback.time / AnimatorSkeleton::kBlendSeconds, 0.0, 1.0)) : 1.0f;
            if (weight < 1) AddClip(*playback.previous, playback.previousTime, 1 - weight, data, poses, wanted);
            AddClip(*playback.state, playback.time, weight, data, poses, wanted);
        }
    }
}

// Places slot `i` through its parent, which is placed already (parents come first).
void PlaceSlot(size_t i, const AnimatorSkeletonData& data, const std::vector<BonePose>& poses, std::vector<Affine>& world,
               std::vector<SlotPlacement>& placements) {
    const AnimatorSlot& slot = data.Slots()[i];
    const Affine local = Affine::About(slot.pivot, poses[i]);
    SlotPlacement& out = placements[i];
    out.rotation = poses[i].rotation;
    out.scale = poses[i].scale;
    if (slot.parent >= 0) {
        const size_t parent = static_cast<size_t>(slot.parent);
        world[i] = world[parent].Then(local);
        out.rotation += placements[parent].rotation;
        out.scale = {out.scale.x * placements[parent].scale.x, out.scale.y * placements[parent].scale.y};
    } else {
        world[i] = local;
    }
    out.position = world[i].Apply(slot.position);
}

} // namespace

std::vector<SlotPlacement> AnimatorSkeleton::Pose() const {
    return Pose(HasGameObject() ? gameObject().GetComponent<Animator>() : nullptr);
}

std::vector<SlotPlacement> AnimatorSkeleton::Pose(const Animator* animator) const {
    std::vector<SlotPlacement> placements;
    if (!data_) return placements;
    const size_t count = data_->Slots().size();
    std::vector<BonePose> poses;
    SampleClips(animator, *data_, nullptr, poses);
    std::vector<Affine> world(count);
    placements.resize(count);
    for (size_t i = 0; i < count; ++i) PlaceSlot(i, *data_, poses, world, placements);
    return placements;
}

std::optional<SlotPlacement> AnimatorSkeleton::SlotPose(int slot) const {
    if (!data_ || slot < 0 || static_cast<size_t>(slot) >= data_->Slots().size()) return std::nullopt;
    const auto& slots = data_->Slots();
    // Only the slot and the slots it moves with: the same arithmetic as the whole pose, for less.
    // Followers ask every frame, so the scratch space is kept between calls.
    thread_local std::vector<bool> chain;
    thread_local std::vector<BonePose> poses;
    thread_local std::vector<Affine> world;
    thread_local std::vector<SlotPlacement> placements;
    chain.assign(slots.size(), false);
    for (int i = slot; i >= 0; i = slots[static_cast<size_t>(i)].parent) chain[static_cast<size_t>(i)] = true;
    SampleClips(HasGameObject() ? gameObject().GetComponent<Animator>() : nullptr, *data_, &chain, poses);
    world.assign(slots.size(), Affine{});
    placements.assign(slots.size(), SlotPlacement{});
    for (size_t i = 0; i <= static_cast<size_t>(slot); ++i) {
        if (chain[i]) PlaceSlot(i, *data_, poses, world, placements);
    }
    return placements[static_cast<size_t>(slot)];
}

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
