#pragma once
// The device's idea of "now": a UTC instant and the device's time zone, which gives the local
// reading of any instant (daylight saving included). The game reads it only through this
// interface so that tests and the headless game run on a manual clock.

#include <cstdint>

#include "engine/TimeZone.h"

namespace nomlet {

class IDeviceClock {
public:
    virtual ~IDeviceClock() = default;
    virtual int64_t UtcNowMs() const = 0; // milliseconds since 1970-01-01 00:00:00 UTC
    virtual const TimeZone& Zone() const = 0;

    // Local time minus UTC, now.
    int UtcOffsetSeconds() const { return Zone().OffsetAt(UtcNowMs()); }
    int64_t LocalNowMs() const {
        const int64_t now = UtcNowMs();
        return now + int64_t{Zone().OffsetAt(now)} * 1000;
    }
};

// The system's real-time clock, in the process's zone unless given another.
class SystemDeviceClock final : public IDeviceClock {
public:
    explicit SystemDeviceClock(TimeZone zone = TimeZone::System()) : zone_(zone) {}
    int64_t UtcNowMs() const override;
    const TimeZone& Zone() const override { return zone_; }

private:
    TimeZone zone_;
};

// Stands still until told to move; the engine advances it with every frame when asked to.
class ManualDeviceClock final : public IDeviceClock {
public:
    static constexpr int64_t kDefaultStartMs = 1767225600000; // 2026-01-01 00:00 UTC

    explicit ManualDeviceClock(int64_t utcNowMs = kDefaultStartMs, int utcOffsetSeconds = 0)
        : nowMs_(utcNowMs), zone_(TimeZone::Fixed(utcOffsetSeconds)) {}
    ManualDeviceClock(int64_t utcNowMs, TimeZone zone) : nowMs_(utcNowMs), zone_(zone) {}

    int64_t UtcNowMs() const override { return nowMs_; }
    const TimeZone& Zone() const override { return zone_; }

    void SetUtcNowMs(int64_t ms) { nowMs_ = ms; }
    void AdvanceMs(int64_t ms) { nowMs_ += ms; }
    void SetUtcOffsetSeconds(int seconds) { zone_ = TimeZone::Fixed(seconds); }
    void SetZone(TimeZone zone) { zone_ = zone; }

private:
    int64_t nowMs_;
    TimeZone zone_;
};

} // namespace nomlet
