#pragma once
// The framework's process-wide state for ProcessState (after the engine's): the global event bus.
// Plain singletons register themselves when first made (BaseManager); scene singletons live on
// the engine's objects and go with the engine.

namespace nomlet {

void RegisterFrameworkProcessState();

} // namespace nomlet
