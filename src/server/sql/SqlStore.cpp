/*
 * Keeps accounts, sign-ins, sessions, stored entries, profiles, scores, gift cards and messages in
 * one SQL schema for both databases. Open lets the runner bring the schema up to date before a
 * store exists; after that the methods hand lambdas to the runner's Read or Write and copy the
 * text rows into plain structs. A Write lambda runs inside a savepoint, so an error returned from
 * it takes back all it changed. The lambdas fill locals of the method by reference, and the method
 * uses these once the runner reports success. Refusals that a caller can act on travel as error
 * codes.
 */
#include "server/sql/SqlStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "server/Crypto.h"

namespace nomlet::server {

namespace {

// One read on the runner that answers what `query` found on its connection.
template <typename T, typename Query>
Result<T> ReadOne(SqlRunner& runner, Query query) {
    // Filled before the lambda returns Ok, so the dereference at the end has a value. Where T is
    // itself an optional, the outer one says that the query answered and the inner one whether a
    // row was found.
    std::optional<T> out;
    Status done = runner.Read([&](ISqlConnection& db) -> Status {
        Result<T> found = query(db);
        if (!found) return found.status();
        out = std::move(found).value();
        return Status::Ok();
    });
    if (!done) return done.error();
    return std::move(*out);
}

// Every version of the schema, oldest first; a database gets the ones past its version. The
// types are those both databases read the same way (BIGINT, DOUBLE PRECISION, TEXT).
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE accounts (
    uid TEXT PRIMARY KEY,
    created_ms BIGINT NOT NULL
);
CREATE TABLE social_links (
    platform TEXT NOT NULL,
    id TEXT NOT NULL,
    open_id TEXT NOT NULL,
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    linked_ms BIGINT NOT NULL,
    PRIMARY KEY (platform, id)
);
CREATE INDEX social_links_uid ON social_links(uid);
CREATE TABLE sessions (
    token_digest TEXT PRIMARY KEY,
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    created_ms BIGINT NOT NULL,
    expires_ms BIGINT NOT NULL
);
CREATE INDEX sessions_uid ON sessions(uid);
CREATE TABLE storage (
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    content_key TEXT NOT NULL,
    category BIGINT NOT NULL,
    content_value TEXT NOT NULL,
    version BIGINT NOT NULL,
    created_ms BIGINT NOT NULL,
    updated_ms BIGINT NOT NULL,
    PRIMARY KEY (uid, content_key)
);
CREATE TABLE profiles (
    uid TEXT PRIMARY KEY REFERENCES accounts(uid) ON DELETE CASCADE,
    user_name TEXT UNIQUE,
    introduction TEXT,
    phone TEXT,
    gender TEXT,
    birthday TEXT,
    region TEXT,
    university TEXT,
    hobby TEXT
);
CREATE TABLE play_status (
    uid TEXT PRIMARY KEY REFERENCES accounts(uid) ON DELETE CASCADE,
    id_verified BIGINT NOT NULL,
    level BIGINT NOT NULL,
    restrict_type BIGINT NOT NULL,
    remain_time BIGINT NOT NULL,
    description TEXT NOT NULL
);
CREATE TABLE leaderboard (
    board TEXT NOT NULL,
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    score DOUBLE PRECISION NOT NULL,
    posted_ms BIGINT NOT NULL,
    name TEXT NOT NULL,
    url TEXT NOT NULL,
    PRIMARY KEY (board, uid)
);
CREATE INDEX leaderboard_order ON leaderboard(board, score DESC, posted_ms, uid);
CREATE TABLE gift_cards (
    code TEXT PRIMARY KEY,
    description TEXT NOT NULL,
    detail TEXT NOT NULL,
    quota BIGINT NOT NULL,
    claimed_count BIGINT NOT NULL,
    expires_ms BIGINT NOT NULL,
    created_ms BIGINT NOT NULL
);
CREATE TABLE gift_claims (
    code TEXT NOT NULL REFERENCES gift_cards(code) ON DELETE CASCADE,
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    claimed_ms BIGINT NOT NULL,
    PRIMARY KEY (code, uid)
);
CREATE INDEX gift_claims_uid ON gift_claims(uid);
CREATE TABLE system_messages (
    strategy_id TEXT PRIMARY KEY,
    message_id TEXT NOT NULL,
    subject TEXT NOT NULL,
    body TEXT NOT NULL,
    attachment_path TEXT NOT NULL,
    recipient_scope TEXT NOT NULL,
    effective_ms BIGINT NOT NULL,
    expires_ms BIGINT NOT NULL
);
CREATE TABLE message_reads (
    strategy_id TEXT NOT NULL REFERENCES system_messages(strategy_id) ON DELETE CASCADE,
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    read_ms BIGINT NOT NULL,
    PRIMARY KEY (strategy_id, uid)
);
)sql",
    // 2: the replay keys shared by the processes over one database.
    R"sql(
CREATE TABLE seen_requests (
    request_key TEXT PRIMARY KEY,
    expires_ms BIGINT NOT NULL
);
CREATE INDEX seen_requests_expiry ON seen_requests(expires_ms);
)sql",
};

// Puts the reason in the error's code, so that a caller can tell a refusal from another failure
// without reading the message.
Error Refusal(StoreRefusal why, std::string message) { return MakeError(std::move(message), static_cast<int>(why)); }

// Applies one script per transaction and loops until the version equals the number of scripts. On
// a new database the passes go from 0 to 1 and from 1 to 2, and a third finds nothing left and
// commits. A failure leaves the last committed version in place, and the next start goes on from
// there. The version is read again in each pass, since another process may have moved it in
// between.
Status Migrate(ISqlConnection& db) {
    for (;;) {
        if (Status begun = db.Exec(db.Dialect() == SqlDialect::Sqlite ? "BEGIN IMMEDIATE;" : "BEGIN;"); !begun) return begun;
        const auto fail = [&](const Error& error) {
            (void)db.Exec("ROLLBACK;");
            return Status(MakeError("store: schema: " + error.message));
        };
        // Several processes may start at once over one PostgreSQL database: one migrates at a time.
        if (db.Dialect() == SqlDialect::Postgres) {
            // The lock lasts until the transaction ends, so commit and rollback both free it. It
            // has to come before the version table is made and read: a process that waited here
            // then sees the version the other one left.
            if (Result<SqlRows> locked = db.Query("SELECT pg_advisory_xact_lock(7405851)", {}); !locked) return fail(locked.error());
        }
        if (Status made = db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL);"); !made) {
            return fail(made.error());
        }
        Result<SqlRows> current = db.Query("SELECT MAX(version) FROM schema_version", {});
        if (!current) return fail(current.error());
        // MAX over an empty table is NULL, which reads as "" and so as 0: a database without any
        // script applied.
        const int64_t version = current->Int(0, 0);
        constexpr int64_t kLatest = static_cast<int64_t>(std::size(kMigrations));
        // A database moved on by a newer program is refused rather than used, because the
        // statements here are written for the tables of kLatest.
        if (version > kLatest) {
            return fail(MakeError("the database is at version " + std::to_string(version) + ", newer than this korvixd (" +
                                  std::to_string(kLatest) + ")"));
        }
        if (version == kLatest) return db.Exec("COMMIT;");
        // The version counts the scripts applied, so it is also the index of the next one: at
        // version 1, kMigrations[1] is the second script. New scripts therefore go at the end; an
        // edit to an earlier one would not reach databases already past it.
        if (Status applied = db.Exec(kMigrations[version]); !applied) return fail(applied.error());
        // The table is emptied first so that it holds one row. The number changes in the same
        // transaction as the tables, so the two cannot disagree after a crash.
        if (Status noted = db.Query("DELETE FROM schema_version", {}).status(); !noted) return fail(noted.error());
        if (Status noted = db.Query("INSERT INTO schema_version (version) VALUES (?)", {version + 1}).status(); !noted) {
            return fail(noted.error());
        }
        if (Status committed = db.Exec("COMMIT;"); !committed) return fail(committed.error());
    }
}

// The system clock and not a steady one, since the value is stored and put in order with those of
// other processes and earlier runs.
int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// EntryOf reads these columns by position, so a change of their order or number has to be made in
// both places.
constexpr const char* kEntryColumns = "category, content_key, content_value, created_ms, updated_ms, version";

StorageEntry EntryOf(const SqlRows& rows, size_t r) {
    return StorageEntry{static_cast<int32_t>(rows.Int(r, 0)), rows.Text(r, 1), rows.Text(r, 2), rows.Int(r, 3),
                        rows.Int(r, 4),                      rows.Int(r, 5)};
}

// A missing account is an empty optional and not an error. The helper takes a connection rather
// than the runner, so a write can call it inside its own transaction; a nested call to the
// runner's Write would wait for the committer it runs on.
Result<std::optional<Account>> FindAccountOn(ISqlConnection& db, std::string_view uid) {
    Result<SqlRows> rows = db.Query("SELECT uid, created_ms FROM accounts WHERE uid = ?", {uid});
    if (!rows) return rows.error();
    if (rows->empty()) return std::optional<Account>();
    // The last field is false for an account that was found; FindOrCreateAccount sets it for one
    // it has just made.
    return std::optional<Account>(Account{rows->Text(0, 0), rows->Int(0, 1), false});
}

// A write that needs its account: NotFound with `refusal` when the account does not exist.
Status RequireAccountOn(ISqlConnection& db, std::string_view uid, const char* refusal) {
    Result<std::optional<Account>> account = FindAccountOn(db, uid);
    if (!account) return account.status();
    // Checked ahead of the write to give a refusal with a clear text, where the foreign key would
    // only report a conflict.
    if (!account->has_value()) return Refusal(StoreRefusal::NotFound, refusal);
    return Status::Ok();
}

// Ties in the link time are settled by platform and id, so repeated calls list the links in the
// same order.
Result<std::vector<SocialLink>> LinksOn(ISqlConnection& db, std::string_view uid) {
    Result<SqlRows> rows =
        db.Query("SELECT platform, id, open_id FROM social_links WHERE uid = ? ORDER BY linked_ms, platform, id", {uid});
    if (!rows) return rows.error();
    std::vector<SocialLink> links;
    for (size_t r = 0; r < rows->rows.size(); ++r) links.push_back({rows->Text(r, 0), rows->Text(r, 1), rows->Text(r, 2)});
    return links;
}

// An account without a profile row gets an empty profile, the same answer as for a row with no
// field set.
Result<Profile> ProfileOn(ISqlConnection& db, std::string_view uid) {
    Result<SqlRows> rows = db.Query(
        "SELECT user_name, introduction, phone, gender, birthday, region, university, hobby FROM profiles WHERE uid = ?", {uid});
    if (!rows) return rows.error();
    Profile profile;
    if (rows->empty()) return profile;
    // Column c of the SELECT is stored under kProfileFields[c], so the select list has to keep the
    // order and length of that array.
    for (size_t c = 0; c < std::size(kProfileFields); ++c) {
        // NULL reads as "", so a field that was never set or was cleared is left out instead of
        // appearing empty.
        if (!rows->Text(0, c).empty()) profile[kProfileFields[c]] = rows->Text(0, c);
    }
    return profile;
}

// The rank of an entry: one more than the entries before it in the board's order.
constexpr const char* kBoardSelect =
    "SELECT l.uid, l.score, l.posted_ms, l.name, l.url, 1 + (SELECT COUNT(*) FROM leaderboard o WHERE o.board = l.board AND "
    "(o.score > l.score OR (o.score = l.score AND (o.posted_ms < l.posted_ms OR (o.posted_ms = l.posted_ms AND o.uid < "
    "l.uid))))) FROM leaderboard l ";

// Reads kBoardSelect by position, with the counted rank last. For scores 90, 80 and 80 the earlier
// 80 has one entry before it and gets rank 2, the later one has two and gets rank 3. The uid
// decides when the times are equal too, so no two entries of a board share a rank.
BoardEntry BoardEntryOf(const SqlRows& rows, size_t r) {
    return BoardEntry{rows.Text(r, 0), rows.Double(r, 1), rows.Int(r, 2), rows.Text(r, 3), rows.Text(r, 4),
                      static_cast<int32_t>(rows.Int(r, 5))};
}

} // namespace

// The version Migrate brings a database to: one per script, now 2.
int SqlStore::SchemaVersion() { return static_cast<int>(std::size(kMigrations)); }

// Passes Migrate as the runner's first job, so a schema that cannot be brought up to date fails
// the opening and no store is made.
Result<std::unique_ptr<SqlStore>> SqlStore::Open(const SqlRunner::Factory& open, const SqlRunnerOptions& options) {
    Result<std::unique_ptr<SqlRunner>> runner = SqlRunner::Start(open, options, Migrate);
    if (!runner) return runner.error();
    return std::unique_ptr<SqlStore>(new SqlStore(std::move(runner).value()));
}

// Looks the sign-in up by platform and id and makes an account only when there is none. Lookup and
// inserts share one transaction, so an account made here does not stay behind without its link.
// The open id is stored with a new link but takes no part in the lookup, and that of an existing
// link is left as it was.
Result<Account> SqlStore::FindOrCreateAccount(const SocialLink& link, int64_t nowMs) {
    Account account;
    Status done = runner_->Write([&](ISqlConnection& db) -> Status {
        Result<SqlRows> found = db.Query(
            "SELECT a.uid, a.created_ms FROM social_links s JOIN accounts a ON a.uid = s.uid WHERE s.platform = ? AND s.id = ?",
            {link.platform, link.id});
        if (!found) return found.status();
        if (!found->empty()) {
            account = Account{found->Text(0, 0), found->Int(0, 1), false};
            return Status::Ok();
        }
        Result<std::string> uid = RandomHex(16);
        if (!uid) return uid.status();
        // The account goes in first, because the link's uid refers to it.
        if (Status made = db.Query("INSERT INTO accounts (uid, created_ms) VALUES (?, ?)", {*uid, nowMs}).status(); !made) {
            return made;
        }
        // The primary key on platform and id has the last word: if it refuses the link, the error
        // also takes the new account back with the savepoint.
        if (Status linked = db.Query("INSERT INTO social_links (platform, id, open_id, uid, linked_ms) VALUES (?, ?, ?, ?, ?)",
                                     {link.platform, link.id, link.openId, *uid, nowMs})
                                .status();
            !linked) {
            return linked;
        }
        // The last field tells the caller that this call created the account.
        account = Account{*uid, nowMs, true};
        return Status::Ok();
    });
    if (!done) return done.error();
    return account;
}

Result<std::optional<Account>> SqlStore::FindAccount(std::string_view uid) {
    return ReadOne<std::optional<Account>>(*runner_, [&](ISqlConnection& db) { return FindAccountOn(db, uid); });
}

// Adds a sign-in to an existing account. It can end in three ways besides a database failure:
// linked, already linked to the same account (also Ok, so a repeat does no harm), or refused
// because there is no such account or another one owns the sign-in.
Status SqlStore::LinkSocialAccount(std::string_view uid, const SocialLink& link) {
    return runner_->Write([&](ISqlConnection& db) -> Status {
        if (Status account = RequireAccountOn(db, uid, "store: cannot link a sign-in: no such account"); !account) return account;
        Result<SqlRows> owner = db.Query("SELECT uid FROM social_links WHERE platform = ? AND id = ?", {link.platform, link.id});
        if (!owner) return owner.status();
        if (!owner->empty()) {
            if (owner->Text(0, 0) == uid) return Status::Ok(); // linked already
            return Refusal(StoreRefusal::Taken, "store: cannot link a sign-in of " + link.platform + ": it belongs to another account");
        }
        // No time comes in from the caller here, so the link is stamped with the wall clock;
        // LinksOn sorts by this value.
        return db
            .Query("INSERT INTO social_links (platform, id, open_id, uid, linked_ms) VALUES (?, ?, ?, ?, ?)",
                   {link.platform, link.id, link.openId, uid, WallMs()})
            .status();
    });
}

Result<std::vector<SocialLink>> SqlStore::SocialAccounts(std::string_view uid) {
    return ReadOne<std::vector<SocialLink>>(*runner_, [&](ISqlConnection& db) { return LinksOn(db, uid); });
}

// One DELETE is enough, because the tables with a uid refer to accounts with ON DELETE CASCADE. A
// gift card's claimed_count is a plain number in another table and stays as it was, so deleting an
// account does not free a place in a quota.
Status SqlStore::DeleteAccount(std::string_view uid) {
    return runner_->Write([&](ISqlConnection& db) -> Status {
        Result<SqlRows> removed = db.Query("DELETE FROM accounts WHERE uid = ?", {uid});
        if (!removed) return removed.status();
        // No row written means there was no such uid; without this check a wrong uid would look
        // like a success.
        if (removed->changes == 0) return Refusal(StoreRefusal::NotFound, "store: no such account");
        return Status::Ok();
    });
}

// Pages by key instead of by offset: the caller passes the last uid it got, and the next page
// starts right after it. Accounts added or removed between two calls therefore do not shift the
// rest. A limit below 1 is read as 1.
Result<std::vector<AccountSummary>> SqlStore::ListAccounts(std::string_view afterUid, int32_t limit) {
    std::vector<AccountSummary> out;
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        Result<SqlRows> rows = db.Query(
            "SELECT a.uid, a.created_ms, (SELECT COUNT(*) FROM storage s WHERE s.uid = a.uid) FROM accounts a WHERE a.uid > ? "
            "ORDER BY a.uid LIMIT ?",
            {afterUid, int64_t{std::max(limit, 1)}});
        if (!rows) return rows.status();
        for (size_t r = 0; r < rows->rows.size(); ++r) {
            AccountSummary& summary = out.emplace_back();
            summary.uid = rows->Text(r, 0);
            summary.createdMs = rows->Int(r, 1);
            summary.entries = static_cast<int32_t>(rows->Int(r, 2));
            // A query for each account, on the connection already borrowed. Asking the runner for
            // another one from inside a read could leave all readers waiting for each other.
            Result<std::vector<SocialLink>> links = LinksOn(db, summary.uid);
            if (!links) return links.status();
            summary.links = std::move(links).value();
        }
        return Status::Ok();
    });
    if (!done) return done.error();
    return out;
}

// Stores the session under the digest of its token; the token itself does not come in here. An
// unknown uid is refused by the foreign key.
Status SqlStore::CreateSession(std::string_view tokenDigest, const Session& session) {
    return runner_->Write([&](ISqlConnection& db) -> Status {
        // Sessions of the account that ran out go when it gets a new one.
        if (Status pruned = db.Query("DELETE FROM sessions WHERE uid = ? AND expires_ms <= ?", {session.uid, session.createdMs})
                                .status();
            !pruned) {
            return pruned;
        }
        return db
            .Query("INSERT INTO sessions (token_digest, uid, created_ms, expires_ms) VALUES (?, ?, ?, ?)",
                   {tokenDigest, session.uid, session.createdMs, session.expiresMs})
            .status();
    });
}

// An expired session and an unknown digest both give an empty optional. The time is part of the
// query, so a row not yet pruned is not taken for a live session.
Result<std::optional<Session>> SqlStore::FindSession(std::string_view tokenDigest, int64_t nowMs) {
    std::optional<Session> session;
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        Result<SqlRows> rows =
            db.Query("SELECT uid, created_ms, expires_ms FROM sessions WHERE token_digest = ? AND expires_ms > ?", {tokenDigest, nowMs});
        if (!rows) return rows.status();
        if (!rows->empty()) session = Session{rows->Text(0, 0), rows->Int(0, 1), rows->Int(0, 2)};
        return Status::Ok();
    });
    if (!done) return done.error();
    return session;
}

// An account without sessions is a success too, since the outcome is the same.
Status SqlStore::DeleteSessions(std::string_view uid) {
    return runner_->Write([&](ISqlConnection& db) { return db.Query("DELETE FROM sessions WHERE uid = ?", {uid}).status(); });
}

// Answers true for the first call with a key and false while its row exists. There is no lookup
// before the insert: of two processes that bring the same key at once, the unique key lets one
// insert and the other reports no change.
Result<bool> SqlStore::RecordRequest(std::string_view key, int64_t expiresMs, int64_t nowMs) {
    bool fresh = false;
    // On a pooled connection outside the grouped writes: a replay key need not wait for an fsync,
    // it only has to be seen by every process at once (the insert is atomic on its unique key).
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        const bool postgres = db.Dialect() == SqlDialect::Postgres;
        if (postgres) {
            // The setting belongs to the connection and outlasts the statement, so it is put back
            // below before the connection returns to the pool.
            if (Status set = db.Exec("SET synchronous_commit = off;"); !set) return set;
        }
        Result<SqlRows> inserted =
            db.Query("INSERT INTO seen_requests (request_key, expires_ms) VALUES (?, ?) ON CONFLICT (request_key) DO NOTHING", {key, expiresMs});
        // Keys past their time go now and then, by whichever request comes first after a while.
        int64_t last = lastSweepMs_.load();
        Status swept = Status::Ok();
        // At most one caller in this process wins the exchange for a given moment, and the others
        // skip the sweep. With the last one at 14000, a request at 24000 leaves it alone and one
        // at 25000 deletes. A failed insert does not start a sweep.
        if (inserted && nowMs - last > 10000 && lastSweepMs_.compare_exchange_strong(last, nowMs)) {
            swept = db.Query("DELETE FROM seen_requests WHERE expires_ms < ?", {nowMs}).status();
        }
        if (postgres) (void)db.Exec("SET synchronous_commit = on;");
        // Looked at only after the setting is restored, so that a failed insert does not leave the
        // connection changed.
        if (!inserted) return inserted.status();
        // DO NOTHING reports no written row for a key that is already there. A key past its time
        // still counts as seen until a sweep removes it.
        fresh = inserted->changes > 0;
        return swept;
    });
    if (!done) return done.error();
    return fresh;
}

// The pair of uid and key is the primary key, so there is one row at most; an entry that does not
// exist is an empty optional.
Result<std::optional<StorageEntry>> SqlStore::GetEntry(std::string_view uid, std::string_view key) {
    std::optional<StorageEntry> entry;
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        Result<SqlRows> rows = db.Query(std::string("SELECT ") + kEntryColumns + " FROM storage WHERE uid = ? AND content_key = ?",
                                        {uid, key});
        if (!rows) return rows.status();
        if (!rows->empty()) entry = EntryOf(*rows, 0);
        return Status::Ok();
    });
    if (!done) return done.error();
    return entry;
}

// Returns one page of a category in key order, together with the count over all pages. A page past
// the end has no entries but still carries the count.
Result<StoragePage> SqlStore::ListEntries(std::string_view uid, int32_t category, int32_t page, int32_t perPage) {
    if (page < 1 || perPage < 1) return MakeError("store: a page number and page size start at 1");
    StoragePage out;
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        Result<SqlRows> count = db.Query("SELECT COUNT(*) FROM storage WHERE uid = ? AND category = ?", {uid, int64_t{category}});
        if (!count) return count.status();
        out.totalCount = static_cast<int32_t>(count->Int(0, 0));
        // Page 3 with 20 per page skips 40 rows. The product is taken in 64 bits, because page
        // 100000 of 100000 entries would overflow 32.
        Result<SqlRows> rows = db.Query(std::string("SELECT ") + kEntryColumns +
                                            " FROM storage WHERE uid = ? AND category = ? ORDER BY content_key LIMIT ? OFFSET ?",
                                        {uid, int64_t{category}, int64_t{perPage}, (int64_t{page} - 1) * perPage});
        if (!rows) return rows.status();
        for (size_t r = 0; r < rows->rows.size(); ++r) out.entries.push_back(EntryOf(*rows, r));
        return Status::Ok();
    });
    if (!done) return done.error();
    return out;
}

// Writes all entries or none: an error on any of them takes the whole batch back with the
// savepoint. The answer has one stored row per entry given, in the same order. With KeepExisting
// that may be the older row and not the value passed in.
Result<std::vector<StorageEntry>> SqlStore::WriteEntries(std::string_view uid, std::span<const StorageEntry> entries,
                                                         BulkWrite mode, int64_t nowMs) {
    std::vector<StorageEntry> stored;
    Status done = runner_->Write([&](ISqlConnection& db) -> Status {
        // The answer is built from nothing each time the job runs, so it cannot hold rows of an
        // earlier run.
        stored.clear();
        if (Status account = RequireAccountOn(db, uid, "store: cannot write entries: no such account"); !account) return account;
        // A kept entry stays as it was; a replaced one keeps its creation time and counts a version.
        const char* sql =
            mode == BulkWrite::KeepExisting
                ? "INSERT INTO storage (uid, content_key, category, content_value, version, created_ms, updated_ms) "
                  "VALUES (?, ?, ?, ?, 1, ?, ?) ON CONFLICT (uid, content_key) DO NOTHING"
                : "INSERT INTO storage (uid, content_key, category, content_value, version, created_ms, updated_ms) "
                  "VALUES (?, ?, ?, ?, 1, ?, ?) ON CONFLICT (uid, content_key) DO UPDATE SET "
                  "content_value = excluded.content_value, category = excluded.category, updated_ms = excluded.updated_ms, "
                  "version = storage.version + 1";
        for (const StorageEntry& entry : entries) {
            // The check sits inside the job, so an empty key in third place also undoes the two
            // entries written before it.
            if (entry.key.empty()) return MakeError("store: cannot write an entry without a key");
            // Category 0 stands for "not given" and is stored as kDocumentCategory. When
            // replacing, this also moves an existing entry to that category.
            const int64_t category = entry.category != 0 ? entry.category : kDocumentCategory;
            if (Status written = db.Query(sql, {uid, entry.key, category, entry.value, nowMs, nowMs}).status(); !written) {
                return written;
            }
        }
        // Read back in a second pass, after all writes, to learn the kept creation times and
        // versions. A key given twice as new and replaceable ends at version 2 with the later
        // value, and both places in the answer show that final row.
        for (const StorageEntry& entry : entries) {
            Result<SqlRows> rows = db.Query(
                std::string("SELECT ") + kEntryColumns + " FROM storage WHERE uid = ? AND content_key = ?", {uid, entry.key});
            if (!rows) return rows.status();
            if (rows->empty()) return MakeError("store: an entry just written cannot be read back");
            stored.push_back(EntryOf(*rows, 0));
        }
        return Status::Ok();
    });
    if (!done) return done.error();
    return stored;
}

// Does not check that the account exists: an unknown uid gives an empty profile, as in ProfileOn.
Result<Profile> SqlStore::GetProfile(std::string_view uid) {
    return ReadOne<Profile>(*runner_, [&](ISqlConnection& db) { return ProfileOn(db, uid); });
}

// Changes one field and returns the whole profile as it stands inside the same transaction. An
// unknown field name is refused before any work is queued.
Result<Profile> SqlStore::SetProfileField(std::string_view uid, std::string_view field, std::string_view value) {
    const auto known = std::find_if(std::begin(kProfileFields), std::end(kProfileFields),
                                    [&](const char* name) { return field == name; });
    if (known == std::end(kProfileFields)) return MakeError("store: no profile field " + std::string(field));
    Profile profile;
    Status done = runner_->Write([&](ISqlConnection& db) -> Status {
        // Makes sure there is a row for the UPDATE to change; an existing row is left alone. For
        // an unknown uid the foreign key refuses this insert, and that error goes back as it is,
        // not as a taken name.
        if (Status made = db.Query("INSERT INTO profiles (uid) VALUES (?) ON CONFLICT (uid) DO NOTHING", {uid}).status(); !made) {
            return made;
        }
        // The column name comes from the fixed list above, never from the request.
        Result<SqlRows> set =
            db.Query(std::string("UPDATE profiles SET ") + *known + " = NULLIF(?, '') WHERE uid = ?", {value, uid});
        if (!set) {
            // Of the columns set here only user_name is unique, so a conflict at this point means
            // the name. A further unique column would need a message of its own.
            if (set.error().code == static_cast<int>(SqlFailure::Conflict)) {
                return Refusal(StoreRefusal::Taken, "store: the name is taken");
            }
            return set.status();
        }
        Result<Profile> found = ProfileOn(db, uid);
        if (!found) return found.status();
        profile = std::move(found).value();
        return Status::Ok();
    });
    if (!done) return done.error();
    return profile;
}

// Compares the exact name and skips the caller's own row, so keeping one's name does not count as
// taken. The answer can be out of date by the time the name is set; the unique key in
// SetProfileField decides.
Result<bool> SqlStore::NameTaken(std::string_view name, std::string_view exceptUid) {
    bool taken = false;
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        Result<SqlRows> rows = db.Query("SELECT uid FROM profiles WHERE user_name = ? AND uid <> ?", {name, exceptUid});
        if (!rows) return rows.status();
        taken = !rows->empty();
        return Status::Ok();
    });
    if (!done) return done.error();
    return taken;
}

// Empty when no status was ever set, which lets the caller tell this from a status with zeros.
Result<std::optional<PlayStatus>> SqlStore::GetPlayStatus(std::string_view uid) {
    std::optional<PlayStatus> status;
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        Result<SqlRows> rows = db.Query(
            "SELECT id_verified, level, restrict_type, remain_time, description FROM play_status WHERE uid = ?", {uid});
        if (!rows) return rows.status();
        if (!rows->empty()) {
            // The flag is kept as a number, as the schema has no boolean type: 0 is false and
            // anything else true.
            status = PlayStatus{rows->Int(0, 0) != 0, static_cast<int32_t>(rows->Int(0, 1)), static_cast<int32_t>(rows->Int(0, 2)),
                                static_cast<int32_t>(rows->Int(0, 3)), rows->Text(0, 4)};
        }
        return Status::Ok();
    });
    if (!done) return done.error();
    return status;
}

// Replaces the whole status: every column is overwritten, so a caller that wants to change one
// value has to pass the others as they were.
Status SqlStore::SetPlayStatus(std::string_view uid, const PlayStatus& status) {
    return runner_->Write([&](ISqlConnection& db) -> Status {
        if (Status account = RequireAccountOn(db, uid, "store: no such account"); !account) return account;
        return db
            .Query("INSERT INTO play_status (uid, id_verified, level, restrict_type, remain_time, description) VALUES (?, ?, ?, ?, "
                   "?, ?) ON CONFLICT (uid) DO UPDATE SET id_verified = excluded.id_verified, level = excluded.level, "
                   "restrict_type = excluded.restrict_type, remain_time = excluded.remain_time, description = excluded.description",
                   {uid, int64_t{status.idVerified ? 1 : 0}, int64_t{status.level}, int64_t{status.restrictType},
                    int64_t{status.remainTime}, status.description})
            .status();
    });
}

// Keeps the best score of each account on a board and returns whether this post set it. A first
// post counts as an improvement. With 50 stored, a post of 60 replaces it, while a post of 50 or
// 40 returns false.
Result<bool> SqlStore::PostScore(std::string_view board, const BoardEntry& entry) {
    // NaN and the infinities have no useful place in the order, and a stored infinity could not be
    // beaten by any later post.
    if (!std::isfinite(entry.score)) return MakeError("store: a score must be a finite number");
    bool improved = false;
    Status done = runner_->Write([&](ISqlConnection& db) -> Status {
        // The time moves only together with the score. An equal score thus keeps its earlier time
        // and its place ahead of those who reached it later.
        Result<SqlRows> posted = db.Query(
            "INSERT INTO leaderboard (board, uid, score, posted_ms, name, url) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (board, uid) "
            "DO UPDATE SET score = excluded.score, posted_ms = excluded.posted_ms WHERE excluded.score > leaderboard.score",
            {board, entry.uid, entry.score, entry.postedMs, entry.name, entry.url});
        if (!posted) return posted.status();
        // The WHERE of the upsert makes a post that is not higher write no row, so the number of
        // changes is the answer. It has to be taken from this statement, as the UPDATE below
        // writes a row either way.
        improved = posted->changes > 0;
        // The display name and head follow the latest post, whatever its score.
        return db.Query("UPDATE leaderboard SET name = ?, url = ? WHERE board = ? AND uid = ?", {entry.name, entry.url, board, entry.uid})
            .status();
    });
    if (!done) return done.error();
    return improved;
}

// Returns the entries from rank `from` to rank `to`, both included; a board that ends sooner gives
// fewer or none.
Result<std::vector<BoardEntry>> SqlStore::BoardRange(std::string_view board, int32_t from, int32_t to) {
    if (from < 1 || to < from) return MakeError("store: a rank range runs from 1 upwards");
    std::vector<BoardEntry> out;
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        // Ranks 11 to 20 become LIMIT 10 OFFSET 10. The ORDER BY has to use the same keys as the
        // count in kBoardSelect, or BoardMember would give an account another rank than this list.
        Result<SqlRows> rows = db.Query(std::string(kBoardSelect) +
                                            "WHERE l.board = ? ORDER BY l.score DESC, l.posted_ms, l.uid LIMIT ? OFFSET ?",
                                        {board, int64_t{to} - from + 1, int64_t{from} - 1});
        if (!rows) return rows.status();
        for (size_t r = 0; r < rows->rows.size(); ++r) {
            BoardEntry entry = BoardEntryOf(*rows, r);
            entry.rank = from + static_cast<int32_t>(r); // the order's position (the same as the counted rank)
            out.push_back(std::move(entry));
        }
        return Status::Ok();
    });
    if (!done) return done.error();
    return out;
}

// Here the rank is the one counted by the query, since a single row has no position to take it
// from. An account that has not posted on the board gives an empty optional.
Result<std::optional<BoardEntry>> SqlStore::BoardMember(std::string_view board, std::string_view uid) {
    std::optional<BoardEntry> out;
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        Result<SqlRows> rows = db.Query(std::string(kBoardSelect) + "WHERE l.board = ? AND l.uid = ?", {board, uid});
        if (!rows) return rows.status();
        if (!rows->empty()) out = BoardEntryOf(*rows, 0);
        return Status::Ok();
    });
    if (!done) return done.error();
    return out;
}

// Creates a card with no claims yet. An expiry of 0 means that it does not expire, as
// ClaimGiftCard reads it.
Status SqlStore::CreateGiftCard(const GiftCard& card, int64_t nowMs) {
    if (card.code.empty() || card.quota < 1) return MakeError("store: a gift card needs a code and a quota of at least 1");
    return runner_->Write([&](ISqlConnection& db) -> Status {
        Result<SqlRows> made = db.Query(
            "INSERT INTO gift_cards (code, description, detail, quota, claimed_count, expires_ms, created_ms) VALUES (?, ?, ?, ?, 0, "
            "?, ?)",
            {card.code, card.description, card.detail, card.quota, card.expiresMs, nowMs});
        // The code is the table's only unique key and there is no foreign key, so a conflict means
        // the code is in use.
        if (!made && made.error().code == static_cast<int>(SqlFailure::Conflict)) {
            return Refusal(StoreRefusal::Taken, "store: a gift card with this code exists");
        }
        return made.status();
    });
}

// Claims a card once per account and within its quota. The order of the steps decides which
// refusal is given: unknown card, then expired, then claimed before, then used up. An account that
// claims again therefore hears that it has the card already, even when the quota is used up.
Status SqlStore::ClaimGiftCard(std::string_view code, std::string_view uid, int64_t nowMs) {
    return runner_->Write([&](ISqlConnection& db) -> Status {
        Result<SqlRows> card = db.Query("SELECT expires_ms FROM gift_cards WHERE code = ?", {code});
        if (!card) return card.status();
        if (card->empty()) return Refusal(StoreRefusal::NotFound, "no such gift card");
        const int64_t expires = card->Int(0, 0);
        // The card ends at the expiry itself: one that expires at 5000 can be claimed at 4999 and
        // not at 5000.
        if (expires != 0 && nowMs >= expires) return Refusal(StoreRefusal::Expired, "the gift card has expired");
        Result<SqlRows> claimed = db.Query(
            "INSERT INTO gift_claims (code, uid, claimed_ms) VALUES (?, ?, ?) ON CONFLICT (code, uid) DO NOTHING", {code, uid, nowMs});
        if (!claimed) return claimed.status();
        // The primary key on code and uid turns a second claim into an insert that writes nothing,
        // also when two processes try at once.
        if (claimed->changes == 0) return Refusal(StoreRefusal::AlreadyClaimed, "the gift card was claimed by this account");
        // The count rises only while it is under the quota; the claim above rolls back otherwise.
        Result<SqlRows> counted =
            db.Query("UPDATE gift_cards SET claimed_count = claimed_count + 1 WHERE code = ? AND claimed_count < quota", {code});
        if (!counted) return counted.status();
        // With a quota of 1, the second account gets its claim row in but raises no count. The
        // refusal returned here undoes that row. Test and increment are one statement, so claims
        // running side by side cannot both take the last place.
        if (counted->changes == 0) return Refusal(StoreRefusal::Exhausted, "the gift card has been claimed as often as it may");
        return Status::Ok();
    });
}

// Lists the account's cards in the order they were claimed. Expired and used-up cards stay in the
// list, since the query filters by the claim alone.
Result<std::vector<GiftCard>> SqlStore::ClaimedGiftCards(std::string_view uid) {
    std::vector<GiftCard> out;
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        Result<SqlRows> rows = db.Query(
            "SELECT g.code, g.description, g.detail, g.quota, g.claimed_count, g.expires_ms FROM gift_claims c JOIN gift_cards g ON "
            "g.code = c.code WHERE c.uid = ? ORDER BY c.claimed_ms, g.code",
            {uid});
        if (!rows) return rows.status();
        for (size_t r = 0; r < rows->rows.size(); ++r) {
            out.push_back(GiftCard{rows->Text(r, 0), rows->Text(r, 1), rows->Text(r, 2), rows->Int(r, 3), rows->Int(r, 4),
                                   rows->Int(r, 5)});
        }
        return Status::Ok();
    });
    if (!done) return done.error();
    return out;
}

// Stores a message for everyone or for one account. The recipient is not checked here: a scope
// that is neither 'all' nor the uid of an account is stored and matches nobody.
Status SqlStore::CreateSystemMessage(const SystemMessage& message) {
    if (message.strategyId.empty()) return MakeError("store: a system message needs an id");
    return runner_->Write([&](ISqlConnection& db) -> Status {
        Result<SqlRows> made = db.Query(
            "INSERT INTO system_messages (strategy_id, message_id, subject, body, attachment_path, recipient_scope, effective_ms, "
            "expires_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {message.strategyId, message.messageId, message.subject, message.body, message.attachmentPath, message.recipientScope,
             message.effectiveMs, message.expiresMs});
        // The strategy id is the only unique key of the table, so a conflict can only come from
        // it.
        if (!made && made.error().code == static_cast<int>(SqlFailure::Conflict)) {
            return Refusal(StoreRefusal::Taken, "store: a system message with this id exists");
        }
        return made.status();
    });
}

namespace {

// The placeholders take, in order, the uid for the read mark, the uid for the scope and the time
// twice. A message from 1000 to 2000 is in effect from 1000 up to 1999, and an expiry of 0 leaves
// it open. The text ends in a space, so callers can append further conditions or an ORDER BY.
constexpr const char* kMessagesInEffect =
    "SELECT m.strategy_id, m.message_id, m.subject, m.body, m.attachment_path, m.recipient_scope, m.effective_ms, m.expires_ms, "
    "(SELECT COUNT(*) FROM message_reads r WHERE r.strategy_id = m.strategy_id AND r.uid = ?) FROM system_messages m "
    "WHERE (m.recipient_scope = 'all' OR m.recipient_scope = ?) AND m.effective_ms <= ? AND (m.expires_ms = 0 OR m.expires_ms > ?) ";

} // namespace

// Gives the newest 100 messages in effect for the account, each with its read mark; older ones
// beyond that are not returned.
Result<std::vector<SystemMessage>> SqlStore::MessagesFor(std::string_view uid, int64_t nowMs) {
    std::vector<SystemMessage> out;
    Status done = runner_->Read([&](ISqlConnection& db) -> Status {
        Result<SqlRows> rows = db.Query(std::string(kMessagesInEffect) + "ORDER BY m.effective_ms DESC, m.strategy_id LIMIT 100",
                                        {uid, uid, nowMs, nowMs});
        if (!rows) return rows.status();
        for (size_t r = 0; r < rows->rows.size(); ++r) {
            // The last column counts the read marks of this account. The primary key of
            // message_reads allows one per message, so it is 0 or 1.
            out.push_back(SystemMessage{rows->Text(r, 0), rows->Text(r, 1), rows->Text(r, 2), rows->Text(r, 3), rows->Text(r, 4),
                                        rows->Text(r, 5), rows->Int(r, 6), rows->Int(r, 7), rows->Int(r, 8) > 0});
        }
        return Status::Ok();
    });
    if (!done) return done.error();
    return out;
}

// Marks a message as read for one account. Repeating it is a success and keeps the time of the
// first reading.
Status SqlStore::MarkMessageRead(std::string_view uid, std::string_view strategyId, int64_t nowMs) {
    return runner_->Write([&](ISqlConnection& db) -> Status {
        // Uses the same conditions as MessagesFor, so an account can mark only what is in effect
        // for it. A message for someone else, one not yet started and one that has ended all
        // answer NotFound, just like an unknown id.
        Result<SqlRows> found = db.Query(std::string(kMessagesInEffect) + "AND m.strategy_id = ?", {uid, uid, nowMs, nowMs, strategyId});
        if (!found) return found.status();
        if (found->empty()) return Refusal(StoreRefusal::NotFound, "no such system message");
        return db
            .Query("INSERT INTO message_reads (strategy_id, uid, read_ms) VALUES (?, ?, ?) ON CONFLICT (strategy_id, uid) DO NOTHING",
                   {strategyId, uid, nowMs})
            .status();
    });
}

} // namespace nomlet::server
