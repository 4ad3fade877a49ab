#include "engine/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nomlet {

namespace {
std::string Errno() { return std::strerror(errno); }

bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}
} // namespace

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, FileMode mode) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-XXXXXX";
    std::string pattern = (folder / name).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return MakeError("cannot create a temporary file beside " + path.string() + ": " + Errno());
    const mode_t permissions = mode == FileMode::OwnerOnly ? 0600 : 0644;
    bool ok = ::fchmod(fd, permissions) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    std::string failure = ok ? std::string() : Errno();
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = Errno();
    }
    if (!ok) {
        ::unlink(pattern.c_str());
        return MakeError("cannot write " + path.string() + ": " + failure);
    }
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        failure = Errno();
        ::unlink(pattern.c_str());
        return MakeError("cannot replace " + path.string() + ": " + failure);
    }
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        // The rename is durable only once the folder entry is on disk.
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return Status::Ok();
}

Result<std::string> ReadWholeFile(const std::filesystem::path& path) {
    // O_NONBLOCK: a FIFO in a file's place must not hang the reader; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return MakeError("missing file " + path.string(), kFileMissing);
        return MakeError("cannot open " + path.string() + ": " + Errno());
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const std::string why = Errno();
        ::close(fd);
        return MakeError("cannot read " + path.string() + ": " + why);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return MakeError("cannot read " + path.string() + ": not a regular file");
    }
    std::string content;
    content.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const std::string why = Errno();
            ::close(fd);
            return MakeError("cannot read " + path.string() + ": " + why);
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return content;
}

} // namespace nomlet
