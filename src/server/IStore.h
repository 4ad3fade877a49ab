#pragma once
// What korvixd keeps: accounts (a guest account per device id, or one per social sign-in), their
// sessions, and each account's text-storage entries (the save documents). One interface, two
// stores side by side: SQLite (sqlite/, the default: one file, one machine) and PostgreSQL
// (postgres/, for more than one machine). The routes speak only to this interface.
//
// Session tokens are never stored: the store keys sessions by the SHA-256 digest of the token, so
// a copy of the database does not log anybody in. Every call is one transaction; a failure leaves
// the store as it was and says what failed. Calls come from the server's request threads, so an
// implementation is safe to call from several threads at once.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace nomlet::server {

struct Account {
    std::string uid;
    int64_t createdMs = 0;
    bool isNewUser = false; // true only in the answer of the call that created it
};

// A sign-in platform's account linked to one of ours.
struct SocialLink {
    std::string platform; // "google", "apple", "wechat", "device", ...
    std::string id;       // the platform's id of the player
    std::string openId;
};

struct Session {
    std::string uid;
    int64_t createdMs = 0;
    int64_t expiresMs = 0;
};

// The category the game lists its documents under; an entry written without one gets it.
inline constexpr int32_t kDocumentCategory = 1;

struct StorageEntry {
    int32_t category = kDocumentCategory;
    std::string key;
    std::string value;
    int64_t createdMs = 0;
    int64_t updatedMs = 0;
};

struct StoragePage {
    std::vector<StorageEntry> entries; // by key
    int32_t totalCount = 0;            // entries of the category in all pages
};

// A bulk create keeps the entries that exist (the game sends its start documents at every login);
// a bulk update replaces the values of the keys it sends.
enum class BulkWrite { KeepExisting, Replace };

class IStore {
public:
    virtual ~IStore() = default;

    // Accounts. The account of a sign-in, created on first use (then isNewUser is true).
    virtual Result<Account> FindOrCreateAccount(const SocialLink& link, int64_t nowMs) = 0;
    virtual Result<std::optional<Account>> FindAccount(std::string_view uid) = 0;
    // Links another sign-in to an account; fails when it belongs to a different account.
    virtual Status LinkSocialAccount(std::string_view uid, const SocialLink& link) = 0;
    virtual Result<std::vector<SocialLink>> SocialAccounts(std::string_view uid) = 0;
    // Removes the account with its links, sessions and entries.
    virtual Status DeleteAccount(std::string_view uid) = 0;

    // Sessions, by the SHA-256 digest of their token (64 lower-case hex).
    virtual Status CreateSession(std::string_view tokenDigest, const Session& session) = 0;
    // The session, when it exists and has not expired at nowMs.
    virtual Result<std::optional<Session>> FindSession(std::string_view tokenDigest, int64_t nowMs) = 0;
    virtual Status DeleteSessions(std::string_view uid) = 0;

    // Storage entries of one account.
    virtual Result<std::optional<StorageEntry>> GetEntry(std::string_view uid, std::string_view key) = 0;
    // Page `page` (from 1) of `perPage` entries of the category, in key order.
    virtual Result<StoragePage> ListEntries(std::string_view uid, int32_t category, int32_t page, int32_t perPage) = 0;
    // Writes all of `entries` or none; returns them as stored (with category and times).
    virtual Result<std::vector<StorageEntry>> WriteEntries(std::string_view uid, std::span<const StorageEntry> entries,
                                                           BulkWrite mode, int64_t nowMs) = 0;

protected:
    IStore() = default;
    IStore(const IStore&) = default;
    IStore& operator=(const IStore&) = default;
};

} // namespace nomlet::server
