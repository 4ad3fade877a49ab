#pragma once
// Plays an AnimatorController on a GameObject: keeps the parameter values, the current state and
// clip time of every layer, takes transitions and raises the clips' named events.
//
// Timing: the animator advances in LateUpdate by the frame's game time, so parameters set during
// Update or by tasks of the frame apply in the same frame. Within a frame every layer walks its
// time moment by moment: each event whose moment is crossed is raised, in clip order, in the frame
// it is crossed, and a transition taken part-way through the frame hands the rest of the frame's
// time to the next state. A long frame therefore never skips an event: crossing two events raises
// both, and a frame longer than a looped clip raises the clip's events once per pass. An event at
// moment 0 is raised when its state is entered.
//
// Events go to the listener set with SetEventListener, then to every component of the same object
// that implements IAnimationEventReceiver. A handler may set parameters or Play another state;
// the walk goes on from there with what is left of the frame.
//
// Triggers stay set until a transition uses them (or ResetTrigger). Names of parameters and states
// are the animation's literals; an unknown name is reported to the log and ignored, so that a
// mismatch between code and animation data shows without stopping the game.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimatorController.h"
#include "engine/Component.h"

namespace nomlet {

class AnimatorBoneFollower;
class PropertyReader;
class PropertyWriter;

// A component that hears the animation events of the Animator on its object.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

class Animator : public Component {
public:
    using EventListener = std::function<void(const std::string& name)>;

    explicit Animator(std::shared_ptr<const AnimatorController> controller = nullptr);
    ~Animator() override;

    // Replaces the state machine; every layer restarts in its default state and every parameter
    // takes its default. Not allowed from inside an event handler of this animator.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    void SetBool(std::string_view name, bool value);
    void SetInt(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const; // bools and triggers (true while a trigger is set)
    int GetInt(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // A parameter found once by name, for callers that set it every frame: setting through it
    // skips the search by name. It belongs to the animator and controller it was found with;
    // SetController makes it stale (IsCurrent false), and a stale one is reported and ignored.
    // An unknown name or a parameter of another type is reported once, when it is looked up, and
    // gives an id that sets nothing.
    struct ParameterId {
        int index = -1; // -1: sets nothing
        AnimatorParameterType type = AnimatorParameterType::Bool;
        uint64_t controller = 0; // the controllerStamp_ it was found under; 0 for none
    };
    ParameterId FindParameter(std::string_view name, AnimatorParameterType type) const;
    bool IsCurrent(ParameterId id) const { return id.controller != 0 && id.controller == controllerStamp_; }
    void SetInt(ParameterId id, int value) {
        if (Fits(id, AnimatorParameterType::Int)) Store(id.index, value);
        else Reject(id, AnimatorParameterType::Int, "SetInt");
    }
    void SetFloat(ParameterId id, float value) {
        if (Fits(id, AnimatorParameterType::Float)) Store(id.index, value);
        else Reject(id, AnimatorParameterType::Float, "SetFloat");
    }

    // Jumps to `state` at `normalizedTime` (clip lengths); layer -1 means the first layer that has
    // the state. Events from that moment on are raised as the clip plays.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);

    size_t LayerCount() const { return layers_.size(); }
    // The current state of a layer; empty for a layer that does not exist.
    std::string_view CurrentStateName(int layer) const;
    bool IsInState(int layer, std::string_view state) const { return CurrentStateName(layer) == state; }
    // Seconds of clip time since the state was entered (past the clip's length for a looped or
    // finished clip), and the same in clip lengths.
    double CurrentStateTime(int layer) const;
    double NormalizedTime(int layer) const;

    // What a layer plays, for drawing its motion: the current state and its clip seconds, and the
    // state it left last with the clip seconds it had reached then (none before the first change).
    struct LayerPlayback {
        const AnimatorState* state = nullptr;
        double time = 0;
        const AnimatorState* previous = nullptr;
        double previousTime = 0;
    };
    LayerPlayback Playback(int layer) const {
        if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
        const LayerRun& run = layers_[static_cast<size_t>(layer)];
        const AnimatorState* states = controller_->Layers()[static_cast<size_t>(layer)].states.data();
        if (run.previousState < 0) return {states + run.state, run.time, nullptr, 0};
        return {states + run.state, run.time, states + run.previousState, run.previousTime};
    }
    // The same as indexes into the layer's states (previous -1 before the first change), for
    // callers that ask every frame; `layer` must be below LayerCount().
    struct LayerClock {
        int state = 0;
        int previous = -1;
        double time = 0;
        double previousTime = 0;
    };
    LayerClock Clock(size_t layer) const {
        const LayerRun& run = layers_[layer];
        return {run.state, run.previousState, run.time, run.previousTime};
    }
    // Changes with every change to what any layer plays (its state or clip time), and is never
    // the same for two animators: a pose worked out for one stamp stays right while it holds.
    // Never 0.
    uint64_t PlaybackStamp() const { return stamp_; }

    // Bone followers leave their placement to the first read of their object, from the pose of
    // their late update (AnimatorBoneFollower). While one waits, the playback it needs is kept
    // when the clocks move on (Advance, Play): the stamp it had (0 for none kept) and each layer's
    // clock then.
    uint64_t KeptStamp() const { return keptStamp_; }
    LayerClock KeptClock(size_t layer) const { return kept_[layer]; }
    // Places every waiting follower now, before what their pose depends on changes (a new
    // controller, the skeleton's data, the animator or skeleton going).
    void PlaceFollowers();

    void SetEventListener(EventListener listener) { listener_ = std::move(listener); }

    // Playback speed of the whole animator (1 is normal, 0 holds everything).
    void SetSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }
    float Speed() const { return speed_; }

    // Advances every layer by `seconds` of game time, raising events and taking transitions.
    // LateUpdate calls it once per frame; tests and tools may call it directly.
    void Advance(double seconds);

    // More steps than this in one layer and one frame means the data loops without end (states of
    // no length that exit into each other); the rest of that frame is dropped with a warning.
    static constexpr int kMaxStepsPerFrame = 100000;

    // Prefab properties: "controller", the asset path of the state machine ("Animation/Actor"),
    // read through AnimatorAssets.
    Status Load(PropertyReader& in);
    void Save(PropertyWriter& out) const;
    const std::string& ControllerPath() const { return controllerPath_; }

protected:
    void Awake() override { attached_ = true; }
    void LateUpdate() override;
    void OnDestroy() override { PlaceFollowers(); }

private:
    struct LayerRun {
        int state = 0;
        double time = 0;       // clip seconds since the state was entered
        long long cycle = 0;   // pass of a looped clip that nextEvent belongs to
        size_t nextEvent = 0;  // first event of that pass not yet raised
        int previousState = -1; // the state left last, -1 before any change
        double previousTime = 0;
        // What the transitions of `settledState` gave, with the parameters as they were then
        // except those in `changed` (ParameterBit): none firing at once, and the exit `exit`
        // (null for none) at clip time `exitAt`. -1 before any and after each Seek.
        int settledState = -1;
        const AnimatorState* settled = nullptr; // the data of settledState
        uint64_t settledReads = 0;              // the parameters its transitions read
        uint64_t changed = 0;
        const AnimatorTransition* exit = nullptr;
        double exitAt = 0;
    };

    int Param(std::string_view name, AnimatorParameterType expected, const char* operation) const;
    bool Holds(const AnimatorTransition& transition) const;
    void Enter(size_t layer, const AnimatorTransition& transition);
    void Seek(size_t layer, int state, double time);
    void AdvanceLayer(size_t layer, double seconds);
    void Raise(const std::string& name);
    std::string OwnerName() const;
    void Touch(); // a new playback stamp
    void Store(int parameter, double value); // marks the parameter changed in every layer when it is
    // Current, naming a parameter, and of the type the operation sets.
    bool Fits(ParameterId id, AnimatorParameterType type) const { return IsCurrent(id) && id.index >= 0 && id.type == type; }
    void Reject(ParameterId id, AnimatorParameterType type, const char* operation) const; // reports why it does not fit
    // Before the clocks move: followers waiting on what was kept before are placed, and what
    // plays now is kept for the rest.
    void KeepForFollowers();


    std::shared_ptr<const AnimatorController> controller_;
    std::string controllerPath_; // where controller_ came from, when it came from an asset
    std::vector<double> values_; // one per parameter; bools and triggers are 0 or 1
    std::vector<std::vector<uint64_t>> reads_; // per layer and state: the parameters its transitions read
    std::vector<LayerRun> layers_;
    EventListener listener_;
    float speed_ = 1;
    bool advancing_ = false;
    bool attached_ = false; // added to a GameObject
    uint64_t stamp_ = 0;
    uint64_t controllerStamp_ = 0; // the playback stamp SetController took: never the same twice
    friend class AnimatorBoneFollower;
    std::vector<AnimatorBoneFollower*> followers_; // waiting for a read, each on stamp_ or keptStamp_
    uint64_t keptStamp_ = 0;
    std::vector<LayerClock> kept_;
};

} // namespace nomlet
