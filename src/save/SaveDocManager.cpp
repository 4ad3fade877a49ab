#include "save/SaveDocManager.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/AtomicFile.h"
#include "engine/DataPaths.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/WorkerPool.h"
#include "framework/GlobalEvent.h"
#include "save/SaveClock.h"

namespace nomlet {

Result<SaveDocManagerConfig> SaveDocManagerConfig::FromSettings(const Settings& settings, const DataPaths& paths) {
    auto key = settings.GetString("save.aesKey");
    if (!key) return key.error();
    auto iv = settings.GetString("save.aesIv");
    if (!iv) return iv.error();
    SaveDocManagerConfig config;
    config.docDir = paths.Doc();
    config.aesKey = std::move(key).value();
    config.aesIv = std::move(iv).value();
    return config;
}

SaveDocManager::SaveDocManager() : syncInterval(1, 0, false) {}

SaveDocManager::~SaveDocManager() {
    Register(false);
    // The workers' writes finish before the pool joins (its destructor drains every job).
    writers_.reset();
}

Status SaveDocManager::Initialize(SaveDocManagerConfig config) {
    auto cipher = SaveCipher::Create(config.aesKey, config.aesIv);
    // The settings' text is not needed once the cipher holds the bytes.
    std::fill(config.aesKey.begin(), config.aesKey.end(), '\0');
    std::fill(config.aesIv.begin(), config.aesIv.end(), '\0');
    if (!cipher) return MakeError("save manager: " + cipher.message());
    WaitForWrites();
    SaveStore store(config.docDir, std::move(cipher).value());
    if (Status dir = store.EnsureDir(); !dir.ok()) return MakeError("save manager: " + dir.message());
    store_.emplace(std::move(store));
    beforeWrite_ = std::move(config.beforeWrite);
    // The frame never waits for storage: the writers run below the game's thread. One of them
    // stays reachable for a little over the spacing of the writes, so that handing a pass's texts
    // to it costs the frame no wake-up of a sleeping processor.
    if (!writers_) {
        writers_ = std::make_unique<WorkerPool>(config.writerThreads, WorkerPriority::Background, kWriterLinger);
    }
    if (!endOfFrame_ && Engine::HasCurrent()) {
        Engine& engine = Engine::Current();
        endOfFrame_ = std::make_unique<EndOfFrameHook>(
            engine.AddEndOfFrameHook([this, &engine] { FramePass(engine.Frame().UnscaledTime(), engine.Frame().DeltaTime()); }));
    }
    BaseMonoManager<SaveDocManager>::Initialize();
    return Status::Ok();
}

void SaveDocManager::OnInitialize() {
    assert(store_ && "SaveDocManager::Initialize(config) gives the save folder and key");
    AllDocs.clear();
    ISaveDoc* docs[] = {&Version, &Player, &Game, &Attribute, &SignIn, &Chest, &Offline, &Achievement};
    for (size_t i = 0; i < kDocKeys.size(); ++i) AllDocs[std::string(kDocKeys[i])] = docs[i];
    store_->RemoveStaleTemporaries();
    Register(true);
    LoadAll();
}

void SaveDocManager::_OnDestroy() { Register(false); }

void SaveDocManager::Register(bool register_) {
    if (register_ == registered_) return;
    registered_ = register_;
    GlobalEvent::Dispatcher().RegisterEvent(EventName::NewDay, MakeHandler<&SaveDocManager::OnNewDay>(this), register_);
}

void SaveDocManager::LoadAll() {
    for (auto& [key, doc] : AllDocs) Read(key, *doc);
}

DocLoad SaveDocManager::Read(std::string_view key, ISaveDoc& saveDoc) {
    assert(store_ && "SaveDocManager::Read before Initialize");
    auto text = store_->ReadText(key);
    std::string problem;
    if (text && text->empty()) {
        saveDoc.Init();
        saveDoc.set_player_uid(player_uid);
        saveDoc.Save();
        return DocLoad::Started;
    }
    if (text) {
        Log::Info("read: {0} {1} {2}", key, *text, text->size());
        Status parsed = saveDoc.Deserialize(*text);
        if (parsed.ok()) {
            Log::Info("Deserialize finish");
            return DocLoad::FromFile;
        }
        problem = parsed.message();
    } else if (text.error().code == SaveStore::kUnreadable) {
        // The file may well be good (a permission, a passing I/O error): it stays where it is and
        // the game plays on with new values in memory, never writing them over it.
        Log::Error("save: {0} cannot be read ({1}); the file is left as it is and this document will not be saved "
                   "until the game starts with it readable",
                   key, text.message());
        saveDoc.Clear();
        saveDoc.Init();
        saveDoc.set_player_uid(player_uid);
        heldBack_.insert(std::string(key));
        return DocLoad::Unreadable;
    } else {
        problem = text.message();
    }
    // A damaged file is kept aside for support and the document starts over; it is never used
    // half-read.
    auto aside = store_->MoveAside(key, SaveClock::Now());
    if (aside) {
        Log::Error("save: {0} is damaged ({1}); moved to {2}, starting from new values", key, problem,
                   aside->string());
    } else {
        Log::Error("save: {0} is damaged ({1}) and could not be set aside ({2}); starting from new values", key,
                   problem, aside.message());
    }
    MarkNeedsCloudCopy(key);
    saveDoc.Clear();
    saveDoc.Init();
    saveDoc.set_player_uid(player_uid);
    saveDoc.Save();
    return DocLoad::Recovered;
}

void SaveDocManager::MarkNeedsCloudCopy(std::string_view key) {
    const std::filesystem::path mark = store_->CloudMarkPath(key);
    if (Status written = WriteFileAtomically(mark, "", FileMode::OwnerOnly); !written) {
        Log::Error("save: cannot mark {0} to take its cloud copy: {1}", key, written.message());
    }
}

bool SaveDocManager::NeedsCloudCopy(std::string_view key) const {
    if (!store_) return false;
    std::error_code ec;
    return std::filesystem::exists(store_->CloudMarkPath(key), ec);
}

void SaveDocManager::ClearCloudCopyMark(std::string_view key) {
    if (!store_) return;
    std::error_code ec;
    std::filesystem::remove(store_->CloudMarkPath(key), ec);
    if (ec) Log::Error("save: cannot clear the cloud-copy mark of {0}: {1}", key, ec.message());
}

std::vector<std::string> SaveDocManager::UnsavedDocuments() const {
    std::set<std::string, std::less<>> unsaved(heldBack_.begin(), heldBack_.end());
    {
        std::lock_guard lock(lockObject);
        unsaved.insert(failing_.begin(), failing_.end());
    }
    std::vector<std::string> ordered;
    for (std::string_view key : kDocKeys) {
        if (unsaved.count(key)) ordered.emplace_back(key);
    }
    return ordered;
}

bool SaveDocManager::AllSaved() const {
    return heldBack_.empty() && failingCount_.load(std::memory_order_acquire) == 0;
}

void SaveDocManager::MirrorFailures() {
    failedWriteCount_.store(static_cast<uint32_t>(failedWrites_.size()), std::memory_order_release);
    failingCount_.store(static_cast<uint32_t>(failing_.size()), std::memory_order_release);
}

void SaveDocManager::SaveAll() {
    for (auto& [key, doc] : AllDocs) doc->Save();
}

void SaveDocManager::ClearAll() {
    for (auto& [key, doc] : AllDocs) doc->Clear();
    std::lock_guard lock(lockObject);
    failedWrites_.clear();
    failing_.clear();
    MirrorFailures();
}

void SaveDocManager::OnNewDay() {
    for (auto& [key, doc] : AllDocs) doc->OnNewDay();
}

// The pass's own code is marked hot (as are the text writer's and each document's serializer):
// the linker keeps hot code together, and a pass that runs once a second after the frame's work
// finds its code cold, so it is fetched from a few adjacent pages rather than from one per file.
[[gnu::hot]] void SaveDocManager::RequeueFailedWrites() {
    // Up to date: the pass runs only once the last write's release of saving has been seen.
    if (failedWriteCount_.load(std::memory_order_acquire) == 0) return;
    std::vector<std::string> failed;
    {
        std::lock_guard lock(lockObject);
        failed.swap(failedWrites_);
        MirrorFailures();
    }
    for (const auto& key : failed) {
        if (ISaveDoc* doc = Find(key)) doc->Save();
    }
}

[[gnu::hot]] void SaveDocManager::SavePass() {
    if (!store_ || saving.load(std::memory_order_acquire) > 0) return;
    RunPass(true);
}

void SaveDocManager::CommitPass(std::string_view first) {
    if (!store_) return;
    WaitForWrites();
    const auto slot = std::find(kDocKeys.begin(), kDocKeys.end(), first);
    assert(slot != kDocKeys.end() && "a commit names a document");
    RunPass(true, static_cast<size_t>(slot - kDocKeys.begin()));
}

void SaveDocManager::FramePass(double now, float frameSeconds) {
    if (!store_ || saving.load(std::memory_order_acquire) > 0) return;
    // An upload that would start this frame takes the latest texts: the writes do not wait then,
    // so uploads keep their cadence (and come at most once a second themselves).
    const bool uploadDue = !synchronizing && !player_uid.empty() && syncHandler_ &&
                           syncInterval.count < IntervalRunner::kForever &&
                           syncInterval.elapsed + frameSeconds > syncInterval.interval;
    const bool spaced = uploadDue || !WithinWriteSpacing(now);
    bool dirty = false;
    for (auto& [key, doc] : AllDocs) dirty = dirty || (doc->IsNeedSave() && !heldBack_.count(key));
    dirty = dirty || failedWriteCount_.load(std::memory_order_acquire) > 0;
    const bool write = dirty && spaced;
    if (write) lastWrite_ = now;
    RunPass(write);
}

[[gnu::hot]] void SaveDocManager::RunPass(bool write, std::optional<size_t> commitSlot) {
    if (!write) return RunUploads(synchronizing);
    RequeueFailedWrites();

    bool otherDirty = false;
    for (auto& [key, doc] : AllDocs) {
        if (doc != &Version && doc->IsNeedSave()) {
            otherDirty = true;
            break;
        }
    }
    if (otherDirty) Version.Update();

    const bool wasSynchronizing = synchronizing;
    assert(AllDocs.size() <= kDocKeys.size() && "one text buffer per document");
    batchSize_ = 0;
    size_t slot = 0;
    for (auto& [key, doc] : AllDocs) {
        const size_t at = slot++;
        assert(key == kDocKeys[at] && "documents in the order of their keys");
        if (!doc->IsNeedSave() || (!heldBack_.empty() && heldBack_.count(key))) continue;
        std::string& text = texts_[at];
        doc->SerializeTo(text);
        Log::Info("write: {0} {1} {2}", key, text, text.size());
        if (!wasSynchronizing) toSync[key] = text;
        batch_[batchSize_++] = static_cast<uint8_t>(at);
    }
    // The commit goes first; the others keep their order.
    commitFirst_ = false;
    if (commitSlot) {
        auto* const end = batch_.begin() + batchSize_;
        auto* const at = std::find(batch_.begin(), end, static_cast<uint8_t>(*commitSlot));
        if (at != end) {
            std::rotate(batch_.begin(), at, at + 1);
            commitFirst_ = true;
        }
    }
    if (batchSize_ > 0) {
        {
            std::lock_guard lock(lockObject);
            saving += static_cast<int>(batchSize_);
        }
        WriteAsync();
    }

    RunUploads(wasSynchronizing);
}

[[gnu::hot]] void SaveDocManager::RunUploads(bool wasSynchronizing) {
    if (player_uid.empty()) return;
    const bool trigger = !wasSynchronizing && !toSync.empty() && syncHandler_;
    if (syncInterval.UpdateManually(trigger, IntervalRunner::kForever)) {
        synchronizing = true;
        syncHandler_(toSync);
    }
}

[[gnu::hot]] void SaveDocManager::WriteAsync() {
    // The jobs carry only small values (no allocation for them), and each reads the batch's size
    // before its first write: once the last write is counted, the main thread may refill it. They
    // hold the pool itself, not writers_: a pass handed off in the frame that destroys the manager
    // runs while the pool drains in the destructor, which has already let go of writers_.
    WorkerPool* pool = writers_.get();
    unwritten_.store(static_cast<uint32_t>(batchSize_), std::memory_order_relaxed);
    pool->Submit([this, pool] {
        const size_t count = batchSize_;
        const size_t from = commitFirst_ ? 1 : 0;
        if (from == 1 && !WriteCommit(count)) return;
        const size_t step = std::min(count - from, pool->ThreadCount());
        for (size_t first = from + 1; first < from + step; ++first) {
            pool->Submit([this, first = static_cast<uint8_t>(first), step = static_cast<uint8_t>(step),
                          count = static_cast<uint8_t>(count)] { WriteBatch(first, step, count); });
        }
        if (step > 0) WriteBatch(from, step, count);
    });
}

bool SaveDocManager::WriteCommit(size_t count) {
    const size_t slot = batch_[0];
    const std::string_view key = kDocKeys[slot];
    if (beforeWrite_) beforeWrite_(std::string(key));
    written_[slot] = store_->WriteText(key, texts_[slot], FolderSync::Now);
    const bool committed = written_[slot].ok();
    if (!committed) {
        for (size_t n = 1; n < count; ++n) {
            written_[batch_[n]] = MakeError("not written: the " + std::string(key) + " document it depends on was not written");
        }
    }
    const uint32_t done = committed ? 1 : static_cast<uint32_t>(count);
    if (unwritten_.fetch_sub(done, std::memory_order_acq_rel) == done) FinishPass(count);
    return committed;
}

void SaveDocManager::WriteBatch(size_t first, size_t step, size_t count) {
    // Each file's bytes are synced by its own write; the names wait for the one folder sync.
    size_t done = 0;
    for (size_t n = first; n < count; n += step, ++done) {
        const size_t slot = batch_[n];
        const std::string_view key = kDocKeys[slot];
        if (beforeWrite_) beforeWrite_(std::string(key));
        written_[slot] = store_->WriteText(key, texts_[slot], FolderSync::ByCaller);
    }
    // acq_rel: the job that brings the count to 0 sees every other job's outcome.
    if (unwritten_.fetch_sub(static_cast<uint32_t>(done), std::memory_order_acq_rel) == done) FinishPass(count);
}

void SaveDocManager::FinishPass(size_t count) {
    // A commit written alone has synced the folder itself.
    const Status synced = commitFirst_ && count == 1 ? Status::Ok() : store_->SyncDir();
    {
        std::lock_guard lock(lockObject);
        for (size_t n = 0; n < count; ++n) {
            const size_t slot = batch_[n];
            const std::string_view key = kDocKeys[slot];
            const Status& written = written_[slot].ok() ? synced : written_[slot];
            // A failing write is retried every pass; it is reported when it starts failing and
            // when it works again, not once a frame.
            if (!written.ok()) {
                failedWrites_.emplace_back(key);
                if (failing_.emplace(key).second) {
                    Log::Error("save: writing {0} failed: {1} (retrying; the game plays on with it in memory)", key,
                               written.message());
                }
            } else if (auto it = failing_.find(key); it != failing_.end()) {
                failing_.erase(it);
                Log::Warning("save: writing {0} works again", key);
            }
        }
        MirrorFailures();
        // Counted written only now that the folder holds their names: a caller that waits for
        // the writes finds them durable.
        saving.fetch_sub(static_cast<int>(count), std::memory_order_release);
    }
    writesDone_.notify_all();
}

int SaveDocManager::PendingWrites() const {
    std::lock_guard lock(lockObject);
    return saving;
}

void SaveDocManager::WaitForWrites() {
    if (writers_ && PendingWrites() > 0) writers_->Hurry();
    std::unique_lock lock(lockObject);
    writesDone_.wait(lock, [this] { return saving == 0; });
}

Result<std::string> SaveDocManager::ReadFromFile(std::string_view key) const {
    assert(store_ && "SaveDocManager::ReadFromFile before Initialize");
    return store_->ReadText(key);
}

Status SaveDocManager::Write(std::string_view key, std::string_view StrData) {
    assert(store_ && "SaveDocManager::Write before Initialize");
    WaitForWrites();
    if (beforeWrite_) beforeWrite_(std::string(key));
    return store_->WriteText(key, StrData);
}

Status SaveDocManager::ClearAllDockFile() {
    assert(store_ && "SaveDocManager::ClearAllDockFile before Initialize");
    WaitForWrites();
    {
        std::lock_guard lock(lockObject);
        failedWrites_.clear();
        failing_.clear();
        MirrorFailures();
    }
    heldBack_.clear(); // the files it protected are gone with the folder
    return store_->ClearAll();
}

const std::filesystem::path& SaveDocManager::SavePath() const {
    assert(store_ && "SaveDocManager::SavePath before Initialize");
    return store_->Dir();
}

std::string SaveDocManager::Dump() {
    nlohmann::ordered_json dump = nlohmann::ordered_json::object();
    for (auto& [key, doc] : AllDocs) dump[key] = doc->Serialize();
    return dump.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

ISaveDoc* SaveDocManager::Find(std::string_view key) const {
    for (const auto& [name, doc] : AllDocs) {
        if (name == key) return doc;
    }
    return nullptr;
}

} // namespace nomlet
