#pragma once
// The save layer's process-wide state for ProcessState (after the framework's and the
// configuration's): the documents' clock source and the JSON writer settings. The save manager
// and its documents live on an engine object and go with the engine.

namespace nomlet {

void RegisterSaveProcessState();

} // namespace nomlet
