#include "engine/AnimatorSkeleton.h"

#include <algorithm>
#include <bit>
#include <cassert>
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
        // An unturned bone (the common case) needs no sine: cos(+0) and sin(+0) are exactly 1 and +0.
        float cs = 1, sn = 0;
        if (std::bit_cast<uint32_t>(pose.rotation) != 0) {
            const float r = pose.rotation * 3.14159265358979f / 180.0f;
            cs = std::cos(r);
            sn = std::sin(r);
        }
        Affine m{cs * pose.scale.x, -sn * pose.scale.y, sn * pose.scale.x, cs * pose.scale.y, 0, 0};
        const Vector2 moved = m.Apply(pivot);
        m.tx = pivot.x + pose.offset.x - moved.x;
        m.ty = pivot.y + pose.offset.y - moved.y;
        return m;
    }
};

} // namespace

struct AnimatorSkeleton::PoseCache {
    // The track of each state that moves each slot: trackOf[(stateBase[layer] + state) * slots + slot],
    // null for none; rowOf[stateBase[layer] + state] is the state's row, null for a state that moves
    // nothing. Built once per controller (kept, so the comparison is sound).
    std::shared_ptr<const AnimatorController> mapped;
    std::vector<size_t> stateBase;
    std::vector<const AnimationTrack*> trackOf;
    std::vector<const AnimationTrack* const*> rowOf;

    // A clip playing now, in the order the motions add up (layer by layer, a fading-out clip
    // before the one it fades into).
    struct Clip {
        const AnimationTrack* const* tracks = nullptr; // the state's row of trackOf
        double moment = 0;
        float weight = 1;
    };
    bool valid = false;
    uint64_t stamp = 0; // the animator's playback stamp; 0: the set-up pose
    std::vector<Clip> clips;
    // Slot i is placed in this pose when placedIn[i] == generation; a new pose needs no clearing.
    uint32_t generation = 0;
    std::vector<uint32_t> placedIn;
    std::vector<Affine> world;
    std::vector<SlotPlacement> placements;
    // Each slot's line of parents, the outermost first and the slot last:
    // lines[lineStart[i]] .. lines[lineStart[i + 1] - 1]. Built with the data.
    std::vector<uint32_t> lineStart;
    std::vector<uint32_t> lines;

    void Map(const std::shared_ptr<const AnimatorController>& controller, const AnimatorSkeletonData& data) {
        mapped = controller;
        stateBase.clear();
        size_t states = 0;
        for (const AnimatorLayer& layer : controller->Layers()) {
            stateBase.push_back(states);
            states += layer.states.size();
        }
        const size_t slots = data.Slots().size();
        trackOf.assign(states * slots, nullptr);
        rowOf.assign(states, nullptr);
        for (size_t l = 0; l < controller->Layers().size(); ++l) {
            const auto& layerStates = controller->Layers()[l].states;
            for (size_t s = 0; s < layerStates.size(); ++s) {
                const size_t row = (stateBase[l] + s) * slots;
                // A clip's tracks name different bones, so no slot has two.
                bool moves = false;
                for (const AnimationTrack& track : layerStates[s].tracks) {
                    const int slot = data.FindSlot(track.bone);
                    if (slot < 0) continue;
                    trackOf[row + static_cast<size_t>(slot)] = &track;
                    moves = true;
                }
                if (moves) rowOf[stateBase[l] + s] = trackOf.data() + row;
            }
        }
    }

    void Lines(const AnimatorSkeletonData& data) {
        const auto& slots = data.Slots();
        lineStart.assign(1, 0);
        lines.clear();
        for (size_t i = 0; i < slots.size(); ++i) {
            const size_t from = lines.size();
            for (int j = static_cast<int>(i); j >= 0; j = slots[static_cast<size_t>(j)].parent) lines.push_back(static_cast<uint32_t>(j));
            std::reverse(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
            lineStart.push_back(static_cast<uint32_t>(lines.size()));
        }
    }

    // The motion of slot `slot` for the clips playing: each clip's change added in turn.
    BonePose Motion(size_t slot) const {
        BonePose pose;
        for (const Clip& clip : clips) {
            const AnimationTrack* track = clip.tracks[slot];
            if (!track) continue;
            pose = pose.Then(BonePose::Lerp(BonePose{}, track->Sample(clip.moment), clip.weight));
        }
        return pose;
    }

    // Places slot `slot` and the slots it moves with that are not placed yet, parents first.
    void Place(size_t slot, const AnimatorSkeletonData& data) {
        if (placedIn[slot] == generation) return;
        const AnimatorSlot* slots = data.Slots().data();
        const uint32_t* end = lines.data() + lineStart[slot + 1];
        for (const uint32_t* it = lines.data() + lineStart[slot]; it != end; ++it) {
            const size_t i = *it;
            if (placedIn[i] == generation) continue;
            const AnimatorSlot& s = slots[i];
            const BonePose pose = Motion(i);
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
            placedIn[i] = generation;
        }
    }
};

AnimatorSkeleton::AnimatorSkeleton() : pose_(std::make_unique<PoseCache>()) {}

AnimatorSkeleton::~AnimatorSkeleton() {
    // The followers waiting on the animator may be this skeleton's; the animator is not looked for
    // here (its object is going): one that was never found has none waiting.
    if (Animator* animator = animator_.Get()) animator->PlaceFollowers();
}

void AnimatorSkeleton::OnDestroy() {
    if (Animator* animator = animator_.Get()) animator->PlaceFollowers();
}

// Inline, as OwnAnimator: the followers ask every frame, mostly for a kept pose.
inline AnimatorSkeleton::PoseCache& AnimatorSkeleton::PoseFor(const Animator* animator) const {
    PoseCache& cache = *pose_;
    const bool playing = animator && animator->Controller();
    const uint64_t stamp = playing ? animator->PlaybackStamp() : 0;
    if (cache.valid && cache.stamp == stamp) return cache;
    NewPose(animator, stamp);
    return cache;
}

void AnimatorSkeleton::NewPose(const Animator* animator, uint64_t stamp, bool kept) const {
    PoseCache& cache = *pose_;
    cache.valid = true;
    cache.stamp = stamp;
    cache.clips.clear();
    const size_t slots = data_->Slots().size();
    if (stamp != 0) {
        const auto& controller = animator->Controller();
        if (cache.mapped != controller) cache.Map(controller, *data_);
        const size_t layers = animator->LayerCount();
        const AnimatorLayer* layerData = controller->Layers().data();
        for (size_t layer = 0; layer < layers; ++layer) {
            const Animator::LayerClock clock = kept ? animator->KeptClock(layer) : animator->Clock(layer);
            const AnimationTrack* const* const* rows = cache.rowOf.data() + cache.stateBase[layer];
            const AnimatorState* states = layerData[layer].states.data();
            // Past the fade (time >= kBlendSeconds gives time / kBlendSeconds >= 1 exactly) only
            // the current clip plays.
            const float weight = clock.previous >= 0 && !(clock.time >= kBlendSeconds)
                                     ? static_cast<float>(std::clamp(clock.time / kBlendSeconds, 0.0, 1.0))
                                     : 1.0f;
            if (weight < 1) {
                if (const AnimationTrack* const* row = rows[clock.previous]) {
                    const AnimatorState& state = states[clock.previous];
                    cache.clips.push_back({row, ClipMoment(clock.previousTime, state.length, state.loop), 1 - weight});
                }
            }
            if (const AnimationTrack* const* row = rows[clock.state]) { // null: moves nothing
                const AnimatorState& state = states[clock.state];
                cache.clips.push_back({row, ClipMoment(clock.time, state.length, state.loop), weight});
            }
        }
    }
    if (cache.placedIn.size() != slots || ++cache.generation == 0) {
        cache.placedIn.assign(slots, 0);
        cache.generation = 1;
        cache.world.resize(slots);
        cache.placements.resize(slots);
        cache.Lines(*data_);
    }
}

inline Animator* AnimatorSkeleton::OwnAnimator() const {
    // Components are only ever appended, so the first Animator stays the first while it lives
    // (and one was only ever found on an object).
    if (Animator* known = animator_.Get()) return known;
    if (!HasGameObject()) return nullptr;
    Animator* found = gameObject().GetComponent<Animator>();
    animator_ = Handle<Animator>(found);
    return found;
}

Animator* AnimatorSkeleton::PlayingAnimator() const { return OwnAnimator(); }

std::vector<SlotPlacement> AnimatorSkeleton::Pose() const { return Pose(OwnAnimator()); }

std::vector<SlotPlacement> AnimatorSkeleton::Pose(const Animator* animator) const {
    if (!data_) return {};
    PoseCache& cache = PoseFor(animator);
    for (size_t i = 0; i < data_->Slots().size(); ++i) cache.Place(i, *data_);
    return cache.placements;
}

std::optional<SlotPlacement> AnimatorSkeleton::SlotPose(int slot) const {
    if (!data_ || slot < 0 || static_cast<size_t>(slot) >= data_->Slots().size()) return std::nullopt;
    PoseCache& cache = PoseFor(OwnAnimator());
    const size_t index = static_cast<size_t>(slot);
    if (cache.placedIn[index] != cache.generation) cache.Place(index, *data_); // else asked before in this pose
    return cache.placements[index];
}

std::optional<SlotPlacement> AnimatorSkeleton::SlotPoseOf(int slot, uint64_t stamp) const {
    const Animator* animator = OwnAnimator();
    if (!animator || !animator->Controller() || stamp == 0 || stamp != animator->KeptStamp()) {
        assert(!animator || !animator->Controller() || stamp == animator->PlaybackStamp());
        return SlotPose(slot);
    }
    if (!data_ || slot < 0 || static_cast<size_t>(slot) >= data_->Slots().size()) return std::nullopt;
    PoseCache& cache = *pose_;
    if (!cache.valid || cache.stamp != stamp) NewPose(animator, stamp, true);
    cache.Place(static_cast<size_t>(slot), *data_);
    return cache.placements[static_cast<size_t>(slot)];
}

void AnimatorSkeleton::SetData(std::shared_ptr<const AnimatorSkeletonData> data) {
    if (Animator* animator = animator_.Get()) animator->PlaceFollowers();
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
