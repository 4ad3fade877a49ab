#pragma once
// Makes an IANA zone the process's zone (TZ) for a test's lifetime, then puts the old one back.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/TimeZone.h"

namespace nomlet::test {

class ScopedProcessZone {
public:
    explicit ScopedProcessZone(const std::string& name) {
        auto previous = TimeZone::SetProcessZone(name);
        EXPECT_TRUE(previous.ok()) << (previous.ok() ? "" : previous.message());
        if (previous) previous_ = std::move(previous).value();
    }
    ~ScopedProcessZone() {
        if (previous_) TimeZone::RestoreProcessZone(*previous_);
    }
    ScopedProcessZone(const ScopedProcessZone&) = delete;
    ScopedProcessZone& operator=(const ScopedProcessZone&) = delete;

private:
    std::optional<std::optional<std::string>> previous_;
};

} // namespace nomlet::test
