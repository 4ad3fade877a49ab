#include "engine/AnimatorSkeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/AnimatorAssets.h"
#include "engine/GameObject.h"
#include "engine/PrefabProperties.h"

namespace nomlet {

namespace {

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

} // namespace

struct AnimatorSkeleton::PoseCache {
    // Which track of each state moves each slot: trackOf[(stateBase[layer] + state) * slots + slot],
    // -1 for none; built once per controller (kept, so the comparison is sound).
    std::shared_ptr<const AnimatorController> mapped;
    std::vector<size_t> stateBase;
    std::vector<int> trackOf;

    // A clip playing now, in the order the motions add up (layer by layer, a fading-out clip
    // before the one it fades into).
    struct Clip {
        const AnimatorState* state = nullptr;
        size_t row = 0; // the state's row of trackOf
        double moment = 0;
        float weight = 1;
    };
    bool valid = false;
    uint64_t stamp = 0; // the animator's playback stamp; 0: the set-up pose
    std::vector<Clip> clips;
    std::vector<unsigned char> placed;
    std::vector<Affine> world;
    std::vector<SlotPlacement> placements;
    std::vector<size_t> chain; // scratch: a slot and the unplaced slots above it

    void Map(const std::shared_ptr<const AnimatorController>& controller, const AnimatorSkeletonData& data) {
        mapped = controller;
        stateBase.clear();
        size_t states = 0;
        for (const AnimatorLayer& layer : controller->Layers()) {
            stateBase.push_back(states);
            states += layer.states.size();
        }
        const size_t slots = data.Slots().size();
        trackOf.assign(states * slots, -1);
        for (size_t l = 0; l < controller->Layers().size(); ++l) {
            const auto& layerStates = controller->Layers()[l].states;
            for (size_t s = 0; s < layerStates.size(); ++s) {
                const auto& tracks = layerStates[s].tracks;
                // A clip's tracks name different bones, so no slot has two.
                for (size_t t = 0; t < tracks.size(); ++t) {
                    const int slot = data.FindSlot(tracks[t].bone);
                    if (slot >= 0) trackOf[(stateBase[l] + s) * slots + static_cast<size_t>(slot)] = static_cast<int>(t);
                }
            }
        }
    }

    // The motion of slot `slot` for the clips playing: each clip's change added in turn.
    BonePose Motion(size_t slot, size_t slots) const {
        BonePose pose;
        for (const Clip& clip : clips) {
            const int track = trackOf[clip.row * slots + slot];
            if (track < 0) continue;
            pose = pose.Then(BonePose::Lerp(BonePose{}, clip.state->tracks[static_cast<size_t>(track)].Sample(clip.moment), clip.weight));
        }
        return pose;
    }

    // Places slot `slot` and the slots it moves with that are not placed yet, parents first.
    void Place(size_t slot, const AnimatorSkeletonData& data) {
        const auto& slots = data.Slots();
        chain.clear();
        for (int i = static_cast<int>(slot); i >= 0 && !placed[static_cast<size_t>(i)]; i = slots[static_cast<size_t>(i)].parent) {
            chain.push_back(static_cast<size_t>(i));
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const size_t i = *it;
            const AnimatorSlot& s = slots[i];
            const BonePose pose = Motion(i, slots.size());
            const Affine local = Affine::About(s.pivot, pose);
            SlotPlacement& out = placements[i];
            out.rotation = pose.rotation;
            out.scale = pose.scale;
            if (s.parent >= 0) {
                const size_t parent = static_cast<size_t>(s.parent);
                world[i] = world[parent].Then(local);
                out.rotation += placements[parent].rotation;
                out.scale = {out.scale.x * placements[parent].scale.x, out.scale.y * placements[parent].scale.y};
            } else {
                world[i] = local;
            }
            out.position = world[i].Apply(s.position);
            placed[i] = 1;
        }
    }
};

AnimatorSkeleton::AnimatorSkeleton() : pose_(std::make_unique<PoseCache>()) {}

AnimatorSkeleton::~AnimatorSkeleton() = default;

AnimatorSkeleton::PoseCache& AnimatorSkeleton::PoseFor(const Animator* animator) const {
    PoseCache& cache = *pose_;
    const bool playing = animator && animator->Controller();
    const uint64_t stamp = playing ? animator->PlaybackStamp() : 0;
    if (cache.valid && cache.stamp == stamp) return cache;
    cache.valid = true;
    cache.stamp = stamp;
    cache.clips.clear();
    if (playing) {
        const auto& controller = animator->Controller();
        if (cache.mapped != controller) cache.Map(controller, *data_);
        for (size_t layer = 0; layer < animator->LayerCount(); ++layer) {
            const Animator::LayerPlayback playback = animator->Playback(static_cast<int>(layer));
            if (!playback.state) continue;
            const auto& states = controller->Layers()[layer].states;
            auto clip = [&](const AnimatorState& state, double time, float weight) {
                if (state.tracks.empty()) return; // moves nothing
                const size_t row = cache.stateBase[layer] + static_cast<size_t>(&state - states.data());
                cache.clips.push_back({&state, row, ClipMoment(time, state.length, state.loop), weight});
            };
            const float weight =
                playback.previous ? static_cast<float>(std::clamp(playback.time / kBlendSeconds, 0.0, 1.0)) : 1.0f;
            if (weight < 1) clip(*playback.previous, playback.previousTime, 1 - weight);
            clip(*playback.state, playback.time, weight);
        }
    }
    const size_t count = data_->Slots().size();
    cache.placed.assign(count, 0);
    cache.world.resize(count);
    cache.placements.resize(count);
    return cache;
}

std::vector<SlotPlacement> AnimatorSkeleton::Pose() const {
    return Pose(HasGameObject() ? gameObject().GetComponent<Animator>() : nullptr);
}

std::vector<SlotPlacement> AnimatorSkeleton::Pose(const Animator* animator) const {
    if (!data_) return {};
    PoseCache& cache = PoseFor(animator);
    for (size_t i = 0; i < data_->Slots().size(); ++i) cache.Place(i, *data_);
    return cache.placements;
}

std::optional<SlotPlacement> AnimatorSkeleton::SlotPose(int slot) const {
    if (!data_ || slot < 0 || static_cast<size_t>(slot) >= data_->Slots().size()) return std::nullopt;
    PoseCache& cache = PoseFor(HasGameObject() ? gameObject().GetComponent<Animator>() : nullptr);
    cache.Place(static_cast<size_t>(slot), *data_);
    return cache.placements[static_cast<size_t>(slot)];
}

void AnimatorSkeleton::SetData(std::shared_ptr<const AnimatorSkeletonData> data) {
    data_ = std::move(data);
    *pose_ = PoseCache{};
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
