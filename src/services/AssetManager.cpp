#include "services/AssetManager.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <system_error>

#include "engine/AtomicFile.h"
#include "engine/Awaitables.h"
#include "engine/Log.h"
#include "engine/Excerpt.h"

namespace nomlet {

namespace {

// The outcome of one bundle read, shared by the request that reads and those that wait for it.
struct InFlight {
    std::optional<Result<BundlePtr>> outcome;
};

// Bundles Prefetch reads, in order, on a few reader threads: each reader takes the next name.
struct PrefetchQueue {
    BundleSource source;
    std::vector<std::string> names;
    std::vector<std::promise<Result<BundlePtr>>> reads; // one per name
    // Each name is read by whoever takes it first: a reader, or the request that needs it before
    // any reader came to it (it reads it then rather than wait).
    std::unique_ptr<std::atomic<bool>[]> taken;
    std::atomic<size_t> next{0};
};

// A read Prefetch began, as a request finds it.
struct Ahead {
    std::shared_future<Result<BundlePtr>> read;
    std::shared_ptr<PrefetchQueue> queue;
    size_t index = 0;

    // The read's outcome: read now when no reader has taken it yet, else waited for.
    Result<BundlePtr> Get() const;
};

// Enough to keep the small bundles flowing past the large ones; a thread costs more to start
// than a small bundle takes to read.
constexpr size_t kPrefetchReaders = 3;

struct AssetState {
    std::map<std::string, BundlePtr, std::less<>> loadedBundles;
    std::map<std::string, std::shared_ptr<InFlight>, std::less<>> loadingBundles;
    // Reads begun by Prefetch, each taken by the first request for its bundle.
    std::map<std::string, Ahead, std::less<>> prefetched;
    std::vector<std::future<void>> prefetchReaders; // joined when the state goes
    std::vector<std::string> bundleNames;
    std::optional<BundleManifest> manifest;
    BundleSource source;
    std::filesystem::path streamingAssets;
    std::filesystem::path resources;
    std::filesystem::path persistentData;
    std::string persistentDataPath;  // cache; empty until first read
    std::string streamingAssetsPath; // cache; empty until first read
    uint64_t generation = 0;         // raised by Reset so that reads begun before it store nothing
};

AssetState& State() {
    static AssetState state;
    return state;
}

Error BundleError(const std::string& bundleName, const std::string& why) {
    return MakeError("cannot load bundle " + bundleName + ": " + why, AssetManager::kBundleReadFailed);
}

// Ends a read's in-flight mark however the read ends. A read whose frame is destroyed before it
// finished (its owner went away) resolves its waiters with an error instead of leaving them, and
// the name, waiting for ever.
class FlightGuard {
public:
    FlightGuard(std::string name, std::shared_ptr<InFlight> flight)
        : name_(std::move(name)), flight_(std::move(flight)), generation_(State().generation) {}
    FlightGuard(FlightGuard&& other) noexcept
        : name_(std::move(other.name_)), flight_(std::move(other.flight_)), generation_(other.generation_) {}
    FlightGuard(const FlightGuard&) = delete;
    FlightGuard& operator=(const FlightGuard&) = delete;
    FlightGuard& operator=(FlightGuard&&) = delete;
    ~FlightGuard() {
        if (flight_ && !flight_->outcome) Resolve(BundleError(name_, "the read was cancelled"));
    }

    const std::string& name() const { return name_; }

    void Resolve(Result<BundlePtr> outcome) {
        AssetState& state = State();
        if (generation_ == state.generation) {
            auto it = state.loadingBundles.find(name_);
            if (it != state.loadingBundles.end() && it->second == flight_) state.loadingBundles.erase(it);
            if (outcome) state.loadedBundles[name_] = outcome.value();
        }
        flight_->outcome.emplace(std::move(outcome));
    }

private:
    std::string name_;
    std::shared_ptr<InFlight> flight_;
    uint64_t generation_;
};

// Marks `name` in flight and returns the guard that ends the mark.
FlightGuard BeginFlight(const std::string& name) {
    auto flight = std::make_shared<InFlight>();
    State().loadingBundles[name] = flight;
    return FlightGuard(name, std::move(flight));
}

Result<BundlePtr> ReadWith(const BundleSource& source, const std::string& bundleName) {
    if (!source) return BundleError(bundleName, "no bundle folder is configured");
    try {
        Result<FileBytes> bytes = source(bundleName);
        if (!bytes) return BundleError(bundleName, bytes.message());
        Result<BundlePtr> bundle = AssetBundle::FromBytes(bundleName, std::move(bytes).value());
        if (!bundle) return BundleError(bundleName, bundle.message());
        return bundle;
    } catch (const std::exception& e) {
        return BundleError(bundleName, e.what());
    }
}

// Reads the queue's name at `at` unless someone has taken it.
void ReadAt(PrefetchQueue& queue, size_t at) {
    if (!queue.taken[at].exchange(true)) queue.reads[at].set_value(ReadWith(queue.source, queue.names[at]));
}

// Takes the queue's next name until none is left.
void ReadQueue(const std::shared_ptr<PrefetchQueue>& queue) {
    for (size_t at; (at = queue->next.fetch_add(1)) < queue->names.size();) ReadAt(*queue, at);
}

Result<BundlePtr> Ahead::Get() const {
    ReadAt(*queue, index);
    return read.get();
}

// The read Prefetch began for `bundleName`, taken out so that a later request reads afresh.
std::optional<Ahead> TakePrefetched(const std::string& bundleName) {
    auto& prefetched = State().prefetched;
    auto it = prefetched.find(bundleName);
    if (it == prefetched.end()) return std::nullopt;
    Ahead ahead = std::move(it->second);
    prefetched.erase(it);
    return ahead;
}

// Resumes the awaiting task as a worker's job that has already finished would: at the start of
// the next frame (the frame waits for its workers' jobs before it resumes their tasks).
struct AsFinishedJob {
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) const {
        Engine::Current().Scheduler().PostFromWorker({handle, handle.promise().Context()});
    }
    void await_resume() const noexcept {}
};

// Reads one bundle file on a worker and, back on the main thread, stores it and ends its flight.
// The guard is a parameter so that it ends the flight even if this task is dropped unstarted.
// A prefetched bundle needs no worker: the request resumes when a worker's job would have (the
// next frame), and takes the read then, waiting for the reader that has it or reading it itself
// if no reader came to it. Either way it takes the same frames.
Task<Result<BundlePtr>> LoadBundleInternal(FlightGuard guard) {
    const std::string name = guard.name();
    std::optional<Ahead> ahead = TakePrefetched(name);
    Result<BundlePtr> result = BundleError(name, "not read");
    if (ahead) {
        co_await AsFinishedJob{};
        result = ahead->Get();
    } else {
        // The job is a named local: GCC 12 mishandles closures with owning captures that are
        // temporaries inside a co_await expression.
        auto read = [source = State().source, name]() -> Result<BundlePtr> { return ReadWith(source, name); };
        result = co_await RunOnWorker(std::move(read));
    }
    if (!result) Log::Error("AssetManager.LoadBundleInternal /ERROR/ 加载 {0} 失败: {1}", name, result.message());
    guard.Resolve(result);
    co_return result;
}

// Waits, once per frame, for another request's read of the same bundle.
Task<Result<BundlePtr>> AwaitFlight(std::shared_ptr<InFlight> flight) {
    while (!flight->outcome) co_await NextFrame{};
    co_return *flight->outcome;
}

bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (std::any_of(part.begin(), part.end(), [](char c) { return c == '\\' || static_cast<unsigned char>(c) < 0x20; })) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

} // namespace

BundleSource BundlesDirSource(std::filesystem::path bundlesDir) {
    return [root = std::move(bundlesDir)](const std::string& bundleName) -> Result<FileBytes> {
        if (!IsSafeBundleName(bundleName)) return MakeError("not a bundle name: \"" + Excerpt(bundleName) + "\"");
        return ReadFileBytes(root / std::filesystem::path(bundleName));
    };
}

BundleSource FolderBundleSource(std::filesystem::path streamingAssets) {
    return BundlesDirSource(std::move(streamingAssets) / "AssetBundles");
}

void AssetManager::SetStreamingAssetsRoot(std::filesystem::path folder) {
    State().source = FolderBundleSource(folder);
    State().streamingAssets = std::move(folder);
    State().streamingAssetsPath.clear();
}

void AssetManager::SetBundleSource(BundleSource source) { State().source = std::move(source); }

void AssetManager::SetResourcesRoot(std::filesystem::path folder) { State().resources = std::move(folder); }

void AssetManager::SetPersistentDataRoot(std::filesystem::path folder) {
    State().persistentData = std::move(folder);
    State().persistentDataPath.clear();
}

const std::filesystem::path& AssetManager::ResourcesRoot() { return State().resources; }

Task<Status> AssetManager::Init() {
    Result<BundlePtr> bundle = co_await LoadAssetBundle(std::string(BundleManifest::kBundleName));
    if (!bundle) co_return bundle.status();
    AssetPtr asset = bundle.value()->Find(BundleManifest::kAssetName);
    if (!asset) {
        Log::Error("AssetManager.Init: the bundle {0} has no {1}", BundleManifest::kBundleName, BundleManifest::kAssetName);
        co_return MakeError("the manifest bundle has no " + std::string(BundleManifest::kAssetName));
    }
    Result<BundleManifest> manifest = BundleManifest::Parse(asset->Bytes());
    if (!manifest) {
        Log::Error("AssetManager.Init: {0}", manifest.message());
        co_return manifest.status();
    }
    State().bundleNames = manifest->GetAllAssetBundles();
    State().manifest = std::move(manifest).value();
    co_return Status::Ok();
}

std::optional<std::string> AssetManager::GetAssetBundleName(std::string_view path) {
    const std::string lower = ToLowerAscii(path);
    const std::string* candidate = nullptr;
    // The last match in manifest order wins; the walk never stops early.
    for (const std::string& name : State().bundleNames) {
        if (lower.starts_with(name)) candidate = &name;
    }
    if (!candidate) {
        Log::Error("AssetManager: no bundle holds the resource {0}", path);
        return std::nullopt;
    }
    return *candidate;
}

Task<Result<AssetPtr>> AssetManager::LoadAssetAsync(std::string path, std::optional<AssetKind> kind) {
    std::optional<std::string> bundleName = GetAssetBundleName(path);
    if (!bundleName) co_return MakeError("no bundle holds the resource " + path, kNoBundleForPath);
    Result<BundlePtr> bundle = co_await LoadAssetBundle(*bundleName);
    if (!bundle) co_return MakeError(path + ": " + bundle.message(), kBundleReadFailed);
    const size_t slash = path.rfind('/');
    const std::string assetName = slash == std::string::npos ? path : path.substr(slash + 1);
    AssetPtr asset = bundle.value()->Find(assetName);
    if (!asset) co_return MakeError(path + ": the bundle " + *bundleName + " has no asset " + assetName, kAssetMissing);
    if (kind && asset->kind() != *kind) {
        co_return MakeError(path + ": the asset is of kind " + std::string(KindName(asset->kind())) + ", not " +
                                std::string(KindName(*kind)),
                            kAssetWrongKind);
    }
    co_return asset;
}

Task<Result<BundlePtr>> AssetManager::LoadAssetBundle(std::string bundleName) {
    AssetState& state = State();
    if (auto it = state.loadedBundles.find(bundleName); it != state.loadedBundles.end()) co_return it->second;
    if (auto it = state.loadingBundles.find(bundleName); it != state.loadingBundles.end()) {
        co_return co_await AwaitFlight(it->second);
    }
    if (!IsSafeBundleName(bundleName)) co_return BundleError(bundleName, "not a bundle name");
    FlightGuard own = BeginFlight(bundleName);
    if (state.manifest) {
        // Dependencies that another request is already reading are not waited for: two bundles
        // that depend on each other would otherwise wait for each other.
        std::vector<Task<Result<BundlePtr>>> reads;
        for (const std::string& dependency : state.manifest->GetAllDependencies(bundleName)) {
            if (state.loadedBundles.count(dependency) || state.loadingBundles.count(dependency)) continue;
            reads.push_back(LoadBundleInternal(BeginFlight(dependency)));
        }
        // A failed dependency has been logged; the bundle itself is still read and returned.
        if (!reads.empty()) (void)co_await WhenAll(std::move(reads));
    }
    co_return co_await LoadBundleInternal(std::move(own));
}

AssetPtr AssetManager::LoadAsset(std::string_view path, std::optional<AssetKind> kind) {
    const std::filesystem::path& root = State().resources;
    if (!root.empty() && IsSafeResourcePath(path)) {
        const std::filesystem::path relative(path);
        const std::filesystem::path folder = root / relative.parent_path();
        const std::string stem = relative.filename().string();
        std::error_code ec;
        std::vector<std::filesystem::path> matches;
        for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
            if (!item.is_regular_file(ec)) continue;
            const std::filesystem::path& file = item.path();
            if (file.stem().string() != stem) continue;
            if (kind && KindFromExtension(file.extension().string()) != *kind) continue;
            matches.push_back(file);
        }
        // Several files of one name: the first in name order, so that every machine picks the same.
        std::sort(matches.begin(), matches.end());
        if (!matches.empty()) {
            Result<std::string> bytes = ReadWholeFile(matches.front());
            if (bytes) {
                return std::make_shared<const Asset>(stem, KindFromExtension(matches.front().extension().string()),
                                                     std::move(bytes).value());
            }
            Log::Error("AssetManager.LoadAsset: {0}", bytes.message());
        }
    }
    Log::Error("找不到资源：{0}", path);
    return nullptr;
}

void AssetManager::UnloadBundle(std::string_view bundleName, bool unloadAllLoadedObjects) {
    (void)unloadAllLoadedObjects;
    auto& loaded = State().loadedBundles;
    if (auto it = loaded.find(bundleName); it != loaded.end()) loaded.erase(it);
}

void AssetManager::UnloadAllBundles(bool unloadAllLoadedObjects) {
    (void)unloadAllLoadedObjects;
    State().loadedBundles.clear();
}

Result<BundlePtr> AssetManager::ReadBundleNow(const std::string& bundleName) {
    if (!IsSafeBundleName(bundleName)) return BundleError(bundleName, "not a bundle name");
    if (auto ahead = TakePrefetched(bundleName)) return ahead->Get();
    return ReadWith(State().source, bundleName);
}

void AssetManager::Prefetch(const std::vector<std::string>& bundleNames) {
    AssetState& state = State();
    auto queue = std::make_shared<PrefetchQueue>();
    queue->source = state.source;
    for (const std::string& name : bundleNames) {
        if (!IsSafeBundleName(name) || state.loadedBundles.count(name) || state.loadingBundles.count(name) ||
            state.prefetched.count(name) || std::find(queue->names.begin(), queue->names.end(), name) != queue->names.end()) {
            continue;
        }
        queue->names.push_back(name);
    }
    if (queue->names.empty()) return;
    queue->reads.resize(queue->names.size());
    queue->taken = std::make_unique<std::atomic<bool>[]>(queue->names.size());
    for (size_t i = 0; i < queue->names.size(); ++i) {
        state.prefetched.emplace(queue->names[i], Ahead{queue->reads[i].get_future().share(), queue, i});
    }
    // The main thread starts one reader, which starts the others: a thread takes a while to
    // start, and the start goes on meanwhile. The first reader joins the others before it ends.
    const size_t readers = std::min(kPrefetchReaders, queue->names.size());
    state.prefetchReaders.push_back(std::async(std::launch::async, [queue, readers] {
        std::vector<std::future<void>> others;
        for (size_t i = 1; i < readers; ++i) {
            try {
                others.push_back(std::async(std::launch::async, [queue] { ReadQueue(queue); }));
            } catch (const std::system_error& e) {
                // The readers already there read every name.
                Log::Warning("AssetManager.Prefetch: could not start another reader: {0}", e.what());
                break;
            }
        }
        ReadQueue(queue);
        for (std::future<void>& other : others) other.wait();
    }));
}

bool AssetManager::IsLoaded(std::string_view bundleName) { return State().loadedBundles.count(bundleName) != 0; }

bool AssetManager::IsLoading(std::string_view bundleName) { return State().loadingBundles.count(bundleName) != 0; }

BundlePtr AssetManager::LoadedBundle(std::string_view bundleName) {
    auto it = State().loadedBundles.find(bundleName);
    return it == State().loadedBundles.end() ? nullptr : it->second;
}

const std::vector<std::string>& AssetManager::bundleNames() { return State().bundleNames; }

const BundleManifest* AssetManager::Manifest() { return State().manifest ? &*State().manifest : nullptr; }

const std::string& AssetManager::PersistentDataPath() {
    AssetState& state = State();
    if (state.persistentDataPath.empty()) {
        state.persistentDataPath = state.persistentData.string() + "/" + std::string(platformSuffix);
    }
    return state.persistentDataPath;
}

const std::string& AssetManager::StreamingAssetsPath() {
    AssetState& state = State();
    if (state.streamingAssetsPath.empty()) {
        state.streamingAssetsPath = state.streamingAssets.string() + "!assets/" + std::string(platformSuffix);
    }
    return state.streamingAssetsPath;
}

void AssetManager::Reset() {
    AssetState& state = State();
    const uint64_t generation = state.generation + 1;
    state = AssetState();
    state.generation = generation;
}

} // namespace nomlet
