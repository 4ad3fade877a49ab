#pragma once
// The cloud copy of the save documents: the login-time steps (the local files belong to the
// account, the start entries exist on the backend, the newer save generation wins) and the
// running uploads (CloudSync). Nothing here throws a save away: whatever loses (the files of
// another account, the local files when the cloud's generation is newer) is first copied as it is
// (encrypted) into a folder of its own under "<data>/Backup/", which nomlet-save can read.
// Main thread only.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Result.h"
#include "engine/Task.h"
#include "protocol/StorageRes.h"
#include "save/SaveDocManager.h"

namespace nomlet {

class CloudSave {
public:
    static constexpr std::string_view kBackupFolder = "Backup";

    // Makes sure the local files belong to saves.player_uid: files of another account are backed
    // up and the save folder emptied; files that carry no account (played before any login on
    // this device) are kept and become the account's. Afterwards every document in memory is
    // fresh (ClearAll). Returns whether the folder was emptied.
    static bool CheckBelonging(SaveDocManager& saves, const std::filesystem::path& dataRoot);
    // The account's cloud entries with start values (kept by the backend where they exist).
    static Task<protocol::StorageRes> InitServerDoc(SaveDocManager& saves);
    // Whether the cloud generation (the entry "Version" as text) is newer than the local file's.
    static bool CheckVersionDoc(SaveDocManager& saves, const std::string& serverData);
    // Copies the save folder as it is into "<data>/Backup/<yyyyMMddTHHmmss>-<reason>" and returns
    // the copy's folder; a folder without documents is not copied (the result is empty).
    static Result<std::filesystem::path> Backup(SaveDocManager& saves, const std::filesystem::path& dataRoot,
                                                std::string_view reason);
    // Writes the downloaded entries to their local files (encrypted, at once); only entries
    // named in `keys` when it is not empty. Entries that are not documents are skipped.
    static Status WriteEntries(SaveDocManager& saves, const std::vector<protocol::StorageInfo>& entries,
                               const std::vector<std::string>& keys = {});
    // The documents set aside as damaged that wait for their cloud copy.
    static std::vector<std::string> MarkedForCloudCopy(const SaveDocManager& saves);
};

// The running uploads: the save manager's sync handler. Each upload sends the queued texts as one
// bulk update. An upload that reaches no backend puts its documents back in the queue (as their
// files now stand) and waits a growing pause before the next (the first failure shows the player
// a tip once, and a warning goes to stderr); the first upload that gets through again says so in
// the log. An upload the backend refuses is not repeated: those documents go up with their next
// change. Documents written while an upload was in flight are queued when it ends. Lives on a scene object of the game, so nothing it started outlives the engine.
class CloudSync : public Component {
public:
    // Installs the handler on `saves`.
    void Attach(SaveDocManager& saves);
    // The running game's uploads; null without a login flow.
    static CloudSync* Find();
    // Uploads whatever is queued now (the script's `sync`), even during a pause after failures.
    void SyncNow();

    bool Offline() const { return failures_ > 0; }
    int Failures() const { return failures_; }
    int Uploads() const { return uploads_; }       // exchanges that got an answer without error
    bool InFlight() const { return inFlight_; }
    double PausedUntil() const { return pausedUntil_; } // game time; 0 when not paused

    void OnDestroy() override;

private:
    void SyncDoc(SaveDocManager::SyncQueue& syncData);
    Task<void> Upload(std::vector<protocol::StorageInfo> list);
    // The save pass does not queue what it writes while an upload is in flight: once it is over,
    // every document whose file differs from what went up last is queued.
    void QueueChangedFiles();

    std::map<std::string, std::string> uploaded_; // key -> the text that went up last

    SaveDocManager* saves_ = nullptr;
    int failures_ = 0;
    int uploads_ = 0;
    bool inFlight_ = false;
    double pausedUntil_ = 0;
};

} // namespace nomlet
