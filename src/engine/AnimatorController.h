#pragma once
// The data of an animation state machine, read from a JSON file under data/Animation/: named
// parameters (bool, int, float, trigger), layers of states, each state a clip with a length, a
// loop flag, a speed and named events at moments of the clip, and transitions guarded by
// conditions on the parameters and, optionally, an exit time. Read-only once loaded and shared by
// every Animator that plays it (hold it by shared_ptr).
//
// File form (every name is the animation's own literal):
//   { "parameters": [ { "name": "hand", "type": "int", "default": 0 }, { "name": "eat", "type": "trigger" } ],
//     "layers": [ { "name": "shenti", "defaultState": "shenti_daiji",
//                   "anyState": [ <transition> ],
//                   "states": [ { "name": "shenti_chi", "length": 0.6, "loop": false, "speed": 1,
//                                 "events": [ { "name": "eat", "time": 0.3 } ],
//                                 "tracks": { <bone>: [ <key> ] },
//                                 "transitions": [ <transition> ] } ] } ] }
//   <transition> = { "to": "shenti_daiji", "exitTime": 1.0, "conditions": [ <condition> ],
//                    "canTransitionToSelf": false }
//   <condition>  = { "parameter": "hand", "mode": "equals", "value": 1 }
//   modes: "if" (bool true, trigger set), "ifNot" (bool false), "equals", "notEqual" (int),
//          "greater", "less" (int, float).
// exitTime is in clip lengths (normalized time); a transition without it may fire at any moment.
// The clip's bone motion ("tracks") is described in AnimationClip.h.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AnimationClip.h"
#include "engine/Result.h"

namespace nomlet {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

enum class AnimatorConditionMode { If, IfNot, Equals, NotEqual, Greater, Less };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    double defaultValue = 0; // bools and triggers: 0 or 1
};

struct AnimatorCondition {
    int parameter = -1; // index into AnimatorController::Parameters()
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    double threshold = 0;
};

struct AnimatorTransition {
    int to = -1;                      // state index in the same layer
    std::optional<double> exitTime;   // normalized time at which it may fire; none: any moment
    std::vector<AnimatorCondition> conditions;
    bool canTransitionToSelf = false; // any-state transitions only
};

struct AnimatorEvent {
    std::string name;
    double time = 0; // seconds into the clip, 0 <= time <= length
};

struct AnimatorState {
    std::string name;
    double length = 0;  // seconds of one pass of the clip
    bool loop = false;
    double speed = 1;
    std::vector<AnimatorEvent> events; // sorted by time; equal times keep file order
    std::vector<AnimationTrack> tracks; // the bones this clip moves
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState; // tried before the current state's own transitions

    int FindState(std::string_view stateName) const; // -1 when missing
};

class AnimatorController {
public:
    // Builds a controller from its JSON form. `origin` names the source in messages
    // ("Actor.json: layer shenti: state shenti_chi: transition 1: unknown state shenti_x").
    static Result<std::shared_ptr<const AnimatorController>> FromJson(const nlohmann::json& doc, std::string_view origin);
    static Result<std::shared_ptr<const AnimatorController>> Parse(std::string_view text, std::string_view origin);
    static Result<std::shared_ptr<const AnimatorController>> LoadFile(const std::filesystem::path& file);

    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& Layers() const { return layers_; }
    int FindParameter(std::string_view name) const; // -1 when missing
    int FindLayer(std::string_view name) const;     // -1 when missing

private:
    static uint64_t NameKey(std::string_view name); // the length and the first four bytes

    std::vector<AnimatorParameter> parameters_;
    std::vector<uint64_t> parameterKeys_; // NameKey of each parameter's name
    std::vector<AnimatorLayer> layers_;
};

std::string_view ToString(AnimatorParameterType type);

} // namespace nomlet
