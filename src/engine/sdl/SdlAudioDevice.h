#pragma once
// The audio device of the window: SDL2_mixer, every clip a decoded chunk played on a mixer
// channel of its own, each group's volume applied as the channel volume of its voices. The channel
// count grows when every channel is busy, up to kMaxChannels. A clip is checked when it is loaded
// but decoded only when it is first played: a clip decodes whole into memory (a long music track
// costs its full PCM size), and most music tracks are never played in one session. One device at
// a time (SDL_mixer's output is process-wide); main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/IAudioDevice.h"

struct Mix_Chunk;

namespace nomlet {

class SdlAudioDevice final : public IAudioDevice {
public:
    static constexpr int kInitialChannels = 16;
    static constexpr int kMaxChannels = 256;

    // Opens the default output (SDL_AUDIODRIVER chooses the driver, "dummy" for tests). Fails with
    // the reason when there is no sound device or SDL cannot start.
    static Result<std::unique_ptr<SdlAudioDevice>> Open();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    Result<AudioClipId> LoadClip(std::string_view name, std::string_view bytes) override;
    void UnloadClip(AudioClipId clip) override;
    double ClipSeconds(AudioClipId clip) const override;

    Result<AudioVoiceId> Play(AudioClipId clip, MixerGroup group, AudioLoop loop) override;
    void Stop(AudioVoiceId voice) override;
    bool IsPlaying(AudioVoiceId voice) const override;

    void SetGroupVolumeDb(MixerGroup group, float decibels) override;
    float GroupVolumeDb(MixerGroup group) const override;

    // The sample frames the mixer has produced since the device opened, counted on SDL's audio
    // thread: how far the output has got (checks, the mixing benchmark).
    uint64_t MixedFrames() const;
    // Frames a second of the output.
    int OutputRate() const;

private:
    SdlAudioDevice() = default;

    struct Clip {
        std::string name;
        std::string bytes;          // the file, until it is decoded
        Mix_Chunk* chunk = nullptr; // owned; null until the first play
        double seconds = 0;
    };
    // What a mixer channel last played; the generation tells a voice from later ones on it.
    struct Channel {
        uint32_t generation = 0;
        AudioClipId clip;
        MixerGroup group = MixerGroup::Effects;
    };

    // The channel of a voice that is still the channel's latest, or -1.
    int ChannelOf(AudioVoiceId voice) const;
    int FreeChannel();
    int MixVolumeOf(MixerGroup group) const;
    Status Decode(Clip& clip);

    std::map<uint32_t, Clip> clips_;
    std::vector<Channel> channels_;
    uint32_t nextClip_ = 0;
    float musicDb_ = kFullDb;
    float effectsDb_ = kFullDb;
};

// The audio device for the window: SDL's, or, when it cannot open, the null device after a warning
// that says why (the game then plays in silence).
std::unique_ptr<IAudioDevice> OpenAudioDeviceOrNull();

} // namespace nomlet
