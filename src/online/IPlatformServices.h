#pragma once
// The platform adapters of one run of the game (the advert network; the platform login and
// analytics join it). GameBootstrap starts them from the build settings where the start-up sets up
// its advert layer, after the process-wide settings and before the documents load, and stops them
// when the game is left, before the engine goes. Main thread only.

#include "engine/Result.h"

namespace nomlet {

class Settings;

class IPlatformServices {
public:
    virtual ~IPlatformServices() = default;
    IPlatformServices(const IPlatformServices&) = delete;
    IPlatformServices& operator=(const IPlatformServices&) = delete;

    // A setting they cannot work with is an error, and the game does not start.
    [[nodiscard]] virtual Status Start(const Settings& settings) = 0;
    // Called once after a Start that succeeded.
    virtual void Stop() = 0;

protected:
    IPlatformServices() = default;
};

} // namespace nomlet
