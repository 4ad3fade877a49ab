#include "engine/DataPaths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
        // Each missing folder on the way is made owner-only; one that exists keeps its mode (it
        // may be a home folder or a shared one the player chose).
        fs::path prefix;
        for (const fs::path& part : fs::absolute(dir)) {
            prefix /= part;
            if (::mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST) continue;
            return MakeError("cannot create data folder " + prefix.string() + ": " + std::strerror(errno));
        }
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return MakeError("the data folder " + dir.string() + " is not a folder");
    }
    return Status::Ok();
}

} // namespace nomlet
