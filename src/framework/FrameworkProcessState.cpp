#include "framework/FrameworkProcessState.h"

#include "engine/EngineProcessState.h"
#include "engine/ProcessState.h"
#include "framework/GlobalEvent.h"
#include "framework/SelectText.h"

namespace nomlet {

void RegisterFrameworkProcessState() {
    RegisterEngineProcessState();
    ProcessState::Register("framework.GlobalEvent", [] { GlobalEvent::Destroy(); });
    // The text look-up the start-up installs (the localization table's).
    ProcessState::Register("framework.SelectText", [] { SelectText::SetLocalizer(nullptr); });
}

} // namespace nomlet
