#pragma once
// The game's global bus, created on first use. Destroy() swaps in new, empty instances, which drops
// every subscription at once; listeners of the old instances are unlinked from them, and a
// dispatch running on an old instance when it is dropped finishes safely. Always reach the bus
// through Dispatcher() rather than keeping a reference to it across frames.

#include <any>

#include "framework/EventDispatcher.h"
#include "framework/EventName.h"
#include "framework/ParamedEventDispatcher.h"

namespace nomlet {

class GlobalEvent {
public:
    GlobalEvent() = delete;

    static EventDispatcher<EventName>& Dispatcher();
    // A channel whose payload is any object; no event of the game uses it.
    static ParamedEventDispatcher<EventName, std::any>& ObjDispatcher();
    static void Destroy();
};

} // namespace nomlet
