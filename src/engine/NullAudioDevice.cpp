#include "engine/NullAudioDevice.h"

#include <cmath>

#include "engine/AudioClipInfo.h"

namespace nomlet {

Result<AudioClipId> NullAudioDevice::LoadClip(std::string_view name, std::string_view bytes) {
    Result<AudioClipInfo> info = AudioClipInfo::Read(bytes);
    if (!info) return MakeError("audio clip " + std::string(name) + ": " + info.message());
    const uint32_t id = ++nextClip_;
    clips_[id] = Clip{std::string(name), info->seconds};
    return AudioClipId{id};
}

void NullAudioDevice::UnloadClip(AudioClipId clip) {
    if (clips_.erase(clip.value) == 0) return;
    std::erase_if(voices_, [&](const auto& entry) { return entry.second.clip == clip; });
}

double NullAudioDevice::ClipSeconds(AudioClipId clip) const {
    auto found = clips_.find(clip.value);
    return found == clips_.end() ? 0.0 : found->second.seconds;
}

Result<AudioVoiceId> NullAudioDevice::Play(AudioClipId clip, MixerGroup group, AudioLoop loop) {
    auto found = clips_.find(clip.value);
    if (found == clips_.end()) return MakeError("audio: cannot play clip " + std::to_string(clip.value) + ": not loaded");
    const AudioVoiceId id{++nextVoice_};
    Voice voice{id, clip, found->second.name, group, loop, 0};
    // A one-shot of an empty clip is over before it starts.
    if (loop == AudioLoop::Forever || found->second.seconds > 0) voices_.emplace(id.value, std::move(voice));
    return id;
}

void NullAudioDevice::Stop(AudioVoiceId voice) { voices_.erase(voice.value); }

bool NullAudioDevice::IsPlaying(AudioVoiceId voice) const { return voices_.contains(voice.value); }

void NullAudioDevice::SetGroupVolumeDb(MixerGroup group, float decibels) {
    (group == MixerGroup::Music ? musicDb_ : effectsDb_) = ClampDecibels(decibels);
}

float NullAudioDevice::GroupVolumeDb(MixerGroup group) const { return group == MixerGroup::Music ? musicDb_ : effectsDb_; }

void NullAudioDevice::Advance(double seconds) {
    if (!(seconds > 0)) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        const double length = ClipSeconds(voice.clip);
        voice.elapsed += seconds;
        if (voice.loop == AudioLoop::Forever) {
            if (length > 0) voice.elapsed = std::fmod(voice.elapsed, length);
            ++it;
        } else if (voice.elapsed >= length) {
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<NullAudioDevice::Voice> NullAudioDevice::PlayingVoices() const {
    std::vector<Voice> out;
    out.reserve(voices_.size());
    for (const auto& [id, voice] : voices_) out.push_back(voice);
    return out;
}

} // namespace nomlet
