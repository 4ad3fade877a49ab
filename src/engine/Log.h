#pragma once
// The engine's log: plain text lines and a sink that tests can replace. The log switch turns the
// information lines on or off; warnings and errors are always written, so a failure is never
// silent. Secrets never reach it: callers log names of settings, never their values.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Format.h"

namespace nomlet {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // The switch of the information lines.
    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Replaces where lines go (stderr by default); an empty sink restores the default.
    static void SetSink(Sink sink);

    static void Write(LogLevel level, std::string_view line);

    template <typename... Args>
    static void Info(std::string_view pattern, const Args&... args) {
        if (Enabled()) Write(LogLevel::Info, Format(pattern, args...));
    }
    template <typename... Args>
    static void Warning(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Warning, Format(pattern, args...));
    }
    template <typename... Args>
    static void Error(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Error, Format(pattern, args...));
    }
};

// Captures log lines for the lifetime of the object (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::string& Text() const { return text_; }
    bool Contains(std::string_view needle) const { return text_.find(needle) != std::string::npos; }

private:
    std::string text_;
    bool wasEnabled_;
};

} // namespace nomlet
