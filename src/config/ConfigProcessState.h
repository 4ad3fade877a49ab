#pragma once
// The configuration's process-wide state for ProcessState (after the engine's): the current
// tables and where they are read from.

namespace nomlet {

void RegisterConfigProcessState();

} // namespace nomlet
