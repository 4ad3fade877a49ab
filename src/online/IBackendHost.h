#pragma once
// A backend the game runs itself when no backend address is configured: korvixd inside the game's
// process, on loopback. The start-up starts it only when the login screen needs a backend (a run
// without login pays nothing for it) and stops it after the game has left. Main thread only.

#include <cstdint>

#include "engine/DataPaths.h"
#include "engine/Result.h"
#include "online/KorvixProxy.h"

namespace nomlet {

class Settings;

class IBackendHost {
public:
    virtual ~IBackendHost() = default;
    IBackendHost(const IBackendHost&) = delete;
    IBackendHost& operator=(const IBackendHost&) = delete;

    // Serves from the data folder and returns the client's settings for it: `client` with its
    // address and signing key filled in.
    [[nodiscard]] virtual Result<KorvixSettings> Start(const Settings& settings, const DataPaths& paths, KorvixSettings client) = 0;
    // Called once after a Start that succeeded.
    virtual void Stop() = 0;
    // The game's device clock now (Unix ms), told at the start and after every frame the
    // bootstrap runs: a backend inside the game keeps the game's time, so that a manual clock
    // (tests, scripts with --now) signs and issues identities the server takes as current.
    virtual void FollowClock(int64_t deviceUtcMs) { (void)deviceUtcMs; }

protected:
    IBackendHost() = default;
};

} // namespace nomlet
