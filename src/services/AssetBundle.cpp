#include "services/AssetBundle.h"

#include <algorithm>

#include "engine/BoundedJson.h"
#include "engine/Prefab.h"
#include "services/BundleFile.h"

namespace nomlet {

Result<BundlePtr> AssetBundle::FromBytes(std::string name, FileBytes bytes) {
    Result<BundleFile::Index> index = BundleFile::ReadIndex(bytes.View(), name);
    if (!index) return index.error();
    auto storage = std::make_shared<const FileBytes>(std::move(bytes));
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->name_ = std::move(name);
    bundle->fileSize_ = storage->size();
    for (const BundleFile::Entry& entry : index->entries) {
        auto asset = std::make_shared<Asset>(entry.name, entry.kind, storage, index->dataStart + static_cast<size_t>(entry.offset),
                                             static_cast<size_t>(entry.size));
        if (entry.kind == AssetKind::Prefab) {
            // JSON that does not parse is reported by whoever uses it (Asset::ParsePrefab, or the
            // user of the text). Most entries are prefabs, read straight into their tree; the
            // rest (and the rare prefab the quick reader leaves) go through a JSON document.
            if (std::optional<Prefab> quick = Prefab::TryParse(asset->Bytes(), entry.name)) {
                asset->parsed_ = quick->SharedRoot();
            } else if (Result<nlohmann::json> document = ParseBoundedJson(asset->Bytes(), entry.name)) {
                if (Result<Prefab> prefab = Prefab::FromJson(*document, entry.name)) {
                    asset->parsed_ = prefab->SharedRoot();
                } else {
                    asset->document_ = std::make_shared<const nlohmann::json>(std::move(document).value());
                }
            }
        }
        bundle->byName_.emplace(entry.name, asset);
        bundle->assets_.push_back(std::move(asset));
    }
    std::sort(bundle->assets_.begin(), bundle->assets_.end(),
              [](const AssetPtr& a, const AssetPtr& b) { return a->name() < b->name(); });
    return BundlePtr(std::move(bundle));
}

AssetPtr AssetBundle::Find(std::string_view assetName) const {
    auto it = byName_.find(assetName);
    return it == byName_.end() ? nullptr : it->second;
}

} // namespace nomlet
