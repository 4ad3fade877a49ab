/*
 * Registers a named callback that gives AnimatorAssets an empty source.
 */
#include "engine/EngineProcessState.h"

#include "engine/AnimatorAssets.h"
#include "engine/ProcessState.h"

namespace nomlet {

void RegisterEngineProcessState() {
    ProcessState::Register("engine.AnimatorAssets", [] { AnimatorAssets::SetSource({}); });
}

} // namespace nomlet
