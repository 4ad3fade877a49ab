#include "save/SaveProcessState.h"

#include "config/ConfigProcessState.h"
#include "engine/ProcessState.h"
#include "framework/FrameworkProcessState.h"
#include "save/JsonWriterSettings.h"
#include "save/SaveClock.h"

namespace nomlet {

void RegisterSaveProcessState() {
    RegisterFrameworkProcessState();
    RegisterConfigProcessState();
    // The game clock installs a source that refers to itself; it must not outlive the run.
    ProcessState::Register("save.SaveClock", [] { SaveClock::ResetSource(); });
    ProcessState::Register("save.JsonWriterSettings", [] { JsonWriterSettings::SetCurrent(JsonWriterSettings{}); });
}

} // namespace nomlet
