#pragma once
// The sound object: one clip played through the engine's audio device in a mixer group, once or
// in a loop. Sound templates (the bundle "audio") carry one on their root; AudioManager hands out
// pooled copies and takes a copy back on the first frame it is no longer playing. The clip is
// the asset path of a sound ("Sound/TakeFood"); the manager loads it and sets its id.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/IAudioDevice.h"
#include "engine/PropertyList.h"

namespace nomlet {

class AudioBehaviour : public Component {
public:
    static constexpr std::pair<std::string_view, MixerGroup> kGroupNames[] = {
        {"Music", MixerGroup::Music},
        {"Sfx", MixerGroup::Effects},
    };

    std::string clip; // asset path of the sound file
    bool loop = false;
    MixerGroup group = MixerGroup::Effects;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("clip", self.clip);
        visit("loop", self.loop);
        visit.Enum("group", self.group, kGroupNames);
    }

    void SetClipId(AudioClipId id) { clipId_ = id; }
    AudioClipId ClipId() const { return clipId_; }

    // Starts the clip from its beginning (a voice still playing is stopped first). Without a clip,
    // or when the device refuses, nothing plays and the refusal is logged.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // How many times Play ran: tells one playing of this object from a later one.
    uint64_t Plays() const { return plays_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    friend class AudioManager;

    void StopVoice(); // Stop without bringing back the per-frame check

    AudioClipId clipId_;
    AudioVoiceId voice_;
    uint64_t plays_ = 0;
    bool handedOut_ = false; // set by AudioManager while the object is out of its pool
    bool looping_ = false;   // voice_ was started as a loop
};

} // namespace nomlet
