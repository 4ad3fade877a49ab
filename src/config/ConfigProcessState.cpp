/*
 * Registers ConfigManager::Reset with ProcessState, once the engine has registered its own state.
 */
#include "config/ConfigProcessState.h"

#include "config/ConfigManager.h"
#include "engine/EngineProcessState.h"
#include "engine/ProcessState.h"

namespace nomlet {

void RegisterConfigProcessState() {
    RegisterEngineProcessState();
    ProcessState::Register("config.ConfigManager", [] { ConfigManager::Reset(); });
}

} // namespace nomlet
