#pragma once
// The whole of a file's bytes, read once and never changed: a read-only mapping of a large file
// (its pages come straight from the page cache: nothing is zero-filled or copied), or a string
// (a small file, or bytes made in memory). Either way the bytes are one view.
//
// A file that shrinks while it is mapped would make a read of its lost pages raise SIGBUS. The
// process catches that signal for its mappings: the lost pages are replaced by zero pages, stderr
// says so, and the read goes on with zeros, which whoever checks or decodes the bytes refuses as
// damaged (a bundle's CRC, a sound's header). A fault outside these mappings ends the process as
// before. A file replaced by a rename (as the packer writes bundles) never touches a mapping.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "engine/AtomicFile.h"
#include "engine/Result.h"

namespace nomlet {

class FileBytes {
public:
    FileBytes() = default;
    // Bytes that live in memory (tests, built-in data).
    FileBytes(std::string bytes) : owned_(std::move(bytes)) {}
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    std::string_view View() const { return mapped_ ? std::string_view(mapped_, mappedSize_) : std::string_view(owned_); }
    size_t size() const { return mapped_ ? mappedSize_ : owned_.size(); }
    bool Mapped() const { return mapped_ != nullptr; }

private:
    friend Result<FileBytes> ReadFileBytes(const std::filesystem::path& path, size_t maxBytes);
    void Unmap();

    std::string owned_;
    const char* mapped_ = nullptr;
    size_t mappedSize_ = 0;
};

// Files from this size on are mapped; smaller ones are read (a mapping costs more to make and to
// take down than copying a few pages).
inline constexpr size_t kMapFromBytes = size_t{128} << 10;

// ReadWholeFile's bounds and errors (a missing file has code kFileMissing; only a regular file of
// at most `maxBytes` is read), mapping a large file instead of copying it. Its size is read once:
// bytes appended later are not seen.
Result<FileBytes> ReadFileBytes(const std::filesystem::path& path, size_t maxBytes = kMaxReadBytes);

} // namespace nomlet
