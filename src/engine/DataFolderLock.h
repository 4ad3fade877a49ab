#pragma once
// Keeps a second game off a data folder that one game is using: an exclusive advisory lock
// (flock) on the folder's ".lock" file, held for the lifetime of the object. Two games writing
// the same save files would overwrite each other's progress. The lock goes with the process, so a
// crashed game never leaves the folder locked.

#include <filesystem>

#include "engine/Result.h"

namespace nomlet {

class DataFolderLock {
public:
    static constexpr const char* kFileName = ".lock";

    // Fails with a message naming the folder when another process holds it.
    static Result<DataFolderLock> Acquire(const std::filesystem::path& folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace nomlet
