/*
 * Loads layout prefabs from JSON files below a root folder and shares each parsed prefab through a
 * cache keyed by the requested path.
 */
#include "engine/ui/LayoutSource.h"

namespace nomlet {

namespace {

bool SafeRelative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) {
        return false;
    }
    // Checked part by part, so "a/../b" is refused while a name such as "a..b" passes.
    for (const auto& part : std::filesystem::path(path)) {
        if (part == ".." || part == ".") return false;
    }
    return true;
}

} // namespace

Result<PrefabPtr> DirectoryLayoutSource::Load(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (!SafeRelative(path)) return MakeError("layout path '" + path + "' is not a plain relative path");
    // Counts attempts, failed ones included; cache hits don't count. Failures are not cached, so
    // the next request reads the file again.
    ++filesRead_;
    auto prefab = Prefab::LoadFile(root_ / (path + ".json"));
    if (!prefab) return MakeError("cannot load layout '" + path + "': " + prefab.message());
    auto shared = std::make_shared<const Prefab>(std::move(prefab).value());
    cache_.emplace(path, shared);
    return PrefabPtr(shared);
}

Task<Result<PrefabPtr>> DirectoryLayoutSource::LoadAsync(std::string path) { co_return Load(path); }

} // namespace nomlet
