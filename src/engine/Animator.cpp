#include "engine/Animator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/AnimatorAssets.h"
#include "engine/AnimatorBoneFollower.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefabProperties.h"

namespace nomlet {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// A parameter's bit in a set of parameters; the ones from 63 on share the last bit.
uint64_t ParameterBit(int parameter) { return uint64_t{1} << std::min(parameter, 63); }

// The parameters a transition's conditions read.
uint64_t Reads(const AnimatorTransition& transition) {
    uint64_t bits = 0;
    for (const auto& c : transition.conditions) bits |= ParameterBit(c.parameter);
    return bits;
}

std::atomic<uint64_t> gPlaybackStamps{0};

// The first moment at or after `time` at which a transition with this exit time may fire. A
// looped clip offers an exit time below one clip length once per pass.
double ExitMoment(const AnimatorState& state, double exitTime, double time) {
    const double length = state.length;
    if (length <= 0) return time;
    const double moment = exitTime * length;
    if (state.loop && exitTime < 1) {
        if (moment >= time) return moment;
        double next = std::ceil((time - moment) / length) * length + moment;
        if (next < time) next += length;
        return next;
    }
    return std::max(moment, time);
}

// The moment of the next event not yet raised in this pass, moving a looped clip's cursor on to
// the next pass when this one is used up.
double NextEventMoment(const AnimatorState& state, long long& cycle, size_t& nextEvent) {
    if (state.events.empty()) return kNever;
    if (nextEvent >= state.events.size()) {
        if (!state.loop) return kNever;
        ++cycle;
        nextEvent = 0;
    }
    return static_cast<double>(cycle) * state.length + state.events[nextEvent].time;
}

} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

Animator::~Animator() { PlaceFollowers(); }

void Animator::PlaceFollowers() {
    while (!followers_.empty()) followers_.back()->PlaceNow(); // each takes itself off
}

void Animator::KeepForFollowers() {
    for (size_t i = 0; i < followers_.size();) {
        if (followers_[i]->waitingStamp_ != stamp_) followers_[i]->PlaceNow(); // takes itself off: the last moves to i
        else ++i;
    }
    if (followers_.empty()) return;
    keptStamp_ = stamp_;
    kept_.resize(layers_.size());
    for (size_t i = 0; i < layers_.size(); ++i) kept_[i] = Clock(i);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    assert(!advancing_ && "an animator's controller cannot change inside one of its event handlers");
    PlaceFollowers();
    keptStamp_ = 0;
    Touch();
    controllerStamp_ = stamp_;
    controller_ = std::move(controller);
    controllerPath_.clear();
    values_.clear();
    layers_.clear();
    reads_.clear();
    if (!controller_) return;
    for (const auto& parameter : controller_->Parameters()) values_.push_back(parameter.defaultValue);
    layers_.resize(controller_->Layers().size());
    for (const AnimatorLayer& layer : controller_->Layers()) {
        uint64_t any = 0;
        for (const auto& t : layer.anyState) any |= Reads(t);
        reads_.emplace_back();
        for (const AnimatorState& state : layer.states) {
            uint64_t own = any;
            for (const auto& t : state.transitions) own |= Reads(t);
            reads_.back().push_back(own);
        }
    }
    for (size_t i = 0; i < layers_.size(); ++i) {
        Seek(i, controller_->Layers()[i].defaultState, 0);
        layers_[i].previousState = -1;
    }
}

int Animator::Param(std::string_view name, AnimatorParameterType expected, const char* operation) const {
    const int index = controller_ ? controller_->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning("animator {0}: {1}: no parameter \"{2}\"", OwnerName(), operation, name);
        return -1;
    }
    const auto type = controller_->Parameters()[static_cast<size_t>(index)].type;
    // A bool read of a trigger is allowed: it tells whether the trigger is still set.
    const bool fits = type == expected || (expected == AnimatorParameterType::Bool && type == AnimatorParameterType::Trigger &&
                                           std::string_view(operation) == "GetBool");
    if (!fits) {
        Log::Warning("animator {0}: {1}: parameter \"{2}\" is a {3}", OwnerName(), operation, name, ToString(type));
        return -1;
    }
    return index;
}

std::string Animator::OwnerName() const { return attached_ ? gameObject().name() : std::string("(detached)"); }

void Animator::SetBool(std::string_view name, bool value) {
    if (int p = Param(name, AnimatorParameterType::Bool, "SetBool"); p >= 0) Store(p, value ? 1 : 0);
}

void Animator::SetInt(std::string_view name, int value) {
    if (int p = Param(name, AnimatorParameterType::Int, "SetInt"); p >= 0) Store(p, value);
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int p = Param(name, AnimatorParameterType::Float, "SetFloat"); p >= 0) Store(p, value);
}

void Animator::SetTrigger(std::string_view name) {
    if (int p = Param(name, AnimatorParameterType::Trigger, "SetTrigger"); p >= 0) Store(p, 1);
}

void Animator::ResetTrigger(std::string_view name) {
    if (int p = Param(name, AnimatorParameterType::Trigger, "ResetTrigger"); p >= 0) Store(p, 0);
}

Animator::ParameterId Animator::FindParameter(std::string_view name, AnimatorParameterType type) const {
    return {Param(name, type, "FindParameter"), type, controllerStamp_};
}

void Animator::Reject(ParameterId id, AnimatorParameterType type, const char* operation) const {
    if (!IsCurrent(id)) {
        Log::Warning("animator {0}: {1}: the parameter id was found with another controller", OwnerName(), operation);
    } else if (id.index >= 0 && id.type != type) {
        Log::Warning("animator {0}: {1}: parameter \"{2}\" is a {3}", OwnerName(), operation,
                     controller_->Parameters()[static_cast<size_t>(id.index)].name, ToString(id.type));
    } // else an unknown name, reported when it was looked up
}

bool Animator::GetBool(std::string_view name) const {
    const int p = Param(name, AnimatorParameterType::Bool, "GetBool");
    return p >= 0 && values_[static_cast<size_t>(p)] != 0;
}

int Animator::GetInt(std::string_view name) const {
    const int p = Param(name, AnimatorParameterType::Int, "GetInt");
    return p >= 0 ? static_cast<int>(values_[static_cast<size_t>(p)]) : 0;
}

float Animator::GetFloat(std::string_view name) const {
    const int p = Param(name, AnimatorParameterType::Float, "GetFloat");
    return p >= 0 ? static_cast<float>(values_[static_cast<size_t>(p)]) : 0.0f;
}

bool Animator::HasParameter(std::string_view name) const { return controller_ && controller_->FindParameter(name) >= 0; }

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!controller_) {
        Log::Warning("animator {0}: Play {1}: no controller", OwnerName(), state);
        return;
    }
    const auto& layers = controller_->Layers();
    // Inside an Advance the waiting followers have their playback kept already.
    if (!advancing_ && !followers_.empty()) KeepForFollowers();
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layer >= 0 && static_cast<size_t>(layer) != i) continue;
        const int index = layers[i].FindState(state);
        if (index < 0) continue;
        const double length = layers[i].states[static_cast<size_t>(index)].length;
        Seek(i, index, std::max(0.0f, normalizedTime) * length);
        return;
    }
    Log::Warning("animator {0}: Play: no state \"{1}\" in layer {2}", OwnerName(), state, layer);
}

std::string_view Animator::CurrentStateName(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
    const auto& l = controller_->Layers()[static_cast<size_t>(layer)];
    return l.states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)].name;
}

double Animator::CurrentStateTime(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return 0;
    return layers_[static_cast<size_t>(layer)].time;
}

double Animator::NormalizedTime(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return 0;
    const auto& run = layers_[static_cast<size_t>(layer)];
    const double length = controller_->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)].length;
    return length > 0 ? run.time / length : 1.0;
}

bool Animator::Holds(const AnimatorTransition& transition) const {
    for (const auto& c : transition.conditions) {
        const double v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: ok = v != 0; break;
        case AnimatorConditionMode::IfNot: ok = v == 0; break;
        case AnimatorConditionMode::Equals: ok = static_cast<long long>(v) == static_cast<long long>(c.threshold); break;
        case AnimatorConditionMode::NotEqual: ok = static_cast<long long>(v) != static_cast<long long>(c.threshold); break;
        case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
        case AnimatorConditionMode::Less: ok = v < c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Store(int parameter, double value) {
    double& slot = values_[static_cast<size_t>(parameter)];
    if (std::bit_cast<uint64_t>(slot) == std::bit_cast<uint64_t>(value)) return; // -0 is a change
    slot = value;
    for (LayerRun& run : layers_) run.changed |= ParameterBit(parameter);
}

void Animator::Touch() { stamp_ = gPlaybackStamps.fetch_add(1, std::memory_order_relaxed) + 1; }

void Animator::Seek(size_t layer, int state, double time) {
    Touch();
    LayerRun& run = layers_[layer];
    const AnimatorState& s = controller_->Layers()[layer].states[static_cast<size_t>(state)];
    run.settledState = -1; // an exit found before may lie behind the new time
    run.previousState = run.state;
    run.previousTime = run.time;
    run.state = state;
    run.time = time;
    double local = time;
    run.cycle = 0;
    if (s.loop && s.length > 0) {
        run.cycle = static_cast<long long>(std::floor(time / s.length));
        local = time - static_cast<double>(run.cycle) * s.length;
    }
    auto it = std::lower_bound(s.events.begin(), s.events.end(), local,
                               [](const AnimatorEvent& e, double t) { return e.time < t; });
    run.nextEvent = static_cast<size_t>(it - s.events.begin());
}

void Animator::Enter(size_t layer, const AnimatorTransition& transition) {
    // A transition uses up the triggers it tested.
    for (const auto& c : transition.conditions) {
        if (controller_->Parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
            Store(c.parameter, 0);
        }
    }
    Seek(layer, transition.to, 0);
}

void Animator::Raise(const std::string& name) {
    if (listener_) {
        // A copy, so that a handler may replace the listener while it runs.
        EventListener listener = listener_;
        listener(name);
    }
    if (!attached_) return;
    // A handler may add components; walk by index.
    const auto& components = gameObject().Components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (auto* receiver = ComponentCast<IAnimationEventReceiver>(components[i].get())) receiver->OnAnimationEvent(name);
    }
}

void Animator::AdvanceLayer(size_t layerIndex, double seconds) {
    const AnimatorLayer& layer = controller_->Layers()[layerIndex];
    double remaining = seconds; // game seconds of this frame still to play
    for (int step = 0;; ++step) {
        if (step >= kMaxStepsPerFrame) {
            Log::Warning("animator {0}: layer {1}: more than {2} steps in one frame, the rest of the frame is dropped",
                         OwnerName(), layer.name, kMaxStepsPerFrame);
            return;
        }
        LayerRun& run = layers_[layerIndex];
        const AnimatorState& state = layer.states[static_cast<size_t>(run.state)];

        const AnimatorTransition* exit = nullptr;
        double exitAt = kNever;
        // Whether a transition holds depends on the state and the parameters alone, and so does
        // the moment of an exit that comes once: a layer keeps what it found until the state or a
        // parameter they read changes.
        if (run.settledState == run.state && (run.changed & reads_[layerIndex][static_cast<size_t>(run.state)]) == 0) {
            exit = run.exit;
            exitAt = run.exitAt;
        } else {
            // Transitions that need no exit time fire at once: any-state ones first.
            const AnimatorTransition* now = nullptr;
            for (const auto& t : layer.anyState) {
                if ((t.to != run.state || t.canTransitionToSelf) && Holds(t)) {
                    now = &t;
                    break;
                }
            }
            if (!now) {
                for (const auto& t : state.transitions) {
                    if (!t.exitTime && Holds(t)) {
                        now = &t;
                        break;
                    }
                }
            }
            if (now) {
                Enter(layerIndex, *now);
                continue;
            }

            // The earliest exit whose conditions hold; the first in the list wins a tie.
            bool once = true; // every exit that holds comes at one moment of the state, not once per pass
            for (const auto& t : state.transitions) {
                if (!t.exitTime || !Holds(t)) continue;
                if (state.length <= 0 || (state.loop && *t.exitTime < 1)) once = false;
                const double at = ExitMoment(state, *t.exitTime, run.time);
                if (at < exitAt) {
                    exitAt = at;
                    exit = &t;
                }
            }
            if (once) {
                run.settledState = run.state;
                run.settled = &state;
                run.settledReads = reads_[layerIndex][static_cast<size_t>(run.state)];
                run.changed = 0;
                run.exit = exit;
                run.exitAt = exitAt;
            }
        }

        const double rate = static_cast<double>(speed_) * state.speed; // clip seconds per game second
        const double end = run.time + remaining * rate;
        const double eventAt = NextEventMoment(state, run.cycle, run.nextEvent);
        auto moveTo = [&](double moment) {
            if (rate > 0) remaining = std::max(0.0, remaining - (moment - run.time) / rate);
            if (moment != run.time) Touch();
            run.time = moment;
        };

        // An event at the exit moment still belongs to the state being left. No event is left
        // when eventAt is kNever, even in a frame without end.
        if (eventAt < kNever && eventAt <= end && eventAt <= exitAt) {
            moveTo(eventAt);
            const std::string& name = state.events[run.nextEvent].name;
            ++run.nextEvent;
            Raise(name); // may change parameters or the state; the next step reads them afresh
            continue;
        }
        if (exit && exitAt <= end) {
            moveTo(exitAt);
            Enter(layerIndex, *exit);
            continue;
        }
        if (end != run.time) Touch();
        run.time = end;
        return;
    }
}

void Animator::Advance(double seconds) {
    if (!controller_ || advancing_) return;
    if (!(seconds >= 0)) seconds = 0;
    if (!followers_.empty()) KeepForFollowers();
    // Handlers cannot swap the controller (asserted), but keep the data alive regardless; only
    // a layer that does not coast can raise an event.
    std::shared_ptr<const AnimatorController> keep;
    advancing_ = true;
    // One new stamp for the layers that coasted, taken before any handler of a later layer can
    // read it.
    bool moved = false;
    for (size_t i = 0; i < layers_.size(); ++i) {
        LayerRun& run = layers_[i];
        // Most frames: the layer's transitions are known not to fire and no event or exit comes
        // within the frame, so it only moves its clock.
        if (run.settledState == run.state && (run.changed & run.settledReads) == 0) {
            const AnimatorState& state = *run.settled;
            const double end = run.time + seconds * (static_cast<double>(speed_) * state.speed);
            if (end < kNever && !(run.exit && run.exitAt <= end) && !(NextEventMoment(state, run.cycle, run.nextEvent) <= end)) {
                moved = moved || end != run.time;
                run.time = end;
                continue;
            }
        }
        if (moved) Touch();
        moved = false;
        if (!keep) keep = controller_;
        AdvanceLayer(i, seconds);
    }
    if (moved) Touch();
    advancing_ = false;
}

Status Animator::Load(PropertyReader& in) {
    std::string path;
    in.Read("controller", path);
    if (path.empty()) return Status::Ok();
    auto controller = AnimatorAssets::Controller(path);
    if (!controller) {
        in.Fail("controller", controller.message());
        return controller.status();
    }
    SetController(*controller);
    controllerPath_ = path;
    return Status::Ok();
}

void Animator::Save(PropertyWriter& out) const {
    if (!controllerPath_.empty()) out.Write("controller", controllerPath_);
}

void Animator::LateUpdate() { Advance(Engine::Current().Frame().DeltaTime()); }

} // namespace nomlet
