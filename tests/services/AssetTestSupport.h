#pragma once
// Helpers of the asset tests: a folder of bundle files built on the fly, a bundle source that
// counts (and can hold back) reads, and a frame loop that runs until a condition holds.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "services/AssetManager.h"
#include "services/BundleFile.h"
#include "services/BundleManifest.h"
#include "support/TempDir.h"

namespace nomlet::test {

inline constexpr double kFrame = 1.0 / 30.0;

// Steps the engine until `done` holds (true) or ten seconds have passed (false). It does not wait
// for the worker pool to go idle, since a test may hold a read back on purpose.
template <typename F>
bool RunUntil(Engine& engine, F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine.Step(kFrame);
        std::this_thread::yield();
    }
    return true;
}

// A streaming-assets folder: "<root>/AssetBundles/<bundle>".
class BundleFolder {
public:
    const std::filesystem::path& root() const { return dir_.path(); }

    void Write(const std::string& bundle, std::vector<BundleFile::Source> entries) {
        Result<std::string> file = BundleFile::Write(std::move(entries));
        ASSERT_TRUE(file.ok()) << file.message();
        WriteRaw(bundle, file.value());
    }
    void WriteRaw(const std::string& bundle, const std::string& bytes) {
        const auto path = dir_.path() / "AssetBundles" / bundle;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(WriteFileAtomically(path, bytes, FileMode::Shared).ok());
    }
    void WriteManifest(std::vector<BundleManifest::Bundle> bundles) {
        Result<BundleManifest> manifest = BundleManifest::Make(std::move(bundles));
        ASSERT_TRUE(manifest.ok()) << manifest.message();
        Write(std::string(BundleManifest::kBundleName),
              {{std::string(BundleManifest::kAssetName), AssetKind::Manifest, manifest->ToJson()}});
    }

private:
    TempDir dir_;
};

// Bundle files held in memory, shared with the worker threads that read them.
class MemoryBundles {
public:
    void Put(const std::string& bundle, std::string bytes) {
        std::lock_guard lock(state_->mutex);
        state_->files[bundle] = std::move(bytes);
    }
    void PutBundle(const std::string& bundle, std::vector<BundleFile::Source> entries) {
        Result<std::string> file = BundleFile::Write(std::move(entries));
        ASSERT_TRUE(file.ok()) << file.message();
        Put(bundle, file.value());
    }
    void PutManifest(std::vector<BundleManifest::Bundle> bundles) {
        Result<BundleManifest> manifest = BundleManifest::Make(std::move(bundles));
        ASSERT_TRUE(manifest.ok()) << manifest.message();
        PutBundle(std::string(BundleManifest::kBundleName),
                  {{std::string(BundleManifest::kAssetName), AssetKind::Manifest, manifest->ToJson()}});
    }
    void Remove(const std::string& bundle) {
        std::lock_guard lock(state_->mutex);
        state_->files.erase(bundle);
    }
    BundleSource Source() const {
        return [state = state_](const std::string& name) -> Result<FileBytes> {
            std::lock_guard lock(state->mutex);
            auto it = state->files.find(name);
            if (it == state->files.end()) return MakeError("missing file AssetBundles/" + name, kFileMissing);
            return FileBytes(it->second);
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::map<std::string, std::string> files;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Wraps a bundle source: counts the reads of each bundle and holds back reads of bundles that
// are "gated" until the test opens the gate. Shared with the worker threads that read.
class CountingSource {
public:
    explicit CountingSource(BundleSource inner) : state_(std::make_shared<State>()) { state_->inner = std::move(inner); }
    ~CountingSource() { OpenAll(); }

    BundleSource Source() const {
        return [state = state_](const std::string& name) {
            {
                std::unique_lock lock(state->mutex);
                ++state->reads[name];
                state->started.insert(name);
                state->changed.notify_all();
                // Never waits for ever: a broken test fails instead of hanging the worker pool.
                state->changed.wait_for(lock, std::chrono::seconds(10), [&] { return !state->gated.count(name); });
            }
            return state->inner(name);
        };
    }
    int Reads(const std::string& name) const {
        std::lock_guard lock(state_->mutex);
        auto it = state_->reads.find(name);
        return it == state_->reads.end() ? 0 : it->second;
    }
    void Gate(const std::string& name) {
        std::lock_guard lock(state_->mutex);
        state_->gated.insert(name);
    }
    void Open(const std::string& name) {
        std::lock_guard lock(state_->mutex);
        state_->gated.erase(name);
        state_->changed.notify_all();
    }
    void OpenAll() {
        std::lock_guard lock(state_->mutex);
        state_->gated.clear();
        state_->changed.notify_all();
    }
    // Waits (briefly) until the read of `name` has begun on a worker.
    bool WaitStarted(const std::string& name) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return state_->started.count(name) != 0; });
    }

private:
    struct State {
        BundleSource inner;
        std::mutex mutex;
        std::condition_variable changed;
        std::map<std::string, int> reads;
        std::set<std::string> gated;
        std::set<std::string> started;
    };
    std::shared_ptr<State> state_;
};

} // namespace nomlet::test
