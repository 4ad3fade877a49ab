#pragma once
// The UI toolkit's component types, by the names prefabs use for them. Whoever starts the UI
// registers them (the framework's RegisterFrameworkComponents does); calling again changes nothing.

namespace nomlet {

void RegisterUIComponents();

} // namespace nomlet
