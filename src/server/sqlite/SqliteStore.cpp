#include "server/sqlite/SqliteStore.h"

#include <openssl/rand.h>
#include <sqlite3.h>

#include "server/sqlite/SqliteStatement.h"

namespace nomlet::server {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    uid TEXT PRIMARY KEY,
    created_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS social_links (
    platform TEXT NOT NULL,
    id TEXT NOT NULL,
    open_id TEXT NOT NULL,
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    PRIMARY KEY (platform, id)
);
CREATE INDEX IF NOT EXISTS social_links_uid ON social_links(uid);
CREATE TABLE IF NOT EXISTS sessions (
    token_digest TEXT PRIMARY KEY,
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    created_ms INTEGER NOT NULL,
    expires_ms INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_uid ON sessions(uid);
CREATE TABLE IF NOT EXISTS storage (
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    content_key TEXT NOT NULL,
    category INTEGER NOT NULL,
    content_value TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    updated_ms INTEGER NOT NULL,
    PRIMARY KEY (uid, content_key)
);
)sql";

// A fresh account id: 16 random bytes as 32 lower-case hex.
Result<std::string> NewUid() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return MakeError("store: no random bytes for a new account id");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string uid;
    for (unsigned char b : bytes) {
        uid.push_back(kHex[b >> 4]);
        uid.push_back(kHex[b & 0xf]);
    }
    return uid;
}

StorageEntry EntryOf(const SqliteStatement& row) {
    return StorageEntry{static_cast<int32_t>(row.Int(0)), row.Text(1), row.Text(2), row.Int(3), row.Int(4)};
}

} // namespace

Result<std::unique_ptr<SqliteStore>> SqliteStore::Open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return MakeError("store " + file.string() + ": cannot open: " + why);
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    sqlite3_busy_timeout(db, 5000);
    for (const char* setup : {"PRAGMA foreign_keys = ON;", "PRAGMA journal_mode = WAL;", kSchema}) {
        if (Status done = store->Exec(setup); !done) return MakeError("store " + file.string() + ": " + done.message());
    }
    return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

Status SqliteStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        return MakeError("sqlite: " + why);
    }
    return Status::Ok();
}

template <typename Work>
auto SqliteStore::InTransaction(Work&& work) -> decltype(work()) {
    if (Status begun = Exec("BEGIN IMMEDIATE;"); !begun) return begun.error();
    auto result = work();
    if (!result.ok()) {
        (void)Exec("ROLLBACK;");
        return result;
    }
    if (Status committed = Exec("COMMIT;"); !committed) {
        (void)Exec("ROLLBACK;");
        return committed.error();
    }
    return result;
}

Result<std::optional<Account>> SqliteStore::FindAccountLocked(std::string_view uid) {
    Result<SqliteStatement> find = SqliteStatement::Prepare(db_, "SELECT uid, created_ms FROM accounts WHERE uid = ?;");
    if (!find) return find.error();
    find->Bind(uid);
    Result<SqliteStatement::Step> step = find->Next();
    if (!step) return step.error();
    if (*step == SqliteStatement::Step::Done) return std::optional<Account>();
    return std::optional<Account>(Account{find->Text(0), find->Int(1), false});
}

Result<Account> SqliteStore::FindOrCreateAccount(const SocialLink& link, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    return InTransaction([&]() -> Result<Account> {
        Result<SqliteStatement> find = SqliteStatement::Prepare(
            db_, "SELECT a.uid, a.created_ms FROM social_links s JOIN accounts a ON a.uid = s.uid WHERE s.platform = ? AND s.id = ?;");
        if (!find) return find.error();
        find->Bind(link.platform).Bind(link.id);
        Result<SqliteStatement::Step> step = find->Next();
        if (!step) return step.error();
        if (*step == SqliteStatement::Step::Row) return Account{find->Text(0), find->Int(1), false};

        Result<std::string> uid = NewUid();
        if (!uid) return uid.error();
        Result<SqliteStatement> account = SqliteStatement::Prepare(db_, "INSERT INTO accounts (uid, created_ms) VALUES (?, ?);");
        if (!account) return account.error();
        if (Status done = account->Bind(*uid).Bind(nowMs).Run(); !done) return done.error();
        Result<SqliteStatement> linked =
            SqliteStatement::Prepare(db_, "INSERT INTO social_links (platform, id, open_id, uid) VALUES (?, ?, ?, ?);");
        if (!linked) return linked.error();
        if (Status done = linked->Bind(link.platform).Bind(link.id).Bind(link.openId).Bind(*uid).Run(); !done) return done.error();
        return Account{*uid, nowMs, true};
    });
}

Result<std::optional<Account>> SqliteStore::FindAccount(std::string_view uid) {
    std::lock_guard lock(mutex_);
    return FindAccountLocked(uid);
}

Status SqliteStore::LinkSocialAccount(std::string_view uid, const SocialLink& link) {
    std::lock_guard lock(mutex_);
    Result<bool> linked = InTransaction([&]() -> Result<bool> {
        Result<std::optional<Account>> account = FindAccountLocked(uid);
        if (!account) return account.error();
        if (!account->has_value()) return MakeError("store: cannot link a sign-in: no such account");
        Result<SqliteStatement> owner = SqliteStatement::Prepare(db_, "SELECT uid FROM social_links WHERE platform = ? AND id = ?;");
        if (!owner) return owner.error();
        owner->Bind(link.platform).Bind(link.id);
        Result<SqliteStatement::Step> step = owner->Next();
        if (!step) return step.error();
        if (*step == SqliteStatement::Step::Row) {
            if (owner->Text(0) == uid) return true; // linked already
            return MakeError("store: cannot link a sign-in of " + link.platform + ": it belongs to another account");
        }
        Result<SqliteStatement> insert =
            SqliteStatement::Prepare(db_, "INSERT INTO social_links (platform, id, open_id, uid) VALUES (?, ?, ?, ?);");
        if (!insert) return insert.error();
        if (Status done = insert->Bind(link.platform).Bind(link.id).Bind(link.openId).Bind(uid).Run(); !done) return done.error();
        return true;
    });
    return linked.status();
}

Result<std::vector<SocialLink>> SqliteStore::SocialAccounts(std::string_view uid) {
    std::lock_guard lock(mutex_);
    Result<SqliteStatement> list =
        SqliteStatement::Prepare(db_, "SELECT platform, id, open_id FROM social_links WHERE uid = ? ORDER BY rowid;");
    if (!list) return list.error();
    list->Bind(uid);
    std::vector<SocialLink> links;
    for (;;) {
        Result<SqliteStatement::Step> step = list->Next();
        if (!step) return step.error();
        if (*step == SqliteStatement::Step::Done) return links;
        links.push_back(SocialLink{list->Text(0), list->Text(1), list->Text(2)});
    }
}

Status SqliteStore::DeleteAccount(std::string_view uid) {
    std::lock_guard lock(mutex_);
    Result<SqliteStatement> remove = SqliteStatement::Prepare(db_, "DELETE FROM accounts WHERE uid = ?;");
    if (!remove) return remove.status();
    return remove->Bind(uid).Run();
}

Status SqliteStore::CreateSession(std::string_view tokenDigest, const Session& session) {
    std::lock_guard lock(mutex_);
    Result<SqliteStatement> insert = SqliteStatement::Prepare(
        db_, "INSERT INTO sessions (token_digest, uid, created_ms, expires_ms) VALUES (?, ?, ?, ?);");
    if (!insert) return insert.status();
    return insert->Bind(tokenDigest).Bind(session.uid).Bind(session.createdMs).Bind(session.expiresMs).Run();
}

Result<std::optional<Session>> SqliteStore::FindSession(std::string_view tokenDigest, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Result<SqliteStatement> find = SqliteStatement::Prepare(
        db_, "SELECT uid, created_ms, expires_ms FROM sessions WHERE token_digest = ? AND expires_ms > ?;");
    if (!find) return find.error();
    find->Bind(tokenDigest).Bind(nowMs);
    Result<SqliteStatement::Step> step = find->Next();
    if (!step) return step.error();
    if (*step == SqliteStatement::Step::Done) return std::optional<Session>();
    return std::optional<Session>(Session{find->Text(0), find->Int(1), find->Int(2)});
}

Status SqliteStore::DeleteSessions(std::string_view uid) {
    std::lock_guard lock(mutex_);
    Result<SqliteStatement> remove = SqliteStatement::Prepare(db_, "DELETE FROM sessions WHERE uid = ?;");
    if (!remove) return remove.status();
    return remove->Bind(uid).Run();
}

Result<std::optional<StorageEntry>> SqliteStore::GetEntry(std::string_view uid, std::string_view key) {
    std::lock_guard lock(mutex_);
    Result<SqliteStatement> find = SqliteStatement::Prepare(
        db_, "SELECT category, content_key, content_value, created_ms, updated_ms FROM storage WHERE uid = ? AND content_key = ?;");
    if (!find) return find.error();
    find->Bind(uid).Bind(key);
    Result<SqliteStatement::Step> step = find->Next();
    if (!step) return step.error();
    if (*step == SqliteStatement::Step::Done) return std::optional<StorageEntry>();
    return std::optional<StorageEntry>(EntryOf(*find));
}

Result<StoragePage> SqliteStore::ListEntries(std::string_view uid, int32_t category, int32_t page, int32_t perPage) {
    if (page < 1 || perPage < 1) return MakeError("store: a page number and page size start at 1");
    std::lock_guard lock(mutex_);
    StoragePage out;
    Result<SqliteStatement> count = SqliteStatement::Prepare(db_, "SELECT COUNT(*) FROM storage WHERE uid = ? AND category = ?;");
    if (!count) return count.error();
    count->Bind(uid).Bind(int64_t{category});
    Result<SqliteStatement::Step> counted = count->Next();
    if (!counted) return counted.error();
    out.totalCount = static_cast<int32_t>(count->Int(0));
    Result<SqliteStatement> list = SqliteStatement::Prepare(
        db_,
        "SELECT category, content_key, content_value, created_ms, updated_ms FROM storage WHERE uid = ? AND category = ? "
        "ORDER BY content_key LIMIT ? OFFSET ?;");
    if (!list) return list.error();
    list->Bind(uid).Bind(int64_t{category}).Bind(int64_t{perPage}).Bind((int64_t{page} - 1) * perPage);
    for (;;) {
        Result<SqliteStatement::Step> step = list->Next();
        if (!step) return step.error();
        if (*step == SqliteStatement::Step::Done) return out;
        out.entries.push_back(EntryOf(*list));
    }
}

Result<std::vector<StorageEntry>> SqliteStore::WriteEntries(std::string_view uid, std::span<const StorageEntry> entries,
                                                            BulkWrite mode, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    return InTransaction([&]() -> Result<std::vector<StorageEntry>> {
        Result<std::optional<Account>> account = FindAccountLocked(uid);
        if (!account) return account.error();
        if (!account->has_value()) return MakeError("store: cannot write entries: no such account");
        // A kept entry stays as it was; a replaced one keeps its creation time.
        const char* sql = mode == BulkWrite::KeepExisting
                              ? "INSERT INTO storage (uid, content_key, category, content_value, created_ms, updated_ms) "
                                "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (uid, content_key) DO NOTHING;"
                              : "INSERT INTO storage (uid, content_key, category, content_value, created_ms, updated_ms) "
                                "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (uid, content_key) DO UPDATE SET "
                                "content_value = excluded.content_value, updated_ms = excluded.updated_ms;";
        std::vector<StorageEntry> stored;
        stored.reserve(entries.size());
        for (const StorageEntry& entry : entries) {
            if (entry.key.empty()) return MakeError("store: cannot write an entry without a key");
            const int64_t category = entry.category != 0 ? entry.category : kDocumentCategory;
            Result<SqliteStatement> write = SqliteStatement::Prepare(db_, sql);
            if (!write) return write.error();
            write->Bind(uid).Bind(entry.key).Bind(category).Bind(entry.value).Bind(nowMs).Bind(nowMs);
            if (Status done = write->Run(); !done) return done.error();
            Result<SqliteStatement> read = SqliteStatement::Prepare(
                db_, "SELECT category, content_key, content_value, created_ms, updated_ms FROM storage WHERE uid = ? AND content_key = ?;");
            if (!read) return read.error();
            read->Bind(uid).Bind(entry.key);
            Result<SqliteStatement::Step> step = read->Next();
            if (!step) return step.error();
            if (*step != SqliteStatement::Step::Row) return MakeError("store: an entry just written cannot be read back");
            stored.push_back(EntryOf(*read));
        }
        return stored;
    });
}

} // namespace nomlet::server
