#pragma once
// The mixer: its groups (music, effects), each with the exposed parameter that sets its volume in
// decibels and a fixed level of its own that balances the groups. Read from the asset
// "Audio/AudioMixer", JSON:
//
//     {"groups": [{"name": "Music", "parameter": "MusicVolume", "levelDb": -4},
//                 {"name": "Sfx", "parameter": "SfxVolume", "levelDb": 0}]}
//
// A group's volume on the device is its parameter plus its level, held to the device's range; a
// parameter at kSilentDb or lower silences the group whatever its level.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/IAudioDevice.h"
#include "engine/Result.h"

namespace nomlet {

class AudioMixer {
public:
    struct Group {
        std::string name;
        MixerGroup group = MixerGroup::Effects;
        std::string parameter;
        float levelDb = 0;
        float valueDb = IAudioDevice::kFullDb; // the parameter's current value
    };

    static constexpr size_t kMaxBytes = 64 * 1024;

    // `origin` names the mixer in errors. Every group needs a known name ("Music", "Sfx"), a
    // parameter of its own and a level between kSilentDb and 0 dB.
    static Result<AudioMixer> Parse(std::string_view text, std::string_view origin);

    // Sets the exposed parameter and applies it to the device; false when the mixer has none of
    // that name.
    bool SetFloat(std::string_view parameter, float decibels, IAudioDevice& device);
    std::optional<float> GetFloat(std::string_view parameter) const;
    // Applies every group's volume to the device (a new device, or after start-up).
    void Apply(IAudioDevice& device) const;

    const std::vector<Group>& Groups() const { return groups_; }

private:
    static void ApplyGroup(const Group& group, IAudioDevice& device);

    std::vector<Group> groups_;
};

} // namespace nomlet
