/*
 * Turns the JSON form of a state machine into a read-only controller in which transitions and
 * conditions refer to states and parameters by index instead of by name. LoadFile reads the text,
 * Parse makes it a document, and FromJson does the checking and building. The order in FromJson
 * matters: parameters come before layers, and within a layer all state names come before any
 * transition, because each index is looked up in what has already been read. The first problem
 * ends the read with an error, and the half-built controller is dropped.
 */
#include "engine/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "engine/AtomicFile.h"
#include "engine/BoundedJson.h"
#include "engine/Excerpt.h"

namespace nomlet {

using nlohmann::json;

namespace {

// Reads the JSON form one level at a time; the first problem stops the read with a message that
// says where it is.
class Reader {
public:
    explicit Reader(std::string origin) : origin_(std::move(origin)) {}

    // An empty `where` is for problems of the document as a whole and leaves out the middle part:
    // "Actor.json: no layers".
    Error Fail(const std::string& where, const std::string& what) const {
        return MakeError(origin_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // A missing key and a value of the wrong type give the same message. Empty text is refused
    // too, so every name that gets through has at least one byte.
    Result<std::string> String(const json& obj, const char* key, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end() || !it->is_string()) return Fail(where, std::string("\"") + key + "\" must be a string");
        std::string value = it->get<std::string>();
        if (value.empty()) return Fail(where, std::string("\"") + key + "\" is empty");
        return value;
    }

    // Without a fallback the key is required. Integers are accepted and converted to double.
    Result<double> Number(const json& obj, const char* key, const std::string& where, std::optional<double> fallback) const {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (fallback) return *fallback;
            return Fail(where, std::string("\"") + key + "\" is missing");
        }
        if (!it->is_number()) return Fail(where, std::string("\"") + key + "\" must be a number");
        double value = it->get<double>();
        if (!std::isfinite(value)) return Fail(where, std::string("\"") + key + "\" is not finite");
        return value;
    }

    // Only an absent key takes the fallback; an explicit null counts as present and fails the type
    // check.
    Result<bool> Bool(const json& obj, const char* key, const std::string& where, bool fallback) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_boolean()) return Fail(where, std::string("\"") + key + "\" must be true or false");
        return it->get<bool>();
    }

    // An optional array member; a missing one reads as empty.
    Result<const json*> Array(const json& obj, const char* key, const std::string& where) const {
        // Static because its address is returned and must outlive the call. In the other case the
        // pointer leads into `obj`, so it is good only while the document lives.
        static const json kEmpty = json::array();
        auto it = obj.find(key);
        if (it == obj.end()) return &kEmpty;
        if (!it->is_array()) return Fail(where, std::string("\"") + key + "\" must be an array");
        return &*it;
    }

private:
    std::string origin_;
};

// The match is exact, including case: "Bool" is refused.
Result<AnimatorParameterType> ParseParameterType(std::string_view text) {
    if (text == "bool") return AnimatorParameterType::Bool;
    if (text == "int") return AnimatorParameterType::Int;
    if (text == "float") return AnimatorParameterType::Float;
    if (text == "trigger") return AnimatorParameterType::Trigger;
    return MakeError("unknown parameter type \"" + Excerpt(text) + "\" (bool, int, float or trigger)");
}

Result<AnimatorConditionMode> ParseMode(std::string_view text) {
    if (text == "if") return AnimatorConditionMode::If;
    if (text == "ifNot") return AnimatorConditionMode::IfNot;
    if (text == "equals") return AnimatorConditionMode::Equals;
    if (text == "notEqual") return AnimatorConditionMode::NotEqual;
    if (text == "greater") return AnimatorConditionMode::Greater;
    if (text == "less") return AnimatorConditionMode::Less;
    return MakeError("unknown condition mode \"" + Excerpt(text) + "\" (if, ifNot, equals, notEqual, greater, less)");
}

// Which modes make sense for which kind of parameter.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (type) {
    // A trigger can only be tested for being set, so "ifNot" is refused for it.
    case AnimatorParameterType::Trigger: return mode == AnimatorConditionMode::If;
    case AnimatorParameterType::Bool: return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
    case AnimatorParameterType::Int:
        return mode == AnimatorConditionMode::Equals || mode == AnimatorConditionMode::NotEqual ||
               mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
    // Floats have no equality modes; rounding makes an exact match between computed values
    // unreliable.
    case AnimatorParameterType::Float: return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
    }
    return false;
}

// The state names of one layer in file order. A name's position here is also its index in
// AnimatorLayer::states, which lets a transition be resolved before its target state has been
// built.
struct LayerNames {
    std::vector<std::string> states;
    int Find(const std::string& name) const {
        auto it = std::find(states.begin(), states.end(), name);
        return it == states.end() ? -1 : static_cast<int>(it - states.begin());
    }
};

} // namespace

int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

// Packs the length into the upper 32 bits and the first four bytes into the lower ones. "eat"
// gives 0x0000000300746165: length 3, then 't', 'a', 'e' from high to low. Names of different
// length therefore never share a key.
uint64_t AnimatorController::NameKey(std::string_view name) {
    uint32_t head = 0;
    if (name.size() >= sizeof head) {
        // The byte order here is the machine's own. That does no harm, since keys are only
        // compared with keys made by this same function, and names of equal length take the same
        // branch.
        std::memcpy(&head, name.data(), sizeof head);
    } else {
        // The step through unsigned char matters for bytes from 0x80 up: where char is signed,
        // they would otherwise be sign-extended and overwrite the bits of the other letters.
        for (size_t i = 0; i < name.size(); ++i) head |= static_cast<uint32_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    }
    // Widened before the shift, since shifting a 32-bit size by 32 would be undefined.
    return (static_cast<uint64_t>(name.size()) << 32) | head;
}

int AnimatorController::FindParameter(std::string_view name) const {
    // Asked by name every frame: one word holding the length and the first four letters rules out
    // every other name, and settles names of four letters or fewer without a compare.
    const uint64_t key = NameKey(name);
    for (size_t i = 0; i < parameterKeys_.size(); ++i) {
        if (parameterKeys_[i] != key) continue;
        // Up to four letters, the key holds the whole name. Longer names can share one: "speedX"
        // and "speedY" both have length 6 and start with "spee", so the full compare decides.
        if (name.size() <= 4 || parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::string_view ToString(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Everything is built in a local object that becomes visible to the caller only at the final
// return, so no caller gets a partly read controller.
Result<std::shared_ptr<const AnimatorController>> AnimatorController::FromJson(const json& doc, std::string_view origin) {
    Reader r{std::string(origin)};
    if (!doc.is_object()) return r.Fail("", "the root must be an object");
    auto controller = std::make_shared<AnimatorController>();

    auto params = r.Array(doc, "parameters", "");
    if (!params) return params.error();
    for (size_t i = 0; i < (*params)->size(); ++i) {
        const json& p = (**params)[i];
        // Entries are named by position, counted from 1, until their own name has been read; after
        // that messages use the name.
        std::string where = "parameter " + std::to_string(i + 1);
        if (!p.is_object()) return r.Fail(where, "must be an object");
        auto name = r.String(p, "name", where);
        if (!name) return name.error();
        where = "parameter " + *name;
        // Looks among the parameters read so far, so the second of two equal names is the one
        // reported.
        if (controller->FindParameter(*name) >= 0) return r.Fail(where, "defined twice");
        auto typeText = r.String(p, "type", where);
        if (!typeText) return typeText.error();
        auto type = ParseParameterType(*typeText);
        if (!type) return r.Fail(where, type.message());
        // Without a "default" the value stays 0: false for a bool, not set for a trigger.
        AnimatorParameter parameter{*name, *type, 0};
        auto def = p.find("default");
        if (def != p.end()) {
            if (*type == AnimatorParameterType::Trigger) return r.Fail(where, "a trigger has no default");
            if (*type == AnimatorParameterType::Bool) {
                if (!def->is_boolean()) return r.Fail(where, "\"default\" must be true or false");
                parameter.defaultValue = def->get<bool>() ? 1 : 0;
            } else {
                if (!def->is_number()) return r.Fail(where, "\"default\" must be a number");
                parameter.defaultValue = def->get<double>();
                if (!std::isfinite(parameter.defaultValue)) return r.Fail(where, "\"default\" is not finite");
                // Cuts towards zero, so 2.7 becomes 2 and -2.7 becomes -2.
                if (*type == AnimatorParameterType::Int) parameter.defaultValue = std::trunc(parameter.defaultValue);
            }
        }
        // FindParameter uses one index for both vectors, so a key and its parameter must be added
        // together and in the same order.
        controller->parameterKeys_.push_back(NameKey(parameter.name));
        controller->parameters_.push_back(std::move(parameter));
    }

    auto layers = r.Array(doc, "layers", "");
    if (!layers) return layers.error();
    // Catches a missing "layers" as well, since Array reads that as empty.
    if ((*layers)->empty()) return r.Fail("", "no layers");

    // Shared by the states' own transitions and the any-state ones. Targets are looked up in
    // `names`, which holds a single layer, so a transition cannot lead into another layer.
    // Conditions are looked up in the controller's parameters, which must be complete by now.
    auto readTransition = [&](const json& t, const LayerNames& names, const std::string& where,
                              bool anyState) -> Result<AnimatorTransition> {
        if (!t.is_object()) return r.Fail(where, "must be an object");
        AnimatorTransition transition;
        auto to = r.String(t, "to", where);
        if (!to) return to.error();
        transition.to = names.Find(*to);
        if (transition.to < 0) return r.Fail(where, "unknown state " + *to);
        // Absent and 0 are different: absent leaves the optional empty, while 0 is a valid exit
        // time.
        if (t.contains("exitTime")) {
            auto exit = r.Number(t, "exitTime", where, std::nullopt);
            if (!exit) return exit.error();
            if (*exit < 0) return r.Fail(where, "\"exitTime\" is negative");
            // An exit time counts lengths of the clip being left, and an any-state transition is
            // not tied to one clip.
            if (anyState) return r.Fail(where, "an any-state transition has no exit time");
            transition.exitTime = *exit;
        }
        auto self = r.Bool(t, "canTransitionToSelf", where, false);
        if (!self) return self.error();
        transition.canTransitionToSelf = *self;
        auto conditions = r.Array(t, "conditions", where);
        if (!conditions) return conditions.error();
        for (size_t k = 0; k < (*conditions)->size(); ++k) {
            const json& c = (**conditions)[k];
            std::string cwhere = where + ": condition " + std::to_string(k + 1);
            if (!c.is_object()) return r.Fail(cwhere, "must be an object");
            auto paramName = r.String(c, "parameter", cwhere);
            if (!paramName) return paramName.error();
            AnimatorCondition condition;
            condition.parameter = controller->FindParameter(*paramName);
            if (condition.parameter < 0) return r.Fail(cwhere, "unknown parameter " + *paramName);
            auto modeText = r.String(c, "mode", cwhere);
            if (!modeText) return modeText.error();
            auto mode = ParseMode(*modeText);
            if (!mode) return r.Fail(cwhere, mode.message());
            const auto type = controller->parameters_[static_cast<size_t>(condition.parameter)].type;
            // After this check a stored condition always pairs a mode with a parameter type that
            // supports it, so "greater" on a bool never gets into a controller.
            if (!ModeFits(*mode, type)) {
                return r.Fail(cwhere, "mode " + *modeText + " does not apply to the " + std::string(ToString(type)) +
                                          " parameter " + *paramName);
            }
            condition.mode = *mode;
            // The other four modes compare against a number and require "value". For "if" and
            // "ifNot" a "value" in the file is ignored and the threshold stays 0.
            if (*mode != AnimatorConditionMode::If && *mode != AnimatorConditionMode::IfNot) {
                auto value = r.Number(c, "value", cwhere, std::nullopt);
                if (!value) return value.error();
                condition.threshold = *value;
            }
            transition.conditions.push_back(condition);
        }
        // With neither an exit time nor a condition, nothing would hold such a transition back,
        // whatever state is playing.
        if (anyState && transition.conditions.empty()) {
            return r.Fail(where, "an any-state transition needs a condition");
        }
        // Tests whether an exit time was given, not its size, so "exitTime": 0 without conditions
        // is accepted.
        if (!transition.exitTime && transition.conditions.empty()) {
            return r.Fail(where, "a transition needs an exit time or a condition");
        }
        return transition;
    };

    for (size_t li = 0; li < (*layers)->size(); ++li) {
        const json& l = (**layers)[li];
        std::string where = "layer " + std::to_string(li);
        if (!l.is_object()) return r.Fail(where, "must be an object");
        AnimatorLayer layer;
        auto name = r.String(l, "name", where);
        if (!name) return name.error();
        layer.name = *name;
        where = "layer " + layer.name;
        if (controller->FindLayer(layer.name) >= 0) return r.Fail(where, "defined twice");
        auto states = r.Array(l, "states", where);
        if (!states) return states.error();
        if ((*states)->empty()) return r.Fail(where, "no states");

        // Names first, so that transitions may point at states defined later.
        LayerNames names;
        for (size_t si = 0; si < (*states)->size(); ++si) {
            const json& s = (**states)[si];
            std::string swhere = where + ": state " + std::to_string(si + 1);
            if (!s.is_object()) return r.Fail(swhere, "must be an object");
            auto stateName = r.String(s, "name", swhere);
            if (!stateName) return stateName.error();
            if (names.Find(*stateName) >= 0) return r.Fail(where + ": state " + *stateName, "defined twice");
            names.states.push_back(*stateName);
        }

        // Second pass, in the same order as the first, so the state built here lands at index
        // `si`, the one the transitions store. The first pass has already made sure that each
        // entry is an object with a unique name.
        for (size_t si = 0; si < (*states)->size(); ++si) {
            const json& s = (**states)[si];
            AnimatorState state;
            state.name = names.states[si];
            std::string swhere = where + ": state " + state.name;
            auto length = r.Number(s, "length", swhere, std::nullopt);
            if (!length) return length.error();
            // Zero is allowed here; only looping clips need more, as checked below.
            if (*length < 0) return r.Fail(swhere, "\"length\" is negative");
            state.length = *length;
            auto loop = r.Bool(s, "loop", swhere, false);
            if (!loop) return loop.error();
            state.loop = *loop;
            // A looping clip of no length would wrap without end within one frame.
            if (state.loop && state.length <= 0) return r.Fail(swhere, "a looping clip needs a positive length");
            // Plays at normal speed when not given. Zero is accepted, negative speeds are not.
            auto speed = r.Number(s, "speed", swhere, 1.0);
            if (!speed) return speed.error();
            if (*speed < 0) return r.Fail(swhere, "\"speed\" is negative");
            state.speed = *speed;

            auto events = r.Array(s, "events", swhere);
            if (!events) return events.error();
            for (size_t ei = 0; ei < (*events)->size(); ++ei) {
                const json& e = (**events)[ei];
                std::string ewhere = swhere + ": event " + std::to_string(ei + 1);
                if (!e.is_object()) return r.Fail(ewhere, "must be an object");
                auto eventName = r.String(e, "name", ewhere);
                if (!eventName) return eventName.error();
                auto time = r.Number(e, "time", ewhere, std::nullopt);
                if (!time) return time.error();
                // Both ends are included: with a length of 0.6 an event at 0.6 is accepted and one
                // at 0.61 refused. A clip of length 0 can only have events at 0.
                if (*time < 0 || *time > state.length) {
                    return r.Fail(ewhere, "time " + std::to_string(*time) + " is outside the clip (0 to " +
                                              std::to_string(state.length) + ")");
                }
                state.events.push_back({*eventName, *time});
            }
            // Files may list events in any order. Events a at 0.3, b at 0.1 and c at 0.3 become b,
            // a, c; a plain sort could swap a and c.
            std::stable_sort(state.events.begin(), state.events.end(),
                             [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });

            // Without "tracks" the clip moves no bones. The origin and state are passed along as
            // the prefix for messages, so an error from there is returned as it is.
            if (auto tracks = s.find("tracks"); tracks != s.end()) {
                auto read = ParseAnimationTracks(*tracks, state.length, std::string(origin) + ": " + swhere);
                if (!read) return read.error();
                state.tracks = std::move(*read);
            }

            auto transitions = r.Array(s, "transitions", swhere);
            if (!transitions) return transitions.error();
            for (size_t ti = 0; ti < (*transitions)->size(); ++ti) {
                auto t = readTransition((**transitions)[ti], names, swhere + ": transition " + std::to_string(ti + 1), false);
                if (!t) return t.error();
                state.transitions.push_back(std::move(*t));
            }
            layer.states.push_back(std::move(state));
        }

        auto any = r.Array(l, "anyState", where);
        if (!any) return any.error();
        for (size_t ti = 0; ti < (*any)->size(); ++ti) {
            auto t = readTransition((**any)[ti], names, where + ": any-state transition " + std::to_string(ti + 1), true);
            if (!t) return t.error();
            layer.anyState.push_back(std::move(*t));
        }

        // When absent, the index stays 0, the first state in the file, which exists because a
        // layer without states was refused above.
        if (l.contains("defaultState")) {
            auto def = r.String(l, "defaultState", where);
            if (!def) return def.error();
            layer.defaultState = names.Find(*def);
            if (layer.defaultState < 0) return r.Fail(where, "unknown default state " + *def);
        }
        // Added only once complete, so the duplicate check at the top of the loop compares a layer
        // with the earlier ones and never with itself.
        controller->layers_.push_back(std::move(layer));
    }
    return std::shared_ptr<const AnimatorController>(std::move(controller));
}

Result<std::shared_ptr<const AnimatorController>> AnimatorController::Parse(std::string_view text, std::string_view origin) {
    Result<json> doc = ParseBoundedJson(text, origin);
    if (!doc) return doc.error();
    return FromJson(*doc, origin);
}

// Problems in the content are reported under the bare file name, while a file that cannot be read
// is reported with its full path.
Result<std::shared_ptr<const AnimatorController>> AnimatorController::LoadFile(const std::filesystem::path& file) {
    auto text = ReadWholeFile(file);
    if (!text) return MakeError("animation " + file.string() + ": " + text.message());
    return Parse(*text, file.filename().string());
}

} // namespace nomlet
