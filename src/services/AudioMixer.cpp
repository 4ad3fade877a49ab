/*
 * Turns a JSON text into a checked list of groups and sends their volumes to the audio device.
 * Parse stops at the first bad entry and returns its error, so a parsed mixer has no repeated
 * parameter or device group. SetFloat stores a parameter's value and sends that one group, while
 * Apply sends them all again from the stored values. Both end in ApplyGroup, which combines the
 * parameter with the group's fixed level.
 */
#include "services/AudioMixer.h"

#include <cmath>

#include "engine/BoundedJson.h"
#include "engine/Excerpt.h"
#include "services/AudioBehaviour.h"

namespace nomlet {

namespace {
constexpr float kMaxLevelDb = IAudioDevice::kFullDb; // the device plays nothing louder than the clip
}

Result<AudioMixer> AudioMixer::Parse(std::string_view text, std::string_view origin) {
    auto json = ParseBoundedJson(text, origin, JsonLimits{kMaxBytes, 8});
    if (!json) return json.error();
    const std::string where(origin);
    const nlohmann::json& root = json.value();
    if (!root.is_object() || !root.contains("groups") || !root["groups"].is_array()) {
        return MakeError(where + ": expected an object with a list \"groups\"");
    }
    AudioMixer mixer;
    size_t index = 0;
    for (const nlohmann::json& entry : root["groups"]) {
        // Messages count from 1: the first entry is "group 1".
        const std::string at = where + ": group " + std::to_string(++index);
        if (!entry.is_object()) return MakeError(at + " is not an object");
        if (!entry.contains("name") || !entry["name"].is_string()) return MakeError(at + ": \"name\" must be a text");
        if (!entry.contains("parameter") || !entry["parameter"].is_string() || entry["parameter"].get<std::string>().empty()) {
            return MakeError(at + ": \"parameter\" must be a non-empty text");
        }
        Group group;
        group.name = entry["name"].get<std::string>();
        group.parameter = entry["parameter"].get<std::string>();
        bool known = false;
        // The same table that prefabs use for an AudioBehaviour's group, so both files spell the
        // groups alike.
        for (const auto& [name, value] : AudioBehaviour::kGroupNames) {
            if (name == group.name) {
                group.group = value;
                known = true;
            }
        }
        if (!known) return MakeError(at + ": unknown group \"" + Excerpt(group.name) + "\" (Music or Sfx)");
        // Optional; without it the group keeps a level of 0 dB.
        if (entry.contains("levelDb")) {
            if (!entry["levelDb"].is_number()) return MakeError(at + ": \"levelDb\" must be a number");
            group.levelDb = entry["levelDb"].get<float>();
            // Finiteness is tested by itself because comparisons with a NaN are false and would
            // let it pass the range check.
            if (!std::isfinite(group.levelDb) || group.levelDb < IAudioDevice::kSilentDb || group.levelDb > kMaxLevelDb) {
                return MakeError(at + ": \"levelDb\" must lie between -80 and 0");
            }
        }
        // With only two known names, a third entry always fails here.
        for (const Group& other : mixer.groups_) {
            if (other.parameter == group.parameter) return MakeError(at + ": the parameter " + Excerpt(group.parameter) + " is named twice");
            if (other.group == group.group) return MakeError(at + ": the group " + group.name + " is named twice");
        }
        mixer.groups_.push_back(std::move(group));
    }
    return mixer;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels, IAudioDevice& device) {
    for (Group& group : groups_) {
        // Parse allows a parameter only once, so the first match is the only one.
        if (group.parameter != parameter) continue;
        group.valueDb = decibels;
        ApplyGroup(group, device);
        return true;
    }
    return false;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
    for (const Group& group : groups_) {
        if (group.parameter == parameter) return group.valueDb;
    }
    return std::nullopt;
}

void AudioMixer::Apply(IAudioDevice& device) const {
    for (const Group& group : groups_) ApplyGroup(group, device);
}

void AudioMixer::ApplyGroup(const Group& group, IAudioDevice& device) {
    // Not-a-number is silence, as on the device.
    const bool silent = !(group.valueDb > IAudioDevice::kSilentDb);
    // With a level of -4, a parameter of 0 sends -4, and a parameter of -80 sends -80 rather than
    // -84.
    device.SetGroupVolumeDb(group.group, silent ? IAudioDevice::kSilentDb : group.valueDb + group.levelDb);
}

} // namespace nomlet
