#pragma once
// The save files of one data directory: one file per document key under "Doc", without
// extension, holding nothing but the AES ciphertext of the document's JSON text. Files are
// replaced atomically (the new bytes synced in a spare file ".<key>.spare" kept beside the
// document, then the two exchanged in one rename), so a crash leaves the old text or the new one. A file that cannot be read back is moved to "Doc/damaged/<key>-<time>" and kept there for
// support. Used by SaveDocManager (reads on the main thread, writes on its workers) and by the
// nomlet-save tool; every operation is safe to call from any thread as long as no two calls
// write the same key at once.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AtomicFile.h"
#include "engine/Result.h"
#include "framework/DateTime.h"
#include "save/SaveCipher.h"

namespace nomlet {

class SaveStore {
public:
    // Codes of the errors of ReadText.
    static constexpr int kUnreadable = 10; // the file exists but cannot be read
    static constexpr int kDamaged = 11;    // the bytes do not decrypt

    static constexpr std::string_view kDamagedFolder = "damaged";
    // Documents are a few kilobytes; a file near this size is not one of ours and is not read.
    static constexpr uintmax_t kMaxFileSize = 16u << 20;

    SaveStore(std::filesystem::path docDir, SaveCipher cipher);

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path PathOf(std::string_view key) const { return dir_ / std::string(key); }
    // The file a document's next text is written into before it takes the document's place.
    std::filesystem::path SparePathOf(std::string_view key) const { return dir_ / ("." + std::string(key) + ".spare"); }
    std::filesystem::path DamagedDir() const { return dir_ / std::string(kDamagedFolder); }
    // The mark of a document set aside as damaged whose cloud copy must win at the next
    // synchronisation (an empty file beside the set-aside copies).
    static constexpr std::string_view kCloudMarkSuffix = ".take-cloud";
    std::filesystem::path CloudMarkPath(std::string_view key) const {
        return DamagedDir() / (std::string(key) + std::string(kCloudMarkSuffix));
    }
    const SaveCipher& Cipher() const { return cipher_; }

    // Creates the folder (owner-only) when it does not exist.
    Status EnsureDir() const;
    // Removes temporary files left by writes that a crash interrupted.
    void RemoveStaleTemporaries() const;

    bool Exists(std::string_view key) const;
    // The decrypted text; the empty string for a missing or empty file.
    Result<std::string> ReadText(std::string_view key) const;
    // A text the key's file already holds (read or written by this store, and the file still the
    // one it read or wrote: same inode, size, times, owner-only) is not written again.
    // With FolderSync::ByCaller the caller makes the write durable with SyncDir before it counts
    // it written (one folder sync for a batch of writes).
    Status WriteText(std::string_view key, std::string_view text, FolderSync folderSync = FolderSync::Now) const;
    Status SyncDir() const;
    // WriteText in two steps (see StagedFile), refusing a text whose file ReadText would refuse.
    Result<StagedFile> StageText(std::string_view key, std::string_view text) const;
    // Moves the file of `key` into the damaged folder under "<key>-<yyyyMMddTHHmmss>" (with a
    // number added when that name is taken) and returns the new path.
    Result<std::filesystem::path> MoveAside(std::string_view key, const DateTime& now) const;
    // The files set aside so far, oldest name first.
    std::vector<std::filesystem::path> DamagedFiles() const;
    // Deletes the folder with everything in it and creates it again, empty.
    Status ClearAll() const;

private:
    // What a file held when this store last read or wrote it, with the file's identity then.
    struct KnownText {
        std::string text;
        std::string identity;
    };
    struct KnownTexts {
        std::mutex mutex;
        std::map<std::string, KnownText, std::less<>> byKey;
    };
    // Remembers `text` for the key's file when the file is still the one `before` describes.
    void Remember(std::string_view key, std::string_view text, const std::string& before) const;
    void Forget(std::string_view key) const;

    std::filesystem::path dir_;
    SaveCipher cipher_;
    std::shared_ptr<KnownTexts> known_ = std::make_shared<KnownTexts>();
};

} // namespace nomlet
