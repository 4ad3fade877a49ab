#pragma once
// What korvixd keeps: accounts (a guest account per device id, or one per social sign-in), their
// sessions, each account's text-storage entries (the save documents), profiles, leaderboards,
// gift cards, system messages and the playing-time status. One interface; SqlStore implements it
// over SQLite (the default: one file, one machine) or PostgreSQL (many korvixd processes over one
// database). The routes speak only to this interface.
//
// Session tokens are never stored: the store keys sessions by the SHA-256 digest of the token, so
// a copy of the database does not log anybody in. Every call is one transaction; a failure leaves
// the store as it was and says what failed. A write returns only once it is durable. Calls come
// from the server's request threads, so an implementation is safe to call from several threads.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace nomlet::server {

// Error codes of the store's refusals that a route answers differently from a failure.
enum class StoreRefusal : int {
    NotFound = 100,  // no such account, card, message
    Taken,           // a sign-in or a name that belongs to another account
    Expired,         // a gift card past its time
    Exhausted,       // a gift card claimed as often as its quota allows
    AlreadyClaimed,  // this account claimed the card before
};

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
    int64_t version = 0; // 1 when created, one more with every write that replaces the value
};

struct StoragePage {
    std::vector<StorageEntry> entries; // by key
    int32_t totalCount = 0;            // entries of the category in all pages
};

// A bulk create keeps the entries that exist (the game sends its start documents at every login);
// a bulk update replaces the values of the keys it sends.
enum class BulkWrite { KeepExisting, Replace };

// The profile's fields by name; a field never set is absent.
using Profile = std::map<std::string, std::string, std::less<>>;
inline constexpr const char* kProfileFields[] = {"user_name", "introduction", "phone", "gender",
                                                 "birthday",  "region",       "university", "hobby"};

struct PlayStatus {
    bool idVerified = false;
    int32_t level = 0;
    int32_t restrictType = 0; // 0 none, 1 limited to remainTime, other: refused
    int32_t remainTime = 0;
    std::string description;
};

struct BoardEntry {
    std::string uid;
    double score = 0;
    int64_t postedMs = 0;
    std::string name;
    std::string url;
    int32_t rank = 0;
};

struct GiftCard {
    std::string code;
    std::string description;
    std::string detail;
    int64_t quota = 1; // claims in all, by different accounts
    int64_t claimedCount = 0;
    int64_t expiresMs = 0; // 0: never
};

struct SystemMessage {
    std::string strategyId; // the id the game marks read
    std::string messageId;
    std::string subject;
    std::string body;
    std::string attachmentPath;
    std::string recipientScope = "all"; // "all" or one account's uid
    int64_t effectiveMs = 0;
    int64_t expiresMs = 0; // 0: never
    bool read = false;     // for the account that asked
};

struct AccountSummary {
    std::string uid;
    int64_t createdMs = 0;
    std::vector<SocialLink> links;
    int32_t entries = 0;
};

class IStore {
public:
    virtual ~IStore() = default;

    // Accounts. The account of a sign-in, created on first use (then isNewUser is true).
    virtual Result<Account> FindOrCreateAccount(const SocialLink& link, int64_t nowMs) = 0;
    virtual Result<std::optional<Account>> FindAccount(std::string_view uid) = 0;
    // Links another sign-in to an account; refused (Taken) when it belongs to a different one.
    virtual Status LinkSocialAccount(std::string_view uid, const SocialLink& link) = 0;
    virtual Result<std::vector<SocialLink>> SocialAccounts(std::string_view uid) = 0;
    // Removes the account with its links, sessions, entries and everything else of it.
    virtual Status DeleteAccount(std::string_view uid) = 0;
    // Accounts in uid order after `afterUid` (admin listing).
    virtual Result<std::vector<AccountSummary>> ListAccounts(std::string_view afterUid, int32_t limit) = 0;

    // Sessions, by the SHA-256 digest of their token (64 lower-case hex).
    virtual Status CreateSession(std::string_view tokenDigest, const Session& session) = 0;
    // The session, when it exists and has not expired at nowMs.
    virtual Result<std::optional<Session>> FindSession(std::string_view tokenDigest, int64_t nowMs) = 0;
    virtual Status DeleteSessions(std::string_view uid) = 0;
    // Records a signed request's replay key until expiresMs; false when it was recorded before.
    // Shared by every server process over the store; not durable (a crash forgets recent keys,
    // which the time window bounds anyway).
    virtual Result<bool> RecordRequest(std::string_view key, int64_t expiresMs, int64_t nowMs) = 0;

    // Storage entries of one account.
    virtual Result<std::optional<StorageEntry>> GetEntry(std::string_view uid, std::string_view key) = 0;
    // Page `page` (from 1) of `perPage` entries of the category, in key order.
    virtual Result<StoragePage> ListEntries(std::string_view uid, int32_t category, int32_t page, int32_t perPage) = 0;
    // Writes all of `entries` or none; returns them as stored (with category, times, version).
    virtual Result<std::vector<StorageEntry>> WriteEntries(std::string_view uid, std::span<const StorageEntry> entries,
                                                           BulkWrite mode, int64_t nowMs) = 0;

    // Profiles. A user_name is unique among accounts (Taken otherwise).
    virtual Result<Profile> GetProfile(std::string_view uid) = 0;
    virtual Result<Profile> SetProfileField(std::string_view uid, std::string_view field, std::string_view value) = 0;
    virtual Result<bool> NameTaken(std::string_view name, std::string_view exceptUid) = 0;

    // The playing-time status; an account without one has nullopt (the server's default applies).
    virtual Result<std::optional<PlayStatus>> GetPlayStatus(std::string_view uid) = 0;
    virtual Status SetPlayStatus(std::string_view uid, const PlayStatus& status) = 0;

    // Leaderboards, in a total order: higher score first, then the earlier post, then the uid.
    // A post keeps the member's best score (and the time it was reached); true when it improved.
    virtual Result<bool> PostScore(std::string_view board, const BoardEntry& entry) = 0;
    // Ranks from..to (from 1, inclusive).
    virtual Result<std::vector<BoardEntry>> BoardRange(std::string_view board, int32_t from, int32_t to) = 0;
    // The member's entry with its rank, when it is on the board.
    virtual Result<std::optional<BoardEntry>> BoardMember(std::string_view board, std::string_view uid) = 0;

    // Gift cards. A claim is atomic: once per account, at most quota in all, not after expiry.
    virtual Status CreateGiftCard(const GiftCard& card, int64_t nowMs) = 0;
    virtual Status ClaimGiftCard(std::string_view code, std::string_view uid, int64_t nowMs) = 0;
    virtual Result<std::vector<GiftCard>> ClaimedGiftCards(std::string_view uid) = 0;

    // System messages: those in effect at nowMs for "all" or for the account, with its read mark.
    virtual Status CreateSystemMessage(const SystemMessage& message) = 0;
    virtual Result<std::vector<SystemMessage>> MessagesFor(std::string_view uid, int64_t nowMs) = 0;
    // Refused (NotFound) when no message in effect for the account has the id.
    virtual Status MarkMessageRead(std::string_view uid, std::string_view strategyId, int64_t nowMs) = 0;

protected:
    IStore() = default;
    IStore(const IStore&) = default;
    IStore& operator=(const IStore&) = default;
};

inline bool IsRefusal(const Error& error, StoreRefusal refusal) { return error.code == static_cast<int>(refusal); }

} // namespace nomlet::server
