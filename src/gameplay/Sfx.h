#pragma once
// How the game rules and the actor start and stop sound effects by name ("TakeFood", "GetGem").
// The audio layer installs its player at start-up (SetPlayer); until then, and in tests that
// install none, every sound is silent and Play returns kNoSound. A held sound is identified by a
// number, never by the pooled object that plays it, so stopping a sound that has already ended
// cannot stop another one that reuses its object. Main thread only.

#include <cstdint>
#include <string_view>

namespace nomlet {

using SfxHandle = uint64_t;
inline constexpr SfxHandle kNoSound = 0;

class ISfxPlayer {
public:
    virtual ~ISfxPlayer() = default;
    // Starts the effect `name`; kNoSound when nothing plays (an empty or unknown name).
    virtual SfxHandle Play(std::string_view name) = 0;
    // Stops a sound started by Play; a sound that already ended is ignored.
    virtual void Stop(SfxHandle sound) = 0;
};

class Sfx {
public:
    Sfx() = delete;

    // The player stays owned by the caller, who removes it (SetPlayer(nullptr)) before it dies.
    static void SetPlayer(ISfxPlayer* player);
    static ISfxPlayer* Player();

    static SfxHandle Play(std::string_view name);
    static void Stop(SfxHandle sound);
};

} // namespace nomlet
