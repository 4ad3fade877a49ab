#pragma once
// Owner of the eight save documents for the whole process, and their local store. Documents are
// changed by game code through their Doc() accessors and only marked dirty; the save pass, run
// once per frame after all other per-frame work, raises the save generation, serializes every
// dirty document on the main thread and hands each text to a worker that encrypts it and
// replaces its file atomically. The texts written are queued in toSync for upload; the cloud
// synchronisation installs the upload through SetSyncHandler.
//
// Threads: everything here belongs to the main thread except the workers' writes, which see only
// their key, their text and the pending-write count (guarded by lockObject). A save pass never
// starts while writes of the previous pass are pending, so no two workers write one file at once.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"
#include "framework/BaseMonoManager.h"
#include "framework/EventListener.h"
#include "framework/IntervalRunner.h"
#include "save/AchievementDoc.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"
#include "save/GameDoc.h"
#include "save/OfflineDoc.h"
#include "save/PlayerDoc.h"
#include "save/SaveStore.h"
#include "save/SignInDoc.h"
#include "save/VersionDoc.h"

namespace nomlet {

class Settings;
class DataPaths;
class WorkerPool;
class EndOfFrameHook;

// The set-up of the save manager, made by the start-up flow before Initialize.
struct SaveDocManagerConfig {
    std::filesystem::path docDir; // the data directory's "Doc"
    std::string aesKey;           // 32 bytes; a secret of the build, never logged
    std::string aesIv;            // 16 bytes; a secret of the build, never logged
    // One per document: a pass that writes them all (the first of every start) syncs them side by
    // side instead of two at a time, and a headless frame that waits for the writes waits for one
    // sync rather than four.
    size_t writerThreads = 8;
    // Called before each file write: on the worker for a pass's writes, on the caller for Write
    // (tests hold writes back with it).
    std::function<void(const std::string& key)> beforeWrite;

    // The game's set-up: the folder from the data paths, key and IV from the settings
    // "save.aesKey" and "save.aesIv".
    static Result<SaveDocManagerConfig> FromSettings(const Settings& settings, const DataPaths& paths);
};

// How a document came out of loading. Unreadable: the file exists but could not be read (no
// permission, an I/O error); it is left where it is and the document is not written this session.
enum class DocLoad { FromFile, Started, Recovered, Unreadable };

class SaveDocManager : public BaseMonoManager<SaveDocManager>, public EventListener {
public:
    using SyncQueue = nlohmann::ordered_map<std::string, std::string>; // key -> text, in queue order
    // Starts an upload of the queue; it owns emptying the queue and sets synchronizing back to
    // false when its exchange is over.
    using SyncHandler = std::function<void(SyncQueue& queue)>;

    // The document keys, in registration order (the order of every walk over the documents).
    static constexpr std::array<std::string_view, 8> kDocKeys = {"Version", "Player", "Game",    "Attribute",
                                                                  "SignIn",  "Chest",  "Offline", "Achievement"};

    SaveDocManager();
    ~SaveDocManager() override;

    // Takes the set-up, then runs OnInitialize (register, create the folder, subscribe to NewDay,
    // load every document). Fails on a key or IV of the wrong size or a folder that cannot be made.
    Status Initialize(SaveDocManagerConfig config);

    void Register(bool register_);
    // Loads every document; a missing file gives start values, a damaged one is set aside first.
    void LoadAll();
    DocLoad Read(std::string_view key, ISaveDoc& saveDoc);
    void SaveAll();
    void ClearAll();
    void OnNewDay();

    // The save pass. Called directly (leaving the game, tests) it writes every dirty document now.
    // The engine runs it after every frame's late updates as FramePass.
    void SavePass();
    // A pass (after any pending writes) whose document `first` is written and durable before any
    // other file of the pass is written: a commit whose text the others depend on (a granted
    // reward's game document carrying the other documents' texts). Nothing waits for the writes;
    // a failed commit leaves the other documents unwritten, to be retried by a later pass.
    void CommitPass(std::string_view first);
    // The per-frame pass (`now`: unscaled frame time; `frameSeconds`: this frame's game time):
    // the upload steps every frame, the writes coalesced. A change after a quiet spell is written
    // in its own frame; changes that follow within kWriteSpacing seconds of that write wait for
    // its end, so a burst is one write per document (a document changed every frame is written
    // about once per spacing, not once per frame). A frame in which an upload would start writes
    // at once, so that the upload carries the latest texts on its usual cadence.
    void FramePass(double now, float frameSeconds);
    // Whether a frame pass at `now` can do nothing, whatever is dirty: without an account it
    // starts no upload, and it falls within the spacing after the last pass that wrote.
    bool FramePassIdleAt(double now) const { return player_uid.empty() && WithinWriteSpacing(now); }
    static constexpr double kWriteSpacing = 1.0; // the upload cadence: queued texts lose nothing
    // How long a writer stays reachable after its write (the spacing and some margin).
    static constexpr std::chrono::milliseconds kWriterLinger{1500};

    // The decrypted text of a document's file; empty for a missing file, an error for a damaged one.
    Result<std::string> ReadFromFile(std::string_view key) const;
    // Encrypts and writes on the calling thread, after any pending writes have finished.
    Status Write(std::string_view key, std::string_view StrData);
    // Deletes the save folder with everything in it and creates it again, empty (after any pending
    // writes, so that none lands in the new folder).
    Status ClearAllDockFile();
    const std::filesystem::path& SavePath() const;

    // One JSON object: document key -> that document's text (serializes, so clears dirty flags).
    std::string Dump();

    // The document registered under `key`, or null.
    ISaveDoc* Find(std::string_view key) const;

    // Documents whose changes are not on disk: the last write failed, or the file could not be
    // read at start (such a document is never written over its file). What a quit reports.
    std::vector<std::string> UnsavedDocuments() const;
    // Whether UnsavedDocuments would be empty, without building it (asked every frame).
    bool AllSaved() const;
    // A document that was set aside as damaged restarted from new values; its local copy must not
    // win over the cloud copy. The mark survives restarts (a file beside the set-aside copies)
    // until the synchronisation has taken the cloud copy and clears it.
    bool NeedsCloudCopy(std::string_view key) const;
    void ClearCloudCopyMark(std::string_view key);

    void SetSyncHandler(SyncHandler handler) { syncHandler_ = std::move(handler); }
    int PendingWrites() const;
    // Blocks until the writes handed to the workers have finished (tests, shutdown).
    void WaitForWrites();
    bool Initialized() const { return store_.has_value(); }

    std::string player_uid; // the logged-in account's user id; empty before login
    std::string platform;   // the login platform of the account's first linked social account

    VersionDoc Version;
    PlayerDoc Player;
    GameDoc Game;
    AttributeDoc Attribute;
    SignInDoc SignIn;
    ChestDoc Chest;
    OfflineDoc Offline;
    AchievementDoc Achievement;

    nlohmann::ordered_map<std::string, ISaveDoc*> AllDocs; // key -> document, registration order
    SyncQueue toSync;                                      // texts written and not yet uploaded
    IntervalRunner syncInterval;                           // upload cadence: 1 s of game time
    bool synchronizing = false;                            // an upload is in flight

protected:
    void OnInitialize() override;
    void _OnDestroy() override;

private:
    // Hands the pass's batch to the workers: the main thread hands it to one writer (the one
    // still lingering from the last pass, or a sleeping one woken), which wakes as many more as
    // there are texts (up to the pool's count), so a pass costs the frame one wake at most, and
    // nothing is allocated for it.
    void WriteAsync();
    // Writes batch_[first], batch_[first + step], ... below `count`; the job that writes the
    // pass's last file syncs the folder once for all of them and then counts them written.
    void WriteBatch(size_t first, size_t step, size_t count);
    // Writes batch_[0] durably (its name synced too) before the rest of the batch; false when it
    // failed, the rest then counted failed unwritten.
    bool WriteCommit(size_t count);
    void FinishPass(size_t count);
    // Marks dirty again every document whose last write failed.
    void RequeueFailedWrites();
    void MarkNeedsCloudCopy(std::string_view key);
    // Steps 2 to 4 of a pass (the writes) and steps 5 and 6 (the uploads); `write` false skips
    // the writes, leaving dirty documents for a later pass.
    void RunPass(bool write, std::optional<size_t> commitSlot = std::nullopt);
    void RunUploads(bool wasSynchronizing);

    std::optional<SaveStore> store_;
    SyncHandler syncHandler_;
    std::function<void(const std::string& key)> beforeWrite_;
    bool registered_ = false; // subscribed to NewDay
    std::optional<double> lastWrite_; // frame time of the last frame pass that wrote
    bool WithinWriteSpacing(double now) const {
        return lastWrite_ && now >= *lastWrite_ && now - *lastWrite_ < kWriteSpacing;
    }

    // What the writers change last in a pass and the next pass reads first share one cache line:
    // a pass after a quiet spell takes it from the writer's processor once, not once per field.
    alignas(64) mutable std::mutex lockObject; // guards saving, failedWrites_ and failing_
    // Writes started and not yet finished. Changed under lockObject; the frame's checks read it
    // without the lock (a write's last reading of its text comes before its release here).
    std::atomic<int> saving{0};
    // The sizes of failedWrites_ and failing_, set with them under lockObject, for the checks
    // made every frame without taking it (MirrorFailures).
    std::atomic<uint32_t> failedWriteCount_{0};
    std::atomic<uint32_t> failingCount_{0};
    std::atomic<uint32_t> unwritten_{0}; // the pass's files its jobs have not yet written
    std::condition_variable writesDone_;
    std::vector<std::string> failedWrites_; // keys whose last write failed, not yet requeued
    std::set<std::string, std::less<>> failing_; // keys whose last write failed (reported once)
    void MirrorFailures();
    std::set<std::string, std::less<>> heldBack_; // unreadable at start: never written this session

    // The pass's writes: slots (positions in AllDocs, as in kDocKeys) and their texts, in buffers
    // kept from pass to pass. Filled on the main thread only while no write is pending (a pass
    // never starts then); a worker reads them only for writes not yet counted finished.
    std::array<std::string, kDocKeys.size()> texts_;
    std::array<uint8_t, kDocKeys.size()> batch_{};
    size_t batchSize_ = 0;
    bool commitFirst_ = false; // batch_[0] is a commit, durable before the rest is written
    std::array<Status, kDocKeys.size()> written_; // the pass's outcome per slot, read by FinishPass

    std::unique_ptr<EndOfFrameHook> endOfFrame_;
    // Declared last: destroyed first, so every write finishes while the members it uses exist.
    std::unique_ptr<WorkerPool> writers_;
};

} // namespace nomlet
