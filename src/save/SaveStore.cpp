/*
 * Keeps each document as one encrypted file and remembers, per key, the last text read or written
 * together with the file's identity. ReadText decrypts and remembers; WriteText does nothing when
 * both text and identity still match, and otherwise encrypts and replaces the file. Operations
 * that change a file by another route drop what is remembered first. Copies of a store share this
 * memory, and its mutex is not held while files are read or written.
 */
#include "save/SaveStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/AtomicFile.h"

namespace nomlet {

namespace fs = std::filesystem;

namespace {
bool IsTemporaryName(const std::string& name) {
    // WriteFileAtomically names its temporary ".<file>.tmp-XXXXXX".
    return name.size() > 1 && name[0] == '.' && name.find(".tmp-") != std::string::npos;
}
// The file's inode, size, change and modification times, or empty when it is not an owner-only
// regular file: what tells that nobody replaced, changed or opened up the file since.
std::string IdentityOf(const fs::path& path) {
    struct stat info {};
    // Any permission bit for group or others gives the empty identity, which Remember never
    // stores, so such a file is written again even when its text is the same.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 077) != 0) return {};
    char text[160];
    // The change time also catches a chmod, or a rewrite whose modification time was set back. Six
    // numbers of at most 20 characters and five separators make 125 with the terminator, within
    // the 160.
    std::snprintf(text, sizeof text, "%llu:%lld:%lld.%ld:%lld.%ld", static_cast<unsigned long long>(info.st_ino),
                  static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec,
                  static_cast<long long>(info.st_ctim.tv_sec), info.st_ctim.tv_nsec);
    return text;
}
} // namespace

void SaveStore::Remember(std::string_view key, std::string_view text, const std::string& before) const {
    std::string identity = IdentityOf(PathOf(key));
    std::lock_guard lock(known_->mutex);
    // A mismatch erases the entry instead of keeping the older one, which would describe a file
    // that is no longer there.
    if (identity.empty() || identity != before) {
        known_->byKey.erase(std::string(key));
        return;
    }
    known_->byKey[std::string(key)] = KnownText{std::string(text), std::move(identity)};
}

void SaveStore::Forget(std::string_view key) const {
    std::lock_guard lock(known_->mutex);
    if (auto it = known_->byKey.find(key); it != known_->byKey.end()) known_->byKey.erase(it);
}

SaveStore::SaveStore(fs::path docDir, SaveCipher cipher) : dir_(std::move(docDir)), cipher_(std::move(cipher)) {}

Status SaveStore::EnsureDir() const {
    std::error_code ec;
    // A folder that already exists is left as it is; permissions are set only on one created here.
    if (fs::is_directory(dir_, ec)) return Status::Ok();
    fs::create_directories(dir_, ec);
    if (ec) return MakeError("cannot create the save folder " + dir_.string() + ": " + ec.message());
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace, ec);
    return Status::Ok();
}

void SaveStore::RemoveStaleTemporaries() const {
    std::error_code ec;
    // An error opening or advancing the iterator ends the scan quietly, so a missing folder is
    // simply nothing to clean.
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        // The name first: it costs no system call.
        if (IsTemporaryName(it->path().filename().string()) && it->is_regular_file(ec)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

bool SaveStore::Exists(std::string_view key) const {
    std::error_code ec;
    return fs::is_regular_file(PathOf(key), ec);
}

Result<std::string> SaveStore::ReadText(std::string_view key) const {
    const fs::path path = PathOf(key);
    std::error_code ec;
    // A missing file sets ec and falls through to the read below, which reports it as missing. A
    // file of exactly 16,777,216 bytes is still read.
    if (const uintmax_t size = fs::file_size(path, ec); !ec && size > kMaxFileSize) {
        return MakeError(path.string() + ": " + std::to_string(size) + " bytes is too large for a save document",
                         kDamaged);
    }
    const std::string before = IdentityOf(path); // a file replaced while it is read is not remembered
    auto bytes = ReadWholeFile(path, kMaxFileSize);
    if (!bytes) {
        if (bytes.error().code == kFileMissing) return std::string();
        // Kept apart from kDamaged: a failed read says nothing about whether the contents are
        // sound.
        return MakeError(bytes.message(), kUnreadable);
    }
    if (bytes->empty()) return std::string();
    auto text = cipher_.Decrypt(*bytes);
    if (!text) return MakeError(path.string() + ": " + text.message(), kDamaged);
    Remember(key, *text, before);
    return std::move(text).value();
}

Status SaveStore::SyncDir() const { return SyncFolder(dir_); }

Status SaveStore::WriteText(std::string_view key, std::string_view text, FolderSync folderSync) const {
    const fs::path path = PathOf(key);
    {
        std::lock_guard lock(known_->mutex);
        auto it = known_->byKey.find(key);
        // Equal text alone is not enough, since the file may have been replaced, edited or deleted
        // since it was remembered.
        if (it != known_->byKey.end() && it->second.text == text && it->second.identity == IdentityOf(path)) {
            return Status::Ok();
        }
    }
    // Dropped before the attempt, so a failed encryption or write leaves no entry that could make
    // a later write of the same text be skipped.
    Forget(key);
    auto bytes = cipher_.Encrypt(text);
    if (!bytes) return MakeError(path.string() + ": " + bytes.message());
    if (Status written = WriteFileAtomicallyKeepingSpare(path, SparePathOf(key), *bytes, FileMode::OwnerOnly, folderSync);
        !written) {
        return written;
    }
    Remember(key, text, IdentityOf(path));
    return Status::Ok();
}

Result<StagedFile> SaveStore::StageText(std::string_view key, std::string_view text) const {
    Forget(key); // the staged file replaces it behind this store's back
    auto bytes = cipher_.Encrypt(text);
    if (!bytes) return MakeError(PathOf(key).string() + ": " + bytes.message());
    // Measured on the ciphertext, because ReadText applies the limit to the size of the file.
    if (bytes->size() > kMaxFileSize) {
        return MakeError(std::string(key) + ": " + std::to_string(bytes->size()) +
                         " bytes is too large for a save document (the limit is " + std::to_string(kMaxFileSize) + ")");
    }
    return StageFile(PathOf(key), *bytes, FileMode::OwnerOnly);
}

Result<fs::path> SaveStore::MoveAside(std::string_view key, const DateTime& now) const {
    Forget(key);
    const fs::path folder = DamagedDir();
    std::error_code ec;
    // mkdir below creates one level only, so the document folder has to exist first.
    fs::create_directories(folder.parent_path(), ec);
    if (ec) return MakeError("cannot create " + folder.parent_path().string() + ": " + ec.message());
    // Set-aside saves are the player's data: owner-only, like the saves themselves.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return MakeError("cannot create " + folder.string() + ": " + std::strerror(errno));
    }
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    const std::string base = std::string(key) + "-" + stamp;
    fs::path target = folder / base;
    // rename would silently replace an existing file, so a free name is looked for first: the base
    // name, then "-2", "-3" and so on.
    for (int n = 2; fs::exists(target, ec); ++n) target = folder / (base + "-" + std::to_string(n));
    fs::rename(PathOf(key), target, ec);
    if (ec) return MakeError("cannot move " + PathOf(key).string() + " aside: " + ec.message());
    return target;
}

std::vector<fs::path> SaveStore::DamagedFiles() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(DamagedDir(), ec), end; !ec && it != end; it.increment(ec)) {
        // The cloud marks lie in the same folder but are not copies of a document.
        if (it->is_regular_file(ec) && !it->path().string().ends_with(kCloudMarkSuffix)) files.push_back(it->path());
    }
    // Directory order is unspecified; the zero-padded stamp puts one key's copies from different
    // seconds in time order.
    std::sort(files.begin(), files.end());
    return files;
}

Status SaveStore::ClearAll() const {
    {
        // Cleared before the files go, so that no remembered text outlives its file. The damaged
        // folder lies inside dir_ and is deleted with it.
        std::lock_guard lock(known_->mutex);
        known_->byKey.clear();
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
    if (ec) return MakeError("cannot delete the save folder " + dir_.string() + ": " + ec.message());
    return EnsureDir();
}

} // namespace nomlet
