#pragma once
// Writing a file so that a crash at any instant leaves either the old or the new content: the
// bytes go to a temporary file in the same folder, which is flushed, synced and renamed over the
// old one, and then the folder is synced.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace nomlet {

enum class FileMode { OwnerOnly, Shared }; // 0600 or 0644

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           FileMode mode = FileMode::OwnerOnly);

// The same guarantee for a file that is rewritten often. The bytes overwrite `spare`, a file kept
// in the same folder between writes, which is synced and then exchanged with the target in one
// rename, so that the target's old content becomes the next spare: no file is created or deleted
// per write, which on a journalling file system costs several times the write itself. Where the
// file system cannot exchange two names, or the spare is not a plain file of its own, this is
// WriteFileAtomically.
//
// With FolderSync::ByCaller the new name is not yet durable when this returns: the caller syncs
// the folder (SyncFolder) before it counts the file written, once for all the files it wrote
// there. The file's bytes are synced either way.
enum class FolderSync { Now, ByCaller };
Status WriteFileAtomicallyKeepingSpare(const std::filesystem::path& path, const std::filesystem::path& spare,
                                       std::string_view bytes, FileMode mode = FileMode::OwnerOnly,
                                       FolderSync folderSync = FolderSync::Now);

// Makes the renames done in `folder` durable.
Status SyncFolder(const std::filesystem::path& folder);

// The same write in two steps, for replacing several files all or none: StageFile writes and
// syncs the bytes to a temporary beside the target; Commit renames it over the target. A staged
// file that is never committed removes its temporary, so a failure before the renames changes
// nothing.
class StagedFile {
public:
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    const std::filesystem::path& Target() const { return target_; }
    Status Commit();

private:
    friend Result<StagedFile> StageFile(const std::filesystem::path&, std::string_view, FileMode);
    StagedFile(std::filesystem::path target, std::string temporary)
        : target_(std::move(target)), temporary_(std::move(temporary)) {}
    void Discard();

    std::filesystem::path target_;
    std::string temporary_; // empty once committed or discarded
};

Result<StagedFile> StageFile(const std::filesystem::path& path, std::string_view bytes,
                             FileMode mode = FileMode::OwnerOnly);

// Reads a whole file; a missing file is an error whose code is kFileMissing. Only a regular file
// is read (a FIFO or a device is refused without waiting on it), and one larger than `maxBytes`
// is refused before its bytes are read.
inline constexpr int kFileMissing = 2;
inline constexpr size_t kMaxReadBytes = size_t{256} << 20;
Result<std::string> ReadWholeFile(const std::filesystem::path& path, size_t maxBytes = kMaxReadBytes);

} // namespace nomlet
