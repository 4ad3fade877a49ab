#pragma once
// The engine's process-wide state for ProcessState: the animation source and what was read
// through it. The engine's UI toolkit keeps only caches of code-defined types and hooks that the
// front end or tests install and remove themselves.

namespace nomlet {

void RegisterEngineProcessState();

} // namespace nomlet
