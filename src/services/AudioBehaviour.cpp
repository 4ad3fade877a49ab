#include "services/AudioBehaviour.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "services/AudioManager.h"

namespace nomlet {

void AudioBehaviour::Play() {
    ++plays_;
    IAudioDevice& device = Engine::Current().Audio();
    if (voice_) device.Stop(voice_);
    voice_ = {};
    if (!clipId_) return; // the clip failed to load, which was logged then
    Result<AudioVoiceId> voice = device.Play(clipId_, group, loop ? AudioLoop::Forever : AudioLoop::Once);
    if (!voice) {
        Log::Warning("sound {0}: {1}", gameObject().name(), voice.message());
        return;
    }
    voice_ = voice.value();
}

void AudioBehaviour::Stop() {
    if (voice_ && Engine::HasCurrent()) Engine::Current().Audio().Stop(voice_);
    voice_ = {};
}

bool AudioBehaviour::IsPlaying() const { return voice_ && Engine::Current().Audio().IsPlaying(voice_); }

void AudioBehaviour::Update() {
    // A one-shot sound that ended, or a stopped one, goes back to its pool.
    if (handedOut_ && !IsPlaying() && AudioManager::Exists()) AudioManager::Instance().Recycle(this);
}

void AudioBehaviour::OnDestroy() { Stop(); }

} // namespace nomlet
