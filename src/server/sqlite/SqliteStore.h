#pragma once
// korvixd's default store: one SQLite database file (or ":memory:" for tests). One connection,
// guarded by a mutex, serves every request thread; each call is one transaction. Foreign keys
// tie links, sessions and entries to their account, so deleting an account removes them all.

#include <filesystem>
#include <memory>
#include <mutex>

#include "server/IStore.h"

struct sqlite3;

namespace nomlet::server {

class SqliteStore final : public IStore {
public:
    // Opens (creating when missing) the database and its tables.
    static Result<std::unique_ptr<SqliteStore>> Open(const std::filesystem::path& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    Result<Account> FindOrCreateAccount(const SocialLink& link, int64_t nowMs) override;
    Result<std::optional<Account>> FindAccount(std::string_view uid) override;
    Status LinkSocialAccount(std::string_view uid, const SocialLink& link) override;
    Result<std::vector<SocialLink>> SocialAccounts(std::string_view uid) override;
    Status DeleteAccount(std::string_view uid) override;

    Status CreateSession(std::string_view tokenDigest, const Session& session) override;
    Result<std::optional<Session>> FindSession(std::string_view tokenDigest, int64_t nowMs) override;
    Status DeleteSessions(std::string_view uid) override;

    Result<std::optional<StorageEntry>> GetEntry(std::string_view uid, std::string_view key) override;
    Result<StoragePage> ListEntries(std::string_view uid, int32_t category, int32_t page, int32_t perPage) override;
    Result<std::vector<StorageEntry>> WriteEntries(std::string_view uid, std::span<const StorageEntry> entries, BulkWrite mode,
                                                   int64_t nowMs) override;

private:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    Status Exec(const char* sql);
    // Runs `work` inside BEGIN IMMEDIATE ... COMMIT, rolling back when it fails.
    template <typename Work>
    auto InTransaction(Work&& work) -> decltype(work());
    Result<std::optional<Account>> FindAccountLocked(std::string_view uid);

    std::mutex mutex_;
    sqlite3* db_;
};

} // namespace nomlet::server
