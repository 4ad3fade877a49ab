/*
 * Reads the system's real-time clock as whole milliseconds since the Unix epoch.
 */
#include "engine/DeviceClock.h"

#include <chrono>

namespace nomlet {

int64_t SystemDeviceClock::UtcNowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace nomlet
