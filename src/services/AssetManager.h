#pragma once
// Every run-time asset, by path. Two stores:
//   - bundles: single files below "<streaming assets>/AssetBundles/", read asynchronously on a
//     worker thread and cached until unloaded. The manifest bundle "AssetBundles" lists every
//     bundle and its dependencies; a path belongs to the last bundle, in manifest order, whose
//     name starts the lower-cased path ("Prefab/UI/MainUI" -> "prefab/ui", asset "MainUI").
//   - built-in resources: a plain folder, read synchronously by path.
//
// A plain singleton as the game's managers are; Init is the instance operation the start-up
// flow awaits, everything else is static and runs on the main thread. Parallel requests for one
// bundle share one read: the first marks the name in flight, later ones wait for its outcome, and
// every waiter receives that outcome, the bundle or the error. A name never stays in flight once
// its read has ended, failed or was cancelled, so a later request reads the file again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "engine/Task.h"
#include "framework/BaseManager.h"
#include "services/Asset.h"
#include "services/AssetBundle.h"
#include "services/BundleManifest.h"

namespace nomlet {

// Reads a bundle file's bytes by bundle name. Runs on a worker thread: it must not touch game
// state. A missing file fails with code kFileMissing.
using BundleSource = std::function<Result<FileBytes>(const std::string& bundleName)>;

// "<bundlesDir>/<bundleName>": bundlesDir is the bundles folder itself, whatever its name; names
// that are not safe relative paths are refused. A large bundle file is mapped (ReadFileBytes).
BundleSource BundlesDirSource(std::filesystem::path bundlesDir);
// "<streamingAssets>/AssetBundles/<bundleName>".
BundleSource FolderBundleSource(std::filesystem::path streamingAssets);

class AssetManager final : public BaseManager<AssetManager> {
public:
    // Codes of the errors asset requests end with.
    static constexpr int kNoBundleForPath = 6101; // no bundle name starts the path
    static constexpr int kBundleReadFailed = 6102; // missing, unreadable or damaged bundle file
    static constexpr int kAssetMissing = 6103;     // the bundle has no asset of that name
    static constexpr int kAssetWrongKind = 6104;   // it has one, of another kind

    static constexpr std::string_view platformName = "Android";
    static constexpr std::string_view platformSuffix = "Android/";
    // The authoring project's asset root. Paths given to the loader are relative to it; nothing
    // prepends it.
    static constexpr std::string_view AssetsPath = "Assets/Game/GameAssets/";

    // Where the files are. The streaming-assets folder holds "AssetBundles/"; changing it also
    // replaces the bundle source with FolderBundleSource of it.
    static void SetStreamingAssetsRoot(std::filesystem::path folder);
    static void SetBundleSource(BundleSource source);
    static void SetResourcesRoot(std::filesystem::path folder);
    static void SetPersistentDataRoot(std::filesystem::path folder);
    static const std::filesystem::path& ResourcesRoot();

    // Reads the manifest bundle (which then stays loaded) and takes the bundle names from it.
    // Without it the manifest stays unset: no dependencies are read and no path finds a bundle.
    Task<Status> Init();

    // The asset at `path` from its bundle; when `kind` is given the asset must be of that kind.
    static Task<Result<AssetPtr>> LoadAssetAsync(std::string path, std::optional<AssetKind> kind = std::nullopt);
    // The named bundle, read with its dependencies when needed. Works before Init: without a
    // manifest it reads the named bundle alone.
    static Task<Result<BundlePtr>> LoadAssetBundle(std::string bundleName);
    // A built-in resource, read now. A missing one logs "找不到资源：<path>" and gives nullptr.
    static AssetPtr LoadAsset(std::string_view path, std::optional<AssetKind> kind = std::nullopt);

    // Drops a loaded bundle (nothing when it is not loaded). Assets already handed out stay
    // valid for as long as their holders keep them, whatever the flag says: they share their
    // bundle's storage, so unloading can never leave a holder with freed bytes.
    static void UnloadBundle(std::string_view bundleName, bool unloadAllLoadedObjects);
    static void UnloadAllBundles(bool unloadAllLoadedObjects);

    // Reads a bundle now, on the calling thread, without caching it (the table loader uses it
    // before the frame loop runs). Errors carry kBundleReadFailed.
    static Result<BundlePtr> ReadBundleNow(const std::string& bundleName);
    // Begins reading these bundles at once, in order, side by side on a few threads, for the first
    // request of each (LoadAssetBundle, ReadBundleNow) to take: that request still takes its frames
    // and reports a failed read as it would have. A request that comes before any reader reached
    // its bundle reads it itself, on the main thread, rather than wait. Loaded, loading or unsafe
    // names are skipped.
    static void Prefetch(const std::vector<std::string>& bundleNames);

    // The bundle that holds `path`, or none (logged).
    static std::optional<std::string> GetAssetBundleName(std::string_view path);

    static bool IsLoaded(std::string_view bundleName);
    static bool IsLoading(std::string_view bundleName);
    static BundlePtr LoadedBundle(std::string_view bundleName); // nullptr when not loaded
    static const std::vector<std::string>& bundleNames();
    static const BundleManifest* Manifest(); // nullptr until Init has read it

    // "<persistent data>/Android/" and "<data path>!assets/Android/"; built on first read. Nothing
    // in the game reads them; bundles come from the streaming-assets root above.
    static const std::string& PersistentDataPath();
    static const std::string& StreamingAssetsPath();

    // Forgets every bundle, the manifest and the folders (tests, shutdown). Reads still in flight
    // finish into nothing.
    static void Reset();
};

} // namespace nomlet
