#pragma once
// The analytics service that stands in for a platform's: every event becomes one JSON line
// ({"event": name, "utc": milliseconds, "values": {...}}) appended to a file in the data folder
// and flushed at once, so that a game that dies loses no event it sent. The file is opened on the
// first event and kept open. Write failures are reported once each time writing starts failing.
// Main thread only.

#include <cstdio>
#include <filesystem>

#include "gameplay/AnalyticsEvent.h"

namespace nomlet {

class StandInAnalytics final : public IAnalytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit StandInAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
    ~StandInAnalytics() override;
    StandInAnalytics(const StandInAnalytics&) = delete;
    StandInAnalytics& operator=(const StandInAnalytics&) = delete;

    void SendEvent(std::string_view eventName, const std::map<std::string, std::string>& values) override;
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    bool failing_ = false;
};

} // namespace nomlet
