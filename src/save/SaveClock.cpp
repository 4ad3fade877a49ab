/*
 * Keeps one replaceable time source and asks it on each Now call, with DeviceNow as the fallback.
 */
#include "save/SaveClock.h"

#include "engine/Engine.h"

namespace nomlet {

namespace {
SaveClock::Source& Installed() {
    static SaveClock::Source source;
    return source;
}
} // namespace

void SaveClock::SetSource(Source source) { Installed() = std::move(source); }

void SaveClock::ResetSource() { Installed() = nullptr; }

DateTime SaveClock::Now() {
    // An empty std::function tests false, so both the initial state and ResetSource lead to
    // DeviceNow.
    if (const Source& source = Installed()) return source();
    return DeviceNow();
}

DateTime SaveClock::DeviceNow() {
    if (!Engine::HasCurrent()) return DateTime();
    return DateTime::Now();
}

} // namespace nomlet
