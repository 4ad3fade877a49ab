#pragma once
// Options of a game that plays on what the build ships: the settings file, the packed bundles and
// the built-in resources. Each test adds its data folder, clock, seed and log switch.

#include "online/GameBootstrap.h"
#include "support/TempDir.h"

namespace nomlet::test {

inline GameOptions ShippedGameOptions() {
    GameOptions options;
    options.settingsFile = SourceDir() / "settings/nomlet.json";
    options.streamingAssets = BuildDir();
    options.resourcesDir = SourceDir() / "data/Resources";
    return options;
}

} // namespace nomlet::test
