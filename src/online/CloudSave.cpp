/*
 * Decides whose save files lie on this device, keeps copies of them, and moves the documents
 * between disk and backend. The CloudSave functions keep no state and work on the manager passed
 * in. CloudSync does the continuous part: Attach hooks SyncDoc into the manager, SyncDoc empties
 * the queue into one Upload, and Upload either records what the backend accepted or refills the
 * queue and sets a pause. The fields inFlight_, pausedUntil_ and uploaded_ carry that state from
 * one round to the next.
 */
#include "online/CloudSave.h"

#include <algorithm>

#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "gameplay/Tools.h"
#include "online/KorvixProxy.h"
#include "save/SaveClock.h"
#include "save/VersionDoc.h"

namespace nomlet {

namespace fs = std::filesystem;
using protocol::StorageInfo;
using protocol::StorageRes;

// One document of another owner condemns the whole set: the first mismatch backs up and clears
// everything, then ends the loop. Returns true only when that path was taken, and false when the
// backup failed and the files stayed. The documents were read here just to learn their owner, so
// ClearAll runs at the end in either case.
bool CloudSave::CheckBelonging(SaveDocManager& saves, const fs::path& dataRoot) {
    bool cleared = false;
    for (auto& [key, doc] : saves.AllDocs) {
        const bool hadFile = fs::exists(saves.SavePath() / key);
        saves.Read(key, *doc);
        const std::string owner = doc->player_uid();
        // A file without an owner was played before any login here: it stays and is stamped
        // with the account when the documents load.
        if (owner == saves.player_uid || (owner.empty() && hadFile)) continue;
        Result<fs::path> copy = Backup(saves, dataRoot, "other-account");
        if (!copy) {
            // Nothing is deleted that could not be kept.
            Log::Error("cloud save: the files of another account could not be backed up ({0}); they stay", copy.message());
            break;
        }
        Log::Warning("cloud save: the local files belong to another account; kept in {0}", copy->string());
        if (Status emptied = saves.ClearAllDockFile(); !emptied) Log::Error("cloud save: {0}", emptied.message());
        cleared = true;
        break;
    }
    saves.ClearAll();
    return cleared;
}

// The texts are taken before ClearAll, so the request carries the freshly initialised documents
// whatever the manager holds afterwards.
Task<StorageRes> CloudSave::InitServerDoc(SaveDocManager& saves) {
    std::vector<StorageInfo> list;
    for (auto& [key, doc] : saves.AllDocs) {
        doc->Init();
        StorageInfo entry;
        entry.content_key = key;
        entry.content_value = doc->Serialize();
        list.push_back(std::move(entry));
    }
    saves.ClearAll();
    co_return co_await KorvixProxy::CreateServerDoc(std::move(list));
}

// True means the cloud copy is strictly newer: local 7 against cloud 8 gives true, 7 against 7
// gives false. With no local text, the generation of a newly constructed VersionDoc is compared.
bool CloudSave::CheckVersionDoc(SaveDocManager& saves, const std::string& serverData) {
    VersionDoc server;
    if (Status parsed = server.Deserialize(serverData); !parsed) {
        Log::Warning("cloud save: the cloud version document is not one ({0}); the local files stand", parsed.message());
        return false;
    }
    VersionDoc local;
    Result<std::string> text = saves.ReadFromFile("Version");
    if (text && !text->empty()) (void)local.Deserialize(*text);
    Log::Info("cloud save: local generation {0}, cloud generation {1}", local.Version(), server.Version());
    return local.Version() < server.Version();
}

// Returns an empty path, not an error, when no document file exists, so success alone does not
// mean a folder was made.
Result<fs::path> CloudSave::Backup(SaveDocManager& saves, const fs::path& dataRoot, std::string_view reason) {
    // Pending writes must reach the disk first, or the copy could miss the latest texts.
    saves.WaitForWrites();
    std::error_code error;
    bool any = false;
    for (std::string_view key : SaveDocManager::kDocKeys) any = any || fs::exists(saves.SavePath() / std::string(key), error);
    if (!any) return fs::path();
    const fs::path root = dataRoot / std::string(kBackupFolder);
    fs::path folder = root / (SaveClock::Now().ToString("yyyyMMddTHHmmss") + "-" + std::string(reason));
    // Two backups for the same reason within one second would share a name; the second gets the
    // suffix -2, the third -3.
    for (int n = 2; fs::exists(folder, error); ++n) {
        folder = root / (SaveClock::Now().ToString("yyyyMMddTHHmmss") + "-" + std::string(reason) + "-" + std::to_string(n));
    }
    fs::create_directories(folder, error);
    if (error) return MakeError("cannot create " + folder.string() + ": " + error.message());
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace, error);
    fs::copy(saves.SavePath(), folder, fs::copy_options::recursive, error);
    if (error) return MakeError("cannot copy the save files to " + folder.string() + ": " + error.message());
    return folder;
}

// An empty `keys` means every entry is wanted. The first failed write ends the call, and entries
// written before it stay written.
Status CloudSave::WriteEntries(SaveDocManager& saves, const std::vector<StorageInfo>& entries, const std::vector<std::string>& keys) {
    for (const StorageInfo& entry : entries) {
        if (!saves.Find(entry.content_key)) {
            Log::Warning("cloud save: the cloud entry \"{0}\" is no document; skipped", entry.content_key);
            continue;
        }
        if (!keys.empty() && std::find(keys.begin(), keys.end(), entry.content_key) == keys.end()) continue;
        if (Status written = saves.Write(entry.content_key, entry.content_value); !written) return written;
    }
    return Status::Ok();
}

std::vector<std::string> CloudSave::MarkedForCloudCopy(const SaveDocManager& saves) {
    std::vector<std::string> keys;
    for (std::string_view key : SaveDocManager::kDocKeys) {
        if (saves.NeedsCloudCopy(key)) keys.emplace_back(key);
    }
    return keys;
}

namespace {
CloudSync* gCloudSync = nullptr; // the running game's, while it exists
} // namespace

CloudSync* CloudSync::Find() { return gCloudSync; }

void CloudSync::Attach(SaveDocManager& saves) {
    saves_ = &saves;
    gCloudSync = this;
    saves.SetSyncHandler([this](SaveDocManager::SyncQueue& queue) { SyncDoc(queue); });
}

void CloudSync::OnDestroy() {
    // Only the registered instance clears the pointer, so one attached later stays findable.
    if (gCloudSync == this) gCloudSync = nullptr;
    // The handler captures `this` and must not outlive it; the Exists check avoids calling into a
    // manager that has already gone.
    if (saves_ && SaveDocManager::Exists()) saves_->SetSyncHandler({});
    saves_ = nullptr;
}

// Skips the pause after a failure, but never starts a second upload beside a running one.
void CloudSync::SyncNow() {
    if (!saves_ || inFlight_ || saves_->toSync.empty()) return;
    pausedUntil_ = 0;
    saves_->synchronizing = true;
    SyncDoc(saves_->toSync);
}

// Takes the texts out of the queue, so during the upload they live only in the task's list; Upload
// has to put them back if they were not sent.
void CloudSync::SyncDoc(SaveDocManager::SyncQueue& syncData) {
    // During the pause after a failed upload the queue waits as it is.
    if (pausedUntil_ > 0 && Engine::Current().Frame().Time() < pausedUntil_) {
        saves_->synchronizing = false;
        return;
    }
    pausedUntil_ = 0;
    std::vector<StorageInfo> list;
    for (auto& [key, text] : syncData) {
        StorageInfo entry;
        entry.content_key = key;
        entry.content_value = text;
        list.push_back(std::move(entry));
    }
    syncData.clear();
    // Set before the task starts, since Upload clears it and may get that far before StartTask
    // returns.
    inFlight_ = true;
    StartTask(Upload(std::move(list)));
}

// Finds documents whose file differs from the text last accepted in uploaded_; one never accepted
// counts as changed. If A was uploaded and the file now holds B, B is queued. A text already in
// the queue is left alone.
void CloudSync::QueueChangedFiles() {
    saves_->WaitForWrites();
    for (std::string_view key : SaveDocManager::kDocKeys) {
        const std::string name(key);
        if (saves_->toSync.count(name) > 0) continue;
        Result<std::string> text = saves_->ReadFromFile(key);
        if (!text || text->empty()) continue;
        auto sent = uploaded_.find(name);
        if (sent == uploaded_.end() || sent->second != *text) saves_->toSync[name] = *text;
    }
}

Task<void> CloudSync::Upload(std::vector<StorageInfo> list) {
    std::vector<std::string> keys;
    for (const StorageInfo& entry : list) keys.push_back(entry.content_key);
    // The request consumes `list`, so a copy is kept to record in uploaded_ exactly what was sent,
    // not what the files hold by then.
    std::vector<StorageInfo> sent = list;
    StorageRes answer = co_await KorvixProxy::UpdateServerDoc(std::move(list));
    inFlight_ = false;
    // OnDestroy may have run during the wait, which leaves saves_ null; hence the checks from here
    // on.
    if (saves_) saves_->synchronizing = false;
    if (!answer.error) {
        if (failures_ > 0) Log::Info("cloud save: the backend answers again; the documents are uploaded");
        failures_ = 0;
        ++uploads_;
        for (StorageInfo& entry : sent) uploaded_[entry.content_key] = std::move(entry.content_value);
        if (saves_) QueueChangedFiles();
        co_return;
    }
    // A refused text is not queued again here. As uploaded_ keeps its old entry, QueueChangedFiles
    // picks the document up after the next successful upload if its file still differs.
    if (answer.error->error_type != KorvixProxy::kNetworkError || !saves_) {
        Log::Warning("cloud save: the upload was refused: {0} {1}", answer.error->error_type, answer.error->message);
        co_return;
    }
    // Not sent: back in the queue as the files now stand (a later change may have written them
    // again meanwhile), unless a newer text is queued already.
    for (const std::string& key : keys) {
        if (saves_->toSync.count(key) > 0) continue;
        Result<std::string> text = saves_->ReadFromFile(key);
        if (text && !text->empty()) saves_->toSync[key] = *text;
    }
    // Only the first failure in a row warns and shows the tip; a success resets the count. The
    // increment comes before RetryPause, which therefore gets 1 for the first failure.
    if (failures_++ == 0) {
        Log::Warning("cloud save: the backend is out of reach; the documents stay on this device and go up when it answers");
        Tools::ShowTips("tip_sync_offline");
    }
    const double pause = KorvixProxy::RetryPause(failures_);
    // Measured in frame time: a failure at 100 with a pause of 30 holds SyncDoc back until 130,
    // unless SyncNow lifts it.
    pausedUntil_ = Engine::Current().Frame().Time() + pause;
    Log::Info("cloud save: next upload in {0} s", pause);
}

} // namespace nomlet
