#include "framework/FrameworkProcessState.h"

#include "engine/EngineProcessState.h"
#include "engine/ProcessState.h"
#include "framework/GlobalEvent.h"

namespace nomlet {

void RegisterFrameworkProcessState() {
    RegisterEngineProcessState();
    ProcessState::Register("framework.GlobalEvent", [] { GlobalEvent::Destroy(); });
}

} // namespace nomlet
