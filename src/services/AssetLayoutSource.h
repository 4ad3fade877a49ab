#pragma once
// The game's source of window layouts for the window manager: layouts ("Prefab/UI/MainUI") come
// from the asset bundles through AssetManager, the UI root template ("UIRoot") from the built-in
// resources through ResourceManager. Parsed templates are kept by path, so a layout is parsed once.
// Owned by the window manager (shared pointer); main thread only.

#include <map>
#include <string>

#include "engine/Prefab.h"
#include "engine/ui/LayoutSource.h"
#include "services/Asset.h"

namespace nomlet {

class AssetLayoutSource final : public ILayoutSource {
public:
    Task<Result<PrefabPtr>> LoadAsync(std::string path) override;
    Result<PrefabPtr> LoadBuiltin(std::string path) override;

private:
    Result<PrefabPtr> Keep(const std::string& key, const Asset& asset, const std::string& path);

    std::map<std::string, PrefabPtr, std::less<>> cache_; // "bundle:<path>" or "builtin:<path>"
};

} // namespace nomlet
