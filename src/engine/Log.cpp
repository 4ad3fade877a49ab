/*
 * Sends log lines to a replaceable sink, or to stderr when none is set. The switch is atomic and
 * read before the lock, so muted information lines never wait for the mutex.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace nomlet {

namespace {
std::atomic<bool> gEnabled{true};
std::mutex gSinkMutex; // lines may come from save workers as well as the main thread
Log::Sink gSink;

const char* LevelTag(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}
} // namespace

void Log::SetEnabled(bool enabled) { gEnabled = enabled; }
bool Log::Enabled() { return gEnabled; }

void Log::SetSink(Sink sink) {
    std::lock_guard lock(gSinkMutex);
    gSink = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view line) {
    if (level == LogLevel::Info && !gEnabled) return;
    std::lock_guard lock(gSinkMutex);
    if (gSink) {
        // The sink runs with the lock held, so it must not log or replace the sink itself.
        gSink(level, line);
        return;
    }
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(line.size()), line.data());
}

ScopedLogCapture::ScopedLogCapture() : wasEnabled_(Log::Enabled()) {
    Log::SetEnabled(true);
    Log::SetSink([this](LogLevel, std::string_view line) {
        text_.append(line);
        text_.push_back('\n');
    });
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::SetSink({});
    Log::SetEnabled(wasEnabled_);
}

} // namespace nomlet
