#include "gameplay/GameAudio.h"

#include <iterator>

#include "services/AudioManager.h"

namespace nomlet {

Task<Status> GameAudio::Init() { co_return co_await AudioManager::Instance().Init(); }

void GameAudio::PlayMusic(std::string_view name) { AudioManager::Instance().PlayMusic(name); }

void GameAudio::StopMusic() { AudioManager::Instance().StopMusic(); }

SfxHandle GameAudio::Play(std::string_view name) {
    AudioBehaviour* sound = AudioManager::PlaySfx(name);
    if (!sound || !sound->IsPlaying()) return kNoSound;
    if (held_.size() >= kPruneAbove) Prune();
    const SfxHandle handle = ++next_;
    held_[handle] = Held{Handle<AudioBehaviour>(sound), sound->Plays()};
    return handle;
}

void GameAudio::Stop(SfxHandle sound) {
    auto held = held_.find(sound);
    if (held == held_.end()) return;
    if (StillPlaying(held->second)) held->second.object->Stop();
    held_.erase(held);
}

bool GameAudio::StillPlaying(const Held& held) {
    const AudioBehaviour* object = held.object.Get();
    return object && object->Plays() == held.play && object->IsPlaying();
}

void GameAudio::Prune() {
    for (auto it = held_.begin(); it != held_.end();) it = StillPlaying(it->second) ? std::next(it) : held_.erase(it);
}

} // namespace nomlet
