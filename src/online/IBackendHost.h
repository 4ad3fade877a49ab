#pragma once
// A backend the game runs itself when no backend address is configured: korvixd inside the game's
// process, on loopback. The start-up starts it only when the login screen needs a backend (a run
// without login pays nothing for it) and stops it after the game has left. Main thread only.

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

protected:
    IBackendHost() = default;
};

} // namespace nomlet
