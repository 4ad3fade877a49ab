#pragma once
// The store over SQL: the same statements on SQLite and on PostgreSQL (the connection says which,
// for the few places where they differ). Reads run on pooled connections; writes are grouped into
// shared durable transactions by SqlRunner. The schema carries its version in schema_version, and
// Open applies the migrations the database lacks, one transaction each.

#include <atomic>
#include <memory>

#include "server/IStore.h"
#include "server/sql/SqlRunner.h"

namespace nomlet::server {

class SqlStore final : public IStore {
public:
    static Result<std::unique_ptr<SqlStore>> Open(const SqlRunner::Factory& open, const SqlRunnerOptions& options);
    // The schema's version after Open (the number of migrations).
    static int SchemaVersion();

    Result<Account> FindOrCreateAccount(const SocialLink& link, int64_t nowMs) override;
    Result<std::optional<Account>> FindAccount(std::string_view uid) override;
    Status LinkSocialAccount(std::string_view uid, const SocialLink& link) override;
    Result<std::vector<SocialLink>> SocialAccounts(std::string_view uid) override;
    Status DeleteAccount(std::string_view uid) override;
    Result<std::vector<AccountSummary>> ListAccounts(std::string_view afterUid, int32_t limit) override;

    Status CreateSession(std::string_view tokenDigest, const Session& session) override;
    Result<std::optional<Session>> FindSession(std::string_view tokenDigest, int64_t nowMs) override;
    Status DeleteSessions(std::string_view uid) override;
    Result<bool> RecordRequest(std::string_view key, int64_t expiresMs, int64_t nowMs) override;

    Result<std::optional<StorageEntry>> GetEntry(std::string_view uid, std::string_view key) override;
    Result<StoragePage> ListEntries(std::string_view uid, int32_t category, int32_t page, int32_t perPage) override;
    Result<std::vector<StorageEntry>> WriteEntries(std::string_view uid, std::span<const StorageEntry> entries, BulkWrite mode,
                                                   int64_t nowMs) override;

    Result<Profile> GetProfile(std::string_view uid) override;
    Result<Profile> SetProfileField(std::string_view uid, std::string_view field, std::string_view value) override;
    Result<bool> NameTaken(std::string_view name, std::string_view exceptUid) override;

    Result<std::optional<PlayStatus>> GetPlayStatus(std::string_view uid) override;
    Status SetPlayStatus(std::string_view uid, const PlayStatus& status) override;

    Result<bool> PostScore(std::string_view board, const BoardEntry& entry) override;
    Result<std::vector<BoardEntry>> BoardRange(std::string_view board, int32_t from, int32_t to) override;
    Result<std::optional<BoardEntry>> BoardMember(std::string_view board, std::string_view uid) override;

    Status CreateGiftCard(const GiftCard& card, int64_t nowMs) override;
    Status ClaimGiftCard(std::string_view code, std::string_view uid, int64_t nowMs) override;
    Result<std::vector<GiftCard>> ClaimedGiftCards(std::string_view uid) override;

    Status CreateSystemMessage(const SystemMessage& message) override;
    Result<std::vector<SystemMessage>> MessagesFor(std::string_view uid, int64_t nowMs) override;
    Status MarkMessageRead(std::string_view uid, std::string_view strategyId, int64_t nowMs) override;

    const SqlRunner& Runner() const { return *runner_; }

private:
    explicit SqlStore(std::unique_ptr<SqlRunner> runner) : runner_(std::move(runner)) {}

    std::unique_ptr<SqlRunner> runner_;
    std::atomic<int64_t> lastSweepMs_{0};
};

} // namespace nomlet::server
