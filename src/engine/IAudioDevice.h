#pragma once
// What plays sound: clips decoded from WAV or OGG Vorbis bytes, voices that play one clip once or
// in a loop, and two mixer groups (music and effects) whose volume is set in decibels, 0 dB being
// the clip as recorded and kSilentDb or less silence. The null device (headless, tests, a machine
// without sound) keeps the same state without making a sound; the SDL2_mixer device lives in
// engine/sdl/. The engine owns the device; everything runs on the main thread.

#include <cstdint>
#include <string_view>

#include "engine/Result.h"

namespace nomlet {

enum class MixerGroup { Music, Effects };
enum class AudioLoop { Once, Forever };

// A loaded clip; 0 is no clip. Ids are not reused while the device lives.
struct AudioClipId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(AudioClipId, AudioClipId) = default;
};

// One playing of a clip; 0 is no voice. A voice that ended stays "not playing" for good, even
// when the device reuses its channel for another clip.
struct AudioVoiceId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(AudioVoiceId, AudioVoiceId) = default;
};

class IAudioDevice {
public:
    static constexpr float kSilentDb = -80.0f; // this or lower: the group is silent
    static constexpr float kFullDb = 0.0f;     // the loudest a group plays: the clip as recorded

    virtual ~IAudioDevice() = default;

    // Decodes a clip from the bytes of a WAV or OGG Vorbis file; `name` only names it in errors.
    virtual Result<AudioClipId> LoadClip(std::string_view name, std::string_view bytes) = 0;
    // Stops the clip's voices and frees it; an unknown id is ignored.
    virtual void UnloadClip(AudioClipId clip) = 0;
    // The clip's length in seconds; 0 for an unknown clip.
    virtual double ClipSeconds(AudioClipId clip) const = 0;

    // Starts the clip on a voice of its own, at the group's volume. Fails for an unknown clip or
    // when the device has no voice left.
    virtual Result<AudioVoiceId> Play(AudioClipId clip, MixerGroup group, AudioLoop loop) = 0;
    // Stops the voice; one that ended already, or never was, is ignored.
    virtual void Stop(AudioVoiceId voice) = 0;
    virtual bool IsPlaying(AudioVoiceId voice) const = 0;

    // Sets the group's volume, applied to its voices at once (those playing and those to come).
    // Values are held to [kSilentDb, kFullDb]; anything that is not a number is silence.
    virtual void SetGroupVolumeDb(MixerGroup group, float decibels) = 0;
    virtual float GroupVolumeDb(MixerGroup group) const = 0;

    // Called by the engine once a frame with the frame's wall-clock seconds. A device that plays in
    // real time ignores it; the null device ends its one-shot voices by it.
    virtual void Advance(double seconds) { (void)seconds; }

protected:
    IAudioDevice() = default;
    IAudioDevice(const IAudioDevice&) = default;
    IAudioDevice& operator=(const IAudioDevice&) = default;

    // The value a group's volume is held to (see SetGroupVolumeDb).
    static float ClampDecibels(float decibels);
    // The linear gain of a group volume: 0 at kSilentDb or less, 1 at kFullDb.
    static double GainOf(float decibels);
};

} // namespace nomlet
