#pragma once
// The game's screens in one call: every view and list-item component type the layouts under
// data/Prefab/UI/ name, and every window controller of the window table, made known to the
// component registry and the window manager. The start-up flow calls it before the window
// manager starts; safe to call more than once.

namespace nomlet {

void RegisterScreens();

} // namespace nomlet
