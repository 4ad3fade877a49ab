#pragma once
// The engine's UI component types, by the names prefabs use for them. The component registry
// adds them when it is first used.

#include <functional>

#include "engine/ComponentRegistry.h"

namespace nomlet {

void RegisterEngineUIComponents(const std::function<void(ComponentType)>& add);

} // namespace nomlet
