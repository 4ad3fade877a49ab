#pragma once
// The device's idea of "now": UTC time plus the local UTC offset. The game reads it only through
// this interface so that tests and the headless game run on a manual clock.

#include <cstdint>

namespace nomlet {

class IDeviceClock {
public:
    virtual ~IDeviceClock() = default;
    virtual int64_t UtcNowMs() const = 0;        // milliseconds since 1970-01-01 00:00:00 UTC
    virtual int UtcOffsetSeconds() const = 0;     // local time minus UTC
    int64_t LocalNowMs() const { return UtcNowMs() + int64_t{UtcOffsetSeconds()} * 1000; }
};

class SystemDeviceClock final : public IDeviceClock {
public:
    int64_t UtcNowMs() const override;
    int UtcOffsetSeconds() const override;
};

// Stands still until told to move; the engine advances it with every frame when asked to.
class ManualDeviceClock final : public IDeviceClock {
public:
    explicit ManualDeviceClock(int64_t utcNowMs = 1767225600000 /* 2026-01-01 00:00 UTC */, int utcOffsetSeconds = 0)
        : nowMs_(utcNowMs), offset_(utcOffsetSeconds) {}

    int64_t UtcNowMs() const override { return nowMs_; }
    int UtcOffsetSeconds() const override { return offset_; }

    void SetUtcNowMs(int64_t ms) { nowMs_ = ms; }
    void AdvanceMs(int64_t ms) { nowMs_ += ms; }
    void SetUtcOffsetSeconds(int seconds) { offset_ = seconds; }

private:
    int64_t nowMs_;
    int offset_;
};

} // namespace nomlet
