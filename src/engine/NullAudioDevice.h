#pragma once
// The audio device of headless runs, tests and machines without a sound device: it accepts the
// clips a real device accepts, keeps its voices and group volumes, and plays in silence on the
// engine's frame time, so a one-shot voice ends when its clip's length has passed. Tests read its
// state through the inspection calls below.

#include <map>
#include <string>
#include <vector>

#include "engine/IAudioDevice.h"

namespace nomlet {

class NullAudioDevice final : public IAudioDevice {
public:
    struct Voice {
        AudioVoiceId id;
        AudioClipId clip;
        std::string clipName;
        MixerGroup group = MixerGroup::Effects;
        AudioLoop loop = AudioLoop::Once;
        double elapsed = 0; // seconds played so far
    };

    Result<AudioClipId> LoadClip(std::string_view name, std::string_view bytes) override;
    void UnloadClip(AudioClipId clip) override;
    double ClipSeconds(AudioClipId clip) const override;

    Result<AudioVoiceId> Play(AudioClipId clip, MixerGroup group, AudioLoop loop) override;
    void Stop(AudioVoiceId voice) override;
    bool IsPlaying(AudioVoiceId voice) const override;

    void SetGroupVolumeDb(MixerGroup group, float decibels) override;
    float GroupVolumeDb(MixerGroup group) const override;

    void Advance(double seconds) override;

    // Inspection: the voices playing now, in the order they started, and the clips loaded.
    std::vector<Voice> PlayingVoices() const;
    size_t ClipCount() const { return clips_.size(); }

private:
    struct Clip {
        std::string name;
        double seconds = 0;
    };

    std::map<uint32_t, Clip> clips_;
    struct Playing {
        Voice voice;
        double length = 0; // its clip's seconds, fixed while the clip is loaded
    };
    std::vector<Playing> voices_; // in start order, so sorted by id
    uint32_t nextClip_ = 0;
    uint64_t nextVoice_ = 0;
    float musicDb_ = kFullDb;
    float effectsDb_ = kFullDb;
};

} // namespace nomlet
