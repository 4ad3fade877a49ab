#pragma once
// Registers the framework's prefab component types (selectors and their actions, widgets) with
// the component registry, after the UI toolkit's (RegisterUIComponents). Safe to call more than
// once; the window manager calls it when it is made, and tests that build layouts without it
// call it themselves.

namespace nomlet {

void RegisterFrameworkComponents();

} // namespace nomlet
