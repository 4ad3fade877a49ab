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

// Reads a whole file; a missing file is an error whose code is kFileMissing.
inline constexpr int kFileMissing = 2;
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

} // namespace nomlet
