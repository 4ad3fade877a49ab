#include "framework/GlobalEvent.h"

#include <memory>

namespace nomlet {

namespace {

struct Buses {
    std::unique_ptr<EventDispatcher<EventName>> dispatcher = std::make_unique<EventDispatcher<EventName>>();
    std::unique_ptr<ParamedEventDispatcher<EventName, std::any>> objDispatcher =
        std::make_unique<ParamedEventDispatcher<EventName, std::any>>();
};

Buses& TheBuses() {
    static Buses buses;
    return buses;
}

} // namespace

EventDispatcher<EventName>& GlobalEvent::Dispatcher() { return *TheBuses().dispatcher; }

ParamedEventDispatcher<EventName, std::any>& GlobalEvent::ObjDispatcher() { return *TheBuses().objDispatcher; }

void GlobalEvent::Destroy() {
    Buses& buses = TheBuses();
    // Install the new instances before the old ones go, so that anything their teardown reaches
    // already sees empty buses.
    auto oldDispatcher = std::exchange(buses.dispatcher, std::make_unique<EventDispatcher<EventName>>());
    auto oldObjDispatcher =
        std::exchange(buses.objDispatcher, std::make_unique<ParamedEventDispatcher<EventName, std::any>>());
}

} // namespace nomlet
