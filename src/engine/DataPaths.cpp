#include "engine/DataPaths.h"

#include <cstdlib>
#include <system_error>

namespace nomlet {

std::filesystem::path DataPaths::DefaultRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "nomlet";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "nomlet";
    }
    return std::filesystem::current_path() / ".nomlet";
}

DataPaths DataPaths::Resolve(const std::optional<std::filesystem::path>& dataDirOverride) {
    return DataPaths(dataDirOverride ? *dataDirOverride : DefaultRoot());
}

Status DataPaths::Ensure() const {
    namespace fs = std::filesystem;
    for (const fs::path& dir : {root_, Doc()}) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) return MakeError("cannot create data folder " + dir.string() + ": " + ec.message());
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    return Status::Ok();
}

} // namespace nomlet
