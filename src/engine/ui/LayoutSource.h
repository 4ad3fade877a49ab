#pragma once
// Where window layouts come from. The window manager asks for a layout by asset path
// ("Prefab/UI/MainUI") and awaits it; the UI root template comes synchronously from the built-in
// resources ("UIRoot"). The asset manager provides the game's source; DirectoryLayoutSource reads
// prefab files from a folder of the source tree (development runs and tests).

#include <filesystem>
#include <map>
#include <string>

#include "engine/Prefab.h"
#include "engine/Result.h"
#include "engine/Task.h"

namespace nomlet {

class ILayoutSource {
public:
    virtual ~ILayoutSource() = default;
    virtual Task<Result<PrefabPtr>> LoadAsync(std::string path) = 0;
    virtual Result<PrefabPtr> LoadBuiltin(std::string path) = 0;
};

// Reads "<root>/<path>.json" and keeps what it parsed; a built-in template "X" is read from
// "<root>/<builtinFolder>/X.json" (the built-in resources of a data folder, "Resources/UIRoot").
// Paths must stay inside the root: no "..", no absolute paths.
class DirectoryLayoutSource final : public ILayoutSource {
public:
    explicit DirectoryLayoutSource(std::filesystem::path root, std::string builtinFolder = "Resources")
        : root_(std::move(root)), builtinFolder_(std::move(builtinFolder)) {}

    Task<Result<PrefabPtr>> LoadAsync(std::string path) override;
    Result<PrefabPtr> LoadBuiltin(std::string path) override { return Load(builtinFolder_ + "/" + path); }

    Result<PrefabPtr> Load(const std::string& path);
    size_t FilesRead() const { return filesRead_; }

private:
    std::filesystem::path root_;
    std::string builtinFolder_;
    std::map<std::string, PrefabPtr, std::less<>> cache_;
    size_t filesRead_ = 0;
};

} // namespace nomlet
