/*
 * Checks an address by its text alone, then passes an owned copy to the installed opener or, when
 * none is set, to a newly spawned process. The opener sits in one process-wide slot that SetOpener
 * replaces and Open reads on each call.
 */
#include "engine/ui/UrlOpener.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace nomlet {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

Status DesktopOpen(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    // argv takes mutable char pointers, hence the local string copies; the null entry ends the
    // list.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns its error number instead of setting errno. Success means only that the
    // process started, not that a page opened.
    if (rc != 0) return MakeError(std::string("cannot start xdg-open: ") + std::strerror(rc));
    // Reap the opener when it ends so that it leaves no zombie; nobody waits for the browser.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return Status::Ok();
}

UrlOpener::Opener& Current() {
    static UrlOpener::Opener opener;
    return opener;
}

} // namespace

bool UrlOpener::IsWebAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else return false;
    if (rest.empty() || rest.front() == '/') return false;
    // Read as unsigned, bytes from 0x80 up pass instead of comparing as negative.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

Status UrlOpener::Open(std::string_view url) {
    if (!IsWebAddress(url)) {
        // The address may come from outside: control characters do not reach the log as they are.
        std::string shown;
        for (unsigned char c : url.substr(0, 200)) shown += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
        return MakeError("refusing to open '" + shown + "': not an http or https address");
    }
    const std::string address(url);
    if (Current()) return Current()(address);
    return DesktopOpen(address);
}

void UrlOpener::SetOpener(Opener opener) { Current() = std::move(opener); }

} // namespace nomlet
