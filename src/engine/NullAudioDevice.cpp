#include "engine/NullAudioDevice.h"

#include <algorithm>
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
    std::erase_if(voices_, [&](const Playing& p) { return p.voice.clip == clip; });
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
    if (loop == AudioLoop::Forever || found->second.seconds > 0) voices_.push_back({std::move(voice), found->second.seconds});
    return id;
}

namespace {
// The voice with id `id` in a list sorted by id, or the list's end.
template <typename List>
auto FindVoice(List& voices, uint64_t id) {
    auto at = std::lower_bound(voices.begin(), voices.end(), id, [](const auto& p, uint64_t v) { return p.voice.id.value < v; });
    return at != voices.end() && at->voice.id.value == id ? at : voices.end();
}
} // namespace

void NullAudioDevice::Stop(AudioVoiceId voice) {
    if (auto at = FindVoice(voices_, voice.value); at != voices_.end()) voices_.erase(at);
}

bool NullAudioDevice::IsPlaying(AudioVoiceId voice) const {
    // Asked every frame for each sound playing, and a handful play at once: a plain scan is
    // cheaper than the search.
    for (const Playing& p : voices_) {
        if (p.voice.id.value == voice.value) return true;
    }
    return false;
}

void NullAudioDevice::SetGroupVolumeDb(MixerGroup group, float decibels) {
    (group == MixerGroup::Music ? musicDb_ : effectsDb_) = ClampDecibels(decibels);
}

float NullAudioDevice::GroupVolumeDb(MixerGroup group) const { return group == MixerGroup::Music ? musicDb_ : effectsDb_; }

void NullAudioDevice::Advance(double seconds) {
    if (!(seconds > 0) || voices_.empty()) return;
    std::erase_if(voices_, [seconds](Playing& p) {
        Voice& voice = p.voice;
        voice.elapsed += seconds;
        if (voice.loop == AudioLoop::Forever) {
            // Within one more pass the remainder is a plain subtraction, exact like fmod's.
            if (p.length > 0 && voice.elapsed >= p.length) {
                voice.elapsed = voice.elapsed < 2 * p.length ? voice.elapsed - p.length : std::fmod(voice.elapsed, p.length);
            }
            return false;
        }
        return voice.elapsed >= p.length;
    });
}

std::vector<NullAudioDevice::Voice> NullAudioDevice::PlayingVoices() const {
    std::vector<Voice> out;
    out.reserve(voices_.size());
    for (const Playing& p : voices_) out.push_back(p.voice);
    return out;
}

} // namespace nomlet
