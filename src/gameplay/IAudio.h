#pragma once
// The music side of the audio layer as the clicker controller uses it: set-up at the start of the
// game, one background track at a time by name ("Challenge", "BGM{0}"), and stopping it. Sound
// effects go through Sfx. The audio layer implements it; the headless game runs silent or with a
// recorder. Installed before ClickerMain::Init, owned by whoever installed it. Main thread only.

#include <string_view>

#include "engine/Result.h"
#include "engine/Task.h"

namespace nomlet {

class IAudio {
public:
    virtual ~IAudio() = default;

    // Loads the mixer and the sound templates and applies the player's switches.
    virtual Task<Status> Init() = 0;
    // Plays the track `name`; asking for the track already current does not restart it.
    virtual void PlayMusic(std::string_view name) = 0;
    virtual void StopMusic() = 0;

protected:
    IAudio() = default;
    IAudio(const IAudio&) = default;
    IAudio& operator=(const IAudio&) = default;
};

} // namespace nomlet
