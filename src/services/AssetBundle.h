#pragma once
// A bundle that has been read: its name and the assets it holds, by name. Immutable once made
// (it is built on a worker thread and then handed to the main thread), shared by the asset
// manager's cache and by whoever loaded it; assets outlive it safely because they share its
// storage.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileBytes.h"
#include "engine/Result.h"
#include "services/Asset.h"

namespace nomlet {

class AssetBundle {
public:
    // Checks the file (see BundleFile) and indexes its entries, parsing the prefabs among them;
    // `name` is the bundle's name. The assets share `bytes` (a mapping of the file, or a string).
    static Result<std::shared_ptr<const AssetBundle>> FromBytes(std::string name, FileBytes bytes);

    const std::string& name() const { return name_; }
    // The asset called `assetName`, or nullptr when the bundle has none of that name.
    AssetPtr Find(std::string_view assetName) const;
    // Every asset, sorted by name.
    const std::vector<AssetPtr>& Assets() const { return assets_; }
    size_t FileSize() const { return fileSize_; }

private:
    AssetBundle() = default;

    std::string name_;
    std::vector<AssetPtr> assets_;                       // sorted by name
    std::map<std::string, AssetPtr, std::less<>> byName_; // the same assets
    size_t fileSize_ = 0;
};

using BundlePtr = std::shared_ptr<const AssetBundle>;

} // namespace nomlet
