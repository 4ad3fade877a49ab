// The bone follower's object as everyone reads it: randomised frames of two animated characters
// (taps, jumps, speed changes, new state machines and skeleton data, followers enabled, disabled,
// hidden, moved to the other character, renamed and destroyed), with reads of the followers'
// objects from Update, from animation event handlers (which may jump to another state), from a late
// update, through a child's parent line and after the frame. Every read must be bit for bit what a
// follower placing its object at once, at the same place in the frame walk, has written by then.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AnimatorBoneFollower.h"
#include "engine/AnimatorSkeleton.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

namespace nomlet {
namespace {

constexpr const char* kSkeleton = R"({
  "slots": [ { "name": "body", "position": [0, 0], "pivot": [0, -1] },
             { "name": "arm", "position": [1, 0.5], "parent": "body", "pivot": [0.8, 0.5] },
             { "name": "hand", "position": [1.6, 0.4], "parent": "arm" },
             { "name": "head", "position": [0, 1.2], "parent": "body" } ] })";
// The same bones in another order and place, without a head.
constexpr const char* kOtherSkeleton = R"({
  "slots": [ { "name": "body", "position": [0.1, 0] },
             { "name": "hand", "position": [1.2, 0.1], "parent": "body" },
             { "name": "arm", "position": [0.7, 0.2], "parent": "body" } ] })";
constexpr const char* kController = R"({
  "parameters": [ { "name": "act", "type": "trigger" } ],
  "layers": [
    { "name": "body", "states": [
        { "name": "idle", "length": 1, "loop": true, "events": [ { "name": "breathe", "time": 0.3 } ],
          "tracks": { "body": [ { "time": 0, "rotate": 0 }, { "time": 0.5, "rotate": 7 }, { "time": 1, "rotate": 0 } ] },
          "transitions": [ { "to": "reach", "conditions": [ { "parameter": "act", "mode": "if" } ] } ] },
        { "name": "reach", "length": 0.7, "events": [ { "name": "grab", "time": 0.2 }, { "name": "bite", "time": 0.5 } ],
          "tracks": { "arm": [ { "time": 0, "rotate": 0 }, { "time": 0.35, "rotate": -40, "scale": [1.2, 1] },
                               { "time": 0.7, "rotate": 0 } ],
                      "hand": [ { "time": 0, "offset": [0, 0] }, { "time": 0.35, "offset": [-0.5, 0.9] },
                                { "time": 0.7, "offset": [0, 0], "curve": "linear" } ] },
          "transitions": [ { "to": "idle", "exitTime": 1 } ] } ] },
    { "name": "head", "states": [
        { "name": "nod", "length": 1.3, "loop": true, "events": [ { "name": "blink", "time": 0.6 } ],
          "tracks": { "head": [ { "time": 0, "offset": [0, 0], "curve": "linear" }, { "time": 0.65, "offset": [0.3, -0.1] },
                                { "time": 1.3, "offset": [0, 0] } ],
                      "body": [ { "time": 0, "offset": [0, 0] }, { "time": 1.3, "offset": [0.05, 0] } ] } } ] } ] })";
// One layer that waves the hand.
constexpr const char* kOtherController = R"({
  "layers": [ { "name": "wave", "states": [
      { "name": "wave", "length": 0.9, "loop": true, "events": [ { "name": "flap", "time": 0.45 } ],
        "tracks": { "hand": [ { "time": 0, "offset": [0, 0] }, { "time": 0.45, "offset": [0.2, 0.6] }, { "time": 0.9, "offset": [0, 0] } ] } } ] } ] })";

// The follower's rule, applied at once in its late update: where the object started plus how far
// the bone has moved from its set-up place.
class EagerFollower : public Component {
public:
    std::string bone;

protected:
    void Start() override { rest_ = gameObject().transform().localPosition; }
    void LateUpdate() override {
        GameObject* parent = gameObject().parent();
        AnimatorSkeleton* skeleton = parent ? parent->GetComponent<AnimatorSkeleton>() : nullptr;
        if (!skeleton || !skeleton->Data()) return;
        const int slot = skeleton->Data()->FindSlot(bone);
        const auto placed = slot >= 0 ? skeleton->SlotPose(slot) : std::nullopt;
        if (!placed) return;
        const Vector2 moved = placed->position - skeleton->Data()->Slots()[static_cast<size_t>(slot)].position;
        gameObject().transform().localPosition = {rest_.x + moved.x, rest_.y + moved.y, rest_.z};
    }

private:
    Vector3 rest_;
};

// Runs a component's hooks through a function, so the scenario can act from any place in the walk.
class Hook : public Component {
public:
    std::function<void()> update, lateUpdate;

protected:
    void Update() override {
        if (update) update();
    }
    void LateUpdate() override {
        if (lateUpdate) lateUpdate();
    }
};

class Scenario {
public:
    explicit Scenario(uint64_t seed) : rng_(seed) {
        auto data = AnimatorSkeletonData::Parse(kSkeleton, "skeleton.json");
        auto otherData = AnimatorSkeletonData::Parse(kOtherSkeleton, "other.json");
        auto controller = AnimatorController::Parse(kController, "controller.json");
        auto otherController = AnimatorController::Parse(kOtherController, "other-controller.json");
        EXPECT_TRUE(data.ok() && otherData.ok() && controller.ok() && otherController.ok());
        data_[0] = *data;
        data_[1] = *otherData;
        controllers_[0] = *controller;
        controllers_[1] = *otherController;

        // The first character's animator comes before its followers in the walk; the second's
        // first followers come before its animator. A plain object holds followers put aside.
        Hook* driver = GameObject::Create("Driver")->AddComponent<Hook>();
        driver->update = [this] { Act(); };
        shelf_ = GameObject::Create("Shelf");
        NewActor(0, false);
        NewActor(1, true);
        Hook* late = GameObject::Create("LateReader")->AddComponent<Hook>();
        late->lateUpdate = [this] { ActLate(); };
    }

    void Run(int frames) {
        static const double kSteps[] = {0, 1.0 / 60, 1.0 / 60, 1.0 / 30, 0.05, 0.12, 0.35, 1.1};
        for (int frame = 0; frame < frames && mismatches_ == 0; ++frame) {
            engine_.Step(kSteps[rng_.Range(0, static_cast<int>(std::size(kSteps)))]);
            ReadSome(0.25, "after the frame");
            if (rng_.Next01() < 0.1) {
                for (const SlotPlacement& slot : skeletons_[rng_.Range(0, 2)]->Pose()) Mix(&slot, sizeof slot);
            }
        }
        EXPECT_EQ(mismatches_, 0) << firstMismatch_;
        EXPECT_GT(reads_, frames);
        EXPECT_GT(events_, frames / 4); // event handlers read too
    }

    uint64_t Hash() const { return hash_; }

private:
    struct Pair {
        Handle<GameObject> lazy, eager; // a child of each hangs below it
        AnimatorBoneFollower* follower;
        EagerFollower* reference;
    };

    void NewActor(int actor, bool followersFirst) {
        actors_[actor] = GameObject::Create(actor ? "B" : "A");
        if (!followersFirst) AddAnimation(actor);
        for (int i = 0; i < 3; ++i) AddPair(actor);
        if (followersFirst) AddAnimation(actor);
    }

    void AddAnimation(int actor) {
        animators_[actor] = actors_[actor]->AddComponent<Animator>(controllers_[0]);
        skeletons_[actor] = actors_[actor]->AddComponent<AnimatorSkeleton>();
        skeletons_[actor]->SetData(data_[0]);
        animators_[actor]->SetEventListener([this, actor](const std::string& name) { OnEvent(actor, name); });
    }

    void AddPair(int actor) {
        static const char* const kBones[] = {"hand", "hand", "arm", "head", "body", "tail"};
        const char* bone = kBones[rng_.Range(0, static_cast<int>(std::size(kBones)))];
        const Vector3 start{rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f), rng_.Range(0.0f, 1.0f)};
        Pair pair{};
        for (int twin = 0; twin < 2; ++twin) {
            GameObject* object = GameObject::Create(twin ? "Eager" : "Lazy", actors_[actor]);
            object->transform().localPosition = start;
            GameObject::Create("Child", object)->transform().localPosition = {0.5f, 0, 0};
            if (twin) {
                pair.eager = object;
                pair.reference = object->AddComponent<EagerFollower>();
                pair.reference->bone = bone;
            } else {
                pair.lazy = object;
                pair.follower = object->AddComponent<AnimatorBoneFollower>();
                pair.follower->bone = bone;
            }
        }
        pairs_.push_back(pair);
    }

    Pair& AnyPair() { return pairs_[static_cast<size_t>(rng_.Range(0, static_cast<int>(pairs_.size())))]; }

    void Act() {
        const int actor = rng_.Range(0, 2);
        Animator& animator = *animators_[actor];
        const double roll = rng_.Next01();
        if (roll < 0.25) {
            if (animator.HasParameter("act")) animator.SetTrigger("act");
        } else if (roll < 0.30) {
            animator.Play(rng_.Next01() < 0.5 ? "idle" : "reach", -1, rng_.Range(0.0f, 1.2f));
        } else if (roll < 0.33) {
            animator.SetSpeed(rng_.Next01() < 0.3 ? 0.0f : rng_.Range(0.5f, 2.0f));
        } else if (roll < 0.34) {
            animator.SetController(controllers_[rng_.Range(0, 2)]);
        } else if (roll < 0.35) {
            skeletons_[actor]->SetData(data_[rng_.Range(0, 2)]);
        } else if (roll < 0.39) {
            Pair& pair = AnyPair();
            const bool enabled = !pair.follower->enabled();
            pair.follower->SetEnabled(enabled);
            pair.reference->SetEnabled(enabled);
        } else if (roll < 0.42) {
            Pair& pair = AnyPair();
            const bool active = !pair.lazy->activeSelf();
            pair.lazy->SetActive(active);
            pair.eager->SetActive(active);
        } else if (roll < 0.45) {
            Pair& pair = AnyPair();
            Move(pair, pair.lazy->parent() == actors_[0] ? actors_[1] : actors_[0]);
        } else if (roll < 0.47) {
            Pair& pair = AnyPair();
            pair.follower->bone = pair.reference->bone = rng_.Next01() < 0.5 ? "arm" : "hand";
        } else if (roll < 0.50) {
            DestroyPair();
        }
        ReadSome(0.3, "an update");
    }

    // After some followers placed this frame: followers put aside or destroyed, and a whole
    // character destroyed (its animator goes at the end of the frame) and made anew.
    void ActLate() {
        const double roll = rng_.Next01();
        if (roll < 0.03) {
            Move(AnyPair(), shelf_);
        } else if (roll < 0.04) {
            DestroyPair();
        } else if (roll < 0.045) {
            const int actor = rng_.Range(0, 2);
            GameObject::Destroy(actors_[actor]);
            std::erase_if(pairs_, [&](const Pair& pair) { return pair.lazy->parent() == actors_[actor]; });
            NewActor(actor, rng_.Next01() < 0.5);
        }
        ReadSome(0.3, "a late update");
    }

    void Move(Pair& pair, GameObject* to) {
        pair.lazy->SetParent(to);
        pair.eager->SetParent(to);
    }

    void DestroyPair() {
        const size_t index = static_cast<size_t>(rng_.Range(0, static_cast<int>(pairs_.size())));
        Check(pairs_[index], "a destroyed object");
        GameObject::Destroy(pairs_[index].lazy.Get());
        GameObject::Destroy(pairs_[index].eager.Get());
        pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(index));
        AddPair(rng_.Range(0, 2));
    }

    void OnEvent(int actor, const std::string& name) {
        ++events_;
        Mix(name.data(), name.size());
        const double time = engine_.Frame().Time();
        Mix(&time, sizeof time);
        ReadSome(0.5, name.c_str());
        // A handler may jump to another state; the walk goes on from there.
        if (rng_.Next01() < 0.1) animators_[actor]->Play("idle", 0, rng_.Range(0.0f, 1.0f));
    }

    void ReadSome(double chance, const char* where) {
        for (const Pair& pair : pairs_) {
            if (rng_.Next01() < chance) Check(pair, where);
        }
    }

    // One read of both twins, directly, through the const object or up from the child.
    void Check(const Pair& pair, const char* where) {
        const int how = rng_.Range(0, 3);
        auto read = [how](const GameObject& object) {
            if (how == 0) return const_cast<GameObject&>(object).transform().localPosition;
            if (how == 1) return object.transform().localPosition;
            const GameObject* up = object.Child(0)->parent();
            return up->transform().localPosition;
        };
        const Vector3 lazy = read(*pair.lazy.Get());
        const Vector3 eager = read(*pair.eager.Get());
        ++reads_;
        Mix(&lazy, sizeof lazy);
        if (std::memcmp(&lazy, &eager, sizeof lazy) != 0 && mismatches_++ == 0) {
            firstMismatch_ = std::string("read in ") + where + " at " + std::to_string(engine_.Frame().Time()) + ": " +
                             std::to_string(lazy.x) + "," + std::to_string(lazy.y) + " against " +
                             std::to_string(eager.x) + "," + std::to_string(eager.y);
        }
    }

    void Mix(const void* bytes, size_t size) { // FNV-1a
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
    }

    Engine engine_;
    Random rng_;
    std::shared_ptr<const AnimatorSkeletonData> data_[2];
    std::shared_ptr<const AnimatorController> controllers_[2];
    GameObject* actors_[2] = {};
    GameObject* shelf_ = nullptr;
    Animator* animators_[2] = {};
    AnimatorSkeleton* skeletons_[2] = {};
    std::vector<Pair> pairs_;
    int reads_ = 0;
    int events_ = 0;
    int mismatches_ = 0;
    std::string firstMismatch_;
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

TEST(AnimatorBoneFollowerTest, EveryReadOfAFollowedObjectIsWhatAFollowerPlacingAtOnceWrote) {
    for (const uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Scenario scenario(seed);
        scenario.Run(1500);
    }
}

// Positions read, whole poses and event moments of a fixed run, hashed: the pose and the follower
// give exactly the figures they gave when this hash was taken.
TEST(AnimatorBoneFollowerTest, AFixedRunReadsTheSamePositionsPosesAndEventMoments) {
    Scenario scenario(20261225);
    scenario.Run(800);
    EXPECT_EQ(scenario.Hash(), 0xf256ef6968fed2efull);
}

} // namespace
} // namespace nomlet
