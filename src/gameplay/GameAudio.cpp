/*
 * Passes music calls on to AudioManager and gives each started effect a growing number, through
 * which Stop finds it again.
 */
#include "gameplay/GameAudio.h"

#include <algorithm>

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
    // Plays() is noted at the start: if it was 3 and the object now reports 4, this sound is over
    // and Stop leaves the newer one alone.
    held_.push_back(Held{handle, Handle<AudioBehaviour>(sound), sound->Plays()});
    return handle;
}

void GameAudio::Stop(SfxHandle sound) {
    auto held = std::lower_bound(held_.begin(), held_.end(), sound, [](const Held& h, SfxHandle s) { return h.handle < s; });
    if (held == held_.end() || held->handle != sound) return;
    if (StillPlaying(*held)) held->object->Stop();
    held_.erase(held);
}

bool GameAudio::StillPlaying(const Held& held) {
    const AudioBehaviour* object = held.object.Get();
    return object && object->Plays() == held.play && object->IsPlaying();
}

void GameAudio::Prune() {
    // Erasing keeps the remaining entries in handle order, which the binary search in Stop relies
    // on.
    std::erase_if(held_, [](const Held& held) { return !StillPlaying(held); });
}

} // namespace nomlet
