/*
 * Registers reset callbacks for the services' static state, one name per service, after the
 * framework's and configuration's own registrations.
 */
#include "services/ServicesProcessState.h"

#include "config/ConfigProcessState.h"
#include "engine/ProcessState.h"
#include "framework/FrameworkProcessState.h"
#include "services/AssetManager.h"
#include "services/FontPaths.h"
#include "services/Localization.h"
#include "services/ResourceManager.h"

namespace nomlet {

void RegisterServicesProcessState() {
    RegisterFrameworkProcessState();
    RegisterConfigProcessState();
    ProcessState::Register("services.AssetManager", [] { AssetManager::Reset(); });
    // Sprites read from the previous run's resources folder.
    ProcessState::Register("services.ResourceManager", [] { ResourceManager::Reset(); });
    ProcessState::Register("services.Localization", [] { Localization::Reset(); });
    // FontPaths is cleared by setting an empty font, so a font configured in one run does not
    // carry over into the next.
    ProcessState::Register("services.FontPaths", [] { FontPaths::SetChineseFont({}); });
}

} // namespace nomlet
