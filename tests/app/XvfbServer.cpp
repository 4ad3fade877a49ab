/*
 * Supplies an X display: the one named by DISPLAY if it is set, otherwise that of a child Xvfb,
 * which picks its own number and reports it through a pipe. The constructor ends with either
 * display_ or problem_ set. Stop ends and reaps the child, and leaves a display taken from DISPLAY
 * alone.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace nomlet::test {

namespace {

// Tries the directories of PATH in order. For "/a:/b" the first piece ends at 2; for the second,
// find gives npos, which min cuts to the length 5, and start = 6 then ends the loop. The result is
// empty if nothing matches.
std::string FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

} // namespace

XvfbServer::XvfbServer() {
    if (const char* display = std::getenv("DISPLAY"); display && *display) {
        display_ = display;
        return;
    }
    const std::string xvfb = FindInPath("Xvfb");
    if (xvfb.empty()) {
        problem_ = "no display and no Xvfb to start (scripts/install-deps.sh installs xvfb)";
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        problem_ = "cannot make a pipe for Xvfb";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child keeps the write end, open under the very number passed to -displayfd.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> argText{xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    // argv points into the strings of argText, which must stay unchanged until the spawn is done.
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        pid_ = -1;
        ::close(fds[0]);
        problem_ = "cannot start " + xvfb;
        return;
    }
    // Xvfb writes the display number, then a newline, once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fds[0], POLLIN, 0};
        // The short timeout brings the loop back to its deadline check even if Xvfb stays silent.
        const int ready = ::poll(&wait, 1, 200);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char c = 0;
        // The parent has closed its own write end, so read returns 0 when Xvfb exits early,
        // instead of the loop waiting out the deadline.
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n <= 0) break; // Xvfb ended without a display
        if (c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    // An empty number covers both an early exit and a timeout.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        problem_ = "Xvfb did not start (no display number within 15 s)";
        Stop();
        return;
    }
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() { Stop(); }

void XvfbServer::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child, so no zombie stays behind; a signal that interrupts the wait only
    // repeats it.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::string XvfbServer::UnusedDisplay() {
    // Starting from the process id (12345 gives 4345) makes test processes running side by side
    // less likely to settle on the same number. A number counts as unused when it has neither a
    // socket nor a lock file.
    for (int n = 4000 + static_cast<int>(::getpid() % 1000);; ++n) {
        std::error_code ec;
        const std::string id = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + id, ec) && !std::filesystem::exists("/tmp/.X" + id + "-lock", ec)) {
            return ":" + id;
        }
    }
}

} // namespace nomlet::test
