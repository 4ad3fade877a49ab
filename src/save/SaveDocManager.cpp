#include "save/SaveDocManager.h"

#include <algorithm>
#include <atomic>
#include <cassert>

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
    if (!writers_) writers_ = std::make_unique<WorkerPool>(config.writerThreads);
    if (!endOfFrame_ && Engine::HasCurrent()) {
        endOfFrame_ = std::make_unique<EndOfFrameHook>(Engine::Current().AddEndOfFrameHook([this] { SavePass(); }));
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
    saveDoc.Clear();
    saveDoc.Init();
    saveDoc.set_player_uid(player_uid);
    saveDoc.Save();
    return DocLoad::Recovered;
}

void SaveDocManager::SaveAll() {
    for (auto& [key, doc] : AllDocs) doc->Save();
}

void SaveDocManager::ClearAll() {
    for (auto& [key, doc] : AllDocs) doc->Clear();
    std::lock_guard lock(lockObject);
    failedWrites_.clear();
}

void SaveDocManager::OnNewDay() {
    for (auto& [key, doc] : AllDocs) doc->OnNewDay();
}

void SaveDocManager::RequeueFailedWrites() {
    std::vector<std::string> failed;
    {
        std::lock_guard lock(lockObject);
        failed.swap(failedWrites_);
    }
    for (const auto& key : failed) {
        if (ISaveDoc* doc = Find(key)) doc->Save();
    }
}

void SaveDocManager::SavePass() {
    if (!store_) return;
    {
        std::lock_guard lock(lockObject);
        if (saving > 0) return;
    }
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
    std::vector<PendingWrite> writes;
    for (auto& [key, doc] : AllDocs) {
        if (!doc->IsNeedSave()) continue;
        std::string text = doc->Serialize();
        Log::Info("write: {0} {1} {2}", key, text, text.size());
        if (!wasSynchronizing) toSync[key] = text;
        writes.push_back({key, std::move(text)});
    }
    if (!writes.empty()) {
        {
            std::lock_guard lock(lockObject);
            saving += static_cast<int>(writes.size());
        }
        WriteAsync(std::move(writes));
    }

    if (player_uid.empty()) return;
    const bool trigger = !wasSynchronizing && !toSync.empty() && syncHandler_;
    if (syncInterval.UpdateManually(trigger, IntervalRunner::kForever)) {
        synchronizing = true;
        syncHandler_(toSync);
    }
}

void SaveDocManager::WriteAsync(std::vector<PendingWrite> writes) {
    struct Batch {
        std::vector<PendingWrite> writes;
        std::atomic<size_t> next{0};
    };
    auto batch = std::make_shared<Batch>();
    batch->writes = std::move(writes);
    const size_t jobs = std::min(batch->writes.size(), writers_->ThreadCount());
    for (size_t i = 0; i < jobs; ++i) {
        writers_->Submit([this, batch] {
            for (size_t n; (n = batch->next.fetch_add(1)) < batch->writes.size();) WriteOne(batch->writes[n]);
        });
    }
}

void SaveDocManager::WriteOne(const PendingWrite& write) {
    if (beforeWrite_) beforeWrite_(write.key);
    Status written = store_->WriteText(write.key, write.text);
    if (!written.ok()) Log::Error("save: writing {0} failed: {1}", write.key, written.message());
    {
        std::lock_guard lock(lockObject);
        if (!written.ok()) failedWrites_.push_back(write.key);
        --saving;
    }
    writesDone_.notify_all();
}

int SaveDocManager::PendingWrites() const {
    std::lock_guard lock(lockObject);
    return saving;
}

void SaveDocManager::WaitForWrites() {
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
    return store_->WriteText(key, StrData);
}

Status SaveDocManager::ClearAllDockFile() {
    assert(store_ && "SaveDocManager::ClearAllDockFile before Initialize");
    WaitForWrites();
    {
        std::lock_guard lock(lockObject);
        failedWrites_.clear();
    }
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
