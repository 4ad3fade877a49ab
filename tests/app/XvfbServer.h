#pragma once
// An X server for a test of the window: the one DISPLAY names when it is set, else an Xvfb started
// on a display number it picks itself (-displayfd) and stopped, by its process id, when the object
// goes. Ready() is false, with the reason in Problem(), where no server can run.

#include <sys/types.h>

#include <string>

namespace nomlet::test {

class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Ready() const { return !display_.empty(); }
    const std::string& Display() const { return display_; } // ":93"
    const std::string& Problem() const { return problem_; }

    // A display number no server listens on (no socket and no lock file).
    static std::string UnusedDisplay();

private:
    void Stop();

    pid_t pid_ = -1; // the Xvfb this object started, if any
    std::string display_;
    std::string problem_;
};

} // namespace nomlet::test
