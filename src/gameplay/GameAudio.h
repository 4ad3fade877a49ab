#pragma once
// The game's sound: the clicker controller's music (IAudio) and the rules' and actor's effects
// (ISfxPlayer) played by AudioManager. A held effect is a number that names one playing of one
// pooled object, so stopping a sound that ended cannot stop the object's next sound. The start-up
// flow owns it and installs it (Sfx::SetPlayer, ClickerMain::SetAudio). Main thread only.

#include <cstdint>
#include <vector>

#include "engine/Handle.h"
#include "gameplay/IAudio.h"
#include "gameplay/Sfx.h"
#include "services/AudioBehaviour.h"

namespace nomlet {

class GameAudio final : public IAudio, public ISfxPlayer {
public:
    // Held sounds beyond this many are checked and the ended ones forgotten.
    static constexpr size_t kPruneAbove = 64;

    Task<Status> Init() override;
    void PlayMusic(std::string_view name) override;
    void StopMusic() override;

    SfxHandle Play(std::string_view name) override;
    void Stop(SfxHandle sound) override;

    size_t HeldCount() const { return held_.size(); }

private:
    struct Held {
        SfxHandle handle = kNoSound;
        Handle<AudioBehaviour> object;
        uint64_t play = 0; // the object's Plays() when it started this sound
    };
    static bool StillPlaying(const Held& held);
    void Prune();

    // In the order the sounds started, so sorted by handle: handles only grow.
    std::vector<Held> held_;
    SfxHandle next_ = kNoSound;
};

} // namespace nomlet
