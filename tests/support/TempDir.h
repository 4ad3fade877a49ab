#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it when the
// object goes out of scope.

#include <filesystem>

namespace nomlet::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};

// The source tree's root (set by CTest; falls back to the working directory).
std::filesystem::path SourceDir();
// The build tree's root (set by CTest).
std::filesystem::path BuildDir();

} // namespace nomlet::test
