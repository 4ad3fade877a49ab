/*
 * Feeds ConfigManager's tables from the bundle "gen/cfgdata". A TableLoader turns a table name
 * into that table's bytes or an error, and both loaders here end in TableFrom; one holds a given
 * bundle, the other looks the bundle up anew on each call. The two load functions install the
 * holding loader for a single LoadAll, then swap in the look-up loader for later loads.
 */
#include "services/CfgDataLoader.h"

#include "config/ConfigManager.h"
#include "engine/AtomicFile.h"
#include "services/AssetManager.h"

namespace nomlet {

namespace {
// Copies the asset's bytes into the returned string, so the result does not depend on the bundle
// staying alive. An entry of another kind is refused instead of being handed on as table data.
Result<std::string> TableFrom(const AssetBundle& bundle, const std::string& name) {
    AssetPtr asset = bundle.Find(name);
    if (!asset) return MakeError("bundle " + bundle.name() + " has no table " + name, kFileMissing);
    if (asset->kind() != AssetKind::Table) {
        return MakeError("bundle " + bundle.name() + ": " + name + " is a " + std::string(KindName(asset->kind())) +
                         ", not a table");
    }
    return std::string(asset->Bytes());
}
} // namespace

TableLoader BundleTableLoader(BundlePtr bundle) {
    // The closure owns its BundlePtr for as long as the loader exists. A null bundle is accepted
    // here and fails only when a table is asked for.
    return [bundle = std::move(bundle)](const std::string& name) -> Result<std::string> {
        if (!bundle) return MakeError("no configuration bundle");
        return TableFrom(*bundle, name);
    };
}

TableLoader CfgDataTableLoader() {
    return [](const std::string& name) -> Result<std::string> {
        // The loaded bundle is looked up inside the closure, so one that is loaded or unloaded
        // after SetLoader still counts for the next table.
        BundlePtr bundle = AssetManager::LoadedBundle(kCfgDataBundle);
        if (!bundle) {
            Result<BundlePtr> read = AssetManager::ReadBundleNow(std::string(kCfgDataBundle));
            if (!read) return read.error();
            bundle = std::move(read).value();
        }
        return TableFrom(*bundle, name);
    };
}

Status LoadConfigNow() {
    BundlePtr bundle = AssetManager::LoadedBundle(kCfgDataBundle);
    if (!bundle) {
        Result<BundlePtr> read = AssetManager::ReadBundleNow(std::string(kCfgDataBundle));
        if (!read) {
            // Every table fails with the bundle's reason, as the per-table loader reports it.
            ConfigManager::SetLoader(CfgDataTableLoader());
            return ConfigManager::LoadAll();
        }
        bundle = std::move(read).value();
    }
    ConfigManager::SetLoader(BundleTableLoader(std::move(bundle)));
    Status loaded = ConfigManager::LoadAll();
    // The result is already held in `loaded`, so the swap happens after a failed load too. It
    // replaces the loader that owns the bundle.
    ConfigManager::SetLoader(CfgDataTableLoader());
    return loaded;
}

Task<Status> LoadConfigFromBundle() {
    Result<BundlePtr> bundle = co_await AssetManager::LoadAssetBundle(std::string(kCfgDataBundle));
    // This early exit leaves the installed loader as it was, unlike LoadConfigNow, which installs
    // the look-up loader even when the read fails.
    if (!bundle) co_return bundle.status();
    ConfigManager::SetLoader(BundleTableLoader(bundle.value()));
    Status loaded = ConfigManager::LoadAll();
    // Later loads read the bundle again when needed rather than keep this copy alive.
    ConfigManager::SetLoader(CfgDataTableLoader());
    // Runs after LoadAll has finished with the bundle, and whether or not the tables loaded.
    AssetManager::UnloadBundle(kCfgDataBundle, true);
    co_return loaded;
}

} // namespace nomlet
