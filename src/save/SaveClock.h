#pragma once
// "Now" for the documents (time stamps of sign-ins, chest adverts, damaged-file names). The game
// clock installs its server time once it runs; until then, and in tools, the engine's device
// clock stands in (local time with the device's UTC offset), and without an engine the zero
// date. Tests install a manual source. Main thread only.

#include <functional>

#include "framework/DateTime.h"

namespace nomlet {

class SaveClock {
public:
    using Source = std::function<DateTime()>;

    static void SetSource(Source source);
    static void ResetSource();
    static DateTime Now();
    // The engine's device clock as a local reading (the fallback source).
    static DateTime DeviceNow();
};

} // namespace nomlet
