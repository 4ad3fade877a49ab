#include "services/AudioBehaviour.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "services/AudioManager.h"

namespace nomlet {

void AudioBehaviour::Play() {
    ++plays_;
    ResumeUpdate(); // the new voice may be a one-shot, whose end Update watches for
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
    looping_ = loop;
}

void AudioBehaviour::Stop() {
    StopVoice();
    ResumeUpdate(); // Update hands a stopped sound back to its pool
}

void AudioBehaviour::StopVoice() {
    if (voice_ && Engine::HasCurrent()) Engine::Current().Audio().Stop(voice_);
    voice_ = {};
}

bool AudioBehaviour::IsPlaying() const { return voice_ && Engine::Current().Audio().IsPlaying(voice_); }

void AudioBehaviour::Update() {
    // A one-shot sound that ended, or a stopped one, goes back to its pool.
    if (!handedOut_) return;
    if (!IsPlaying()) {
        if (AudioManager::Exists()) AudioManager::Instance().Recycle(this);
    } else if (looping_) {
        // A looped voice plays until Stop or Play (nothing else unloads its clip while it is
        // out), and both put this check back: until then it has nothing to watch.
        PauseUpdate();
    }
}

void AudioBehaviour::OnDestroy() { StopVoice(); }

} // namespace nomlet
