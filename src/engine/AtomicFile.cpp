#include "engine/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nomlet {

namespace {
std::string Errno() { return std::strerror(errno); }

// Syncs the folder's entries: a rename is durable only once the folder is on disk.
void SyncFolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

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

Result<StagedFile> StageFile(const std::filesystem::path& path, std::string_view bytes, FileMode mode) {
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
    return StagedFile(path, std::move(pattern));
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, std::string())) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        Discard();
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, std::string());
    }
    return *this;
}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

Status StagedFile::Commit() {
    assert(!temporary_.empty() && "StagedFile::Commit twice");
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const std::string failure = Errno();
        Discard();
        return MakeError("cannot replace " + target_.string() + ": " + failure);
    }
    temporary_.clear();
    SyncFolderOf(target_);
    return Status::Ok();
}

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, FileMode mode) {
    Result<StagedFile> staged = StageFile(path, bytes, mode);
    if (!staged) return staged.error();
    return staged->Commit();
}

Status SyncFolder(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return MakeError("cannot open the folder " + dir.string() + ": " + Errno());
    const bool synced = ::fsync(dirFd) == 0;
    const std::string failure = synced ? std::string() : Errno();
    ::close(dirFd);
    if (!synced) return MakeError("cannot sync the folder " + dir.string() + ": " + failure);
    return Status::Ok();
}

Status WriteFileAtomicallyKeepingSpare(const std::filesystem::path& path, const std::filesystem::path& spare,
                                       std::string_view bytes, FileMode mode, FolderSync folderSync) {
    const mode_t permissions = mode == FileMode::OwnerOnly ? 0600 : 0644;
    // O_NOFOLLOW and the checks below: only a plain file that nothing else links to is rewritten.
    const int fd = ::open(spare.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, permissions);
    if (fd < 0) return WriteFileAtomically(path, bytes, mode);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        ::close(fd);
        return WriteFileAtomically(path, bytes, mode);
    }
    // The spare holds an older text: whatever a failure leaves in it is never read. A new open
    // writes from the start, and only a longer old text needs cutting (two system calls fewer on
    // most writes, which on one core are the game's time).
    const bool longer = info.st_size > static_cast<off_t>(bytes.size());
    bool ok = ((info.st_mode & 07777) == permissions || ::fchmod(fd, permissions) == 0) && WriteAll(fd, bytes) &&
              (!longer || ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0) && ::fdatasync(fd) == 0;
    std::string failure = ok ? std::string() : Errno();
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = Errno();
    }
    if (!ok) return MakeError("cannot write " + path.string() + ": " + failure);
    if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
        // No target yet, or a file system without exchange: the spare becomes the target, and
        // the next write makes a new one.
        if ((errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) ||
            ::rename(spare.c_str(), path.c_str()) != 0) {
            return MakeError("cannot replace " + path.string() + ": " + Errno());
        }
    }
    if (folderSync == FolderSync::Now) SyncFolderOf(path);
    return Status::Ok();
}

Result<std::string> ReadWholeFile(const std::filesystem::path& path, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return MakeError("missing file " + path.string(), kFileMissing);
        return MakeError("cannot open " + path.string() + ": " + Errno());
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return MakeError("cannot read " + path.string() + ": " + Errno());
    if (!S_ISREG(info.st_mode)) return MakeError(path.string() + ": not a regular file");
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
        return MakeError(path.string() + ": " + std::to_string(info.st_size) + " bytes is more than the limit of " +
                         std::to_string(maxBytes));
    }
    // The size fstat gave is read straight into the result (a bundle is megabytes: one copy
    // fewer); whatever follows, in case the file grew, goes through the buffer below.
    std::string content(static_cast<size_t>(info.st_size), '\0');
    size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return MakeError("cannot read " + path.string() + ": " + Errno());
        }
        if (got == 0) break; // it shrank
        filled += static_cast<size_t>(got);
    }
    content.resize(filled);
    if (filled < static_cast<size_t>(info.st_size)) return content;
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return MakeError("cannot read " + path.string() + ": " + Errno());
        }
        if (got == 0) break;
        // The file may have grown since fstat.
        if (content.size() + static_cast<size_t>(got) > maxBytes) {
            return MakeError(path.string() + ": more than the limit of " + std::to_string(maxBytes) + " bytes");
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}

} // namespace nomlet
