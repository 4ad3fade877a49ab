// The routes of korvixd: each reads its request, asks the store and answers exactly the record
// the game reads. Refusals are error records with 4xx statuses other than 401 (a 401 logs the
// player out); store failures are 500 and logged.

#include <cmath>
#include <ctime>

#include "engine/CivilDate.h"
#include "engine/Log.h"
#include "protocol/AntiAddictionRes.h"
#include "protocol/GetLeaderboardRes.h"
#include "protocol/GiftCardReq.h"
#include "protocol/LoginReq.h"
#include "protocol/LoginRes.h"
#include "protocol/PlatformIdentity.h"
#include "protocol/ProfileReq.h"
#include "protocol/PushLeaderboardRes.h"
#include "protocol/StorageRes.h"
#include "protocol/SystemMessageRes.h"
#include "server/Crypto.h"
#include "server/Replies.h"
#include "server/RequestInput.h"

namespace nomlet::server {

using replies::Fail;
using replies::Ok;
using Reply = KorvixServer::Reply;

namespace {

// The most entries one bulk write may carry; WriteEntries refuses a longer list before it looks at
// any entry.
constexpr size_t kMaxBulkEntries = 64;
// The size limit UpdateProfile puts on a profile value, the same for all of the fields.
constexpr size_t kMaxFieldBytes = 256;

// Keeps the two audiences apart: the log gets the method, path and the store's own message, while
// the player gets a fixed text that reveals nothing of the database.
Reply StoreFailed(const KorvixServer::Call& call, const Error& error) {
    Log::Error("korvixd: {0} {1}: {2}", call.request.method, call.request.path, error.message);
    return Fail(500, "server.error", "the server failed");
}

Reply Invalid(std::string_view type, const std::string& why) { return Fail(400, type, why); }

// Times in answers: UTC in ISO 8601 with milliseconds, "2026-01-01T00:00:00.000Z".
std::string TimeText(int64_t unixMs) {
    // Zero stands for "not set" or "never" in the store's records, so it becomes an empty text
    // here and not a date in 1970.
    if (unixMs <= 0) return {};
    const int64_t days = unixMs / 86400000;
    const int64_t msOfDay = unixMs % 86400000;
    int64_t year = 0;
    unsigned month = 0, day = 0;
    civil::CivilFromDays(days, year, month, day);
    char text[96];
    // Splits the milliseconds of the day by division. For example 90123004 is day 1 with 3723004
    // ms left, which gives "1970-01-02T01:02:03.004Z".
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(year), month, day,
                  static_cast<long long>(msOfDay / 3600000), static_cast<long long>(msOfDay / 60000 % 60),
                  static_cast<long long>(msOfDay / 1000 % 60), static_cast<long long>(msOfDay % 1000));
    return text;
}

// The entry as the game sees it. The store's version counter is left out, so a client cannot tell
// from the answer how often a value was replaced.
protocol::StorageInfo InfoOf(const StorageEntry& entry) {
    return protocol::StorageInfo{entry.category, entry.key, entry.value, TimeText(entry.createdMs), TimeText(entry.updatedMs)};
}

protocol::SocialAccountInfo SocialOf(const SocialLink& link) {
    protocol::SocialAccountInfo info;
    info.platform = link.platform;
    info.id = link.id;
    info.open_id = link.openId;
    return info;
}

// Parses the request body into the given record. A failure comes back as an error, which the
// handlers turn into a 400 with type request.invalid.
template <typename Record>
Result<Record> Body(const KorvixServer::Call& call) {
    return protocol::ReadMessage<Record>(call.request.body);
}

protocol::LeaderboardMemberInfo MemberOf(const BoardEntry& entry) {
    protocol::LeaderboardMemberInfo member;
    member.member = entry.uid;
    // The store ranks by double but the answer carries a float, so whole scores above 16777216 may
    // be rounded in the answer while their rank still follows the stored value.
    member.score = static_cast<float>(entry.score);
    // The extra record is present only when the member has a name or a picture address, so a
    // reader must expect it to be absent.
    if (!entry.name.empty() || !entry.url.empty()) member.extra = protocol::LeaderboardMemberInfo::ExtraInfo{entry.name, entry.url};
    member.rank = entry.rank;
    return member;
}

// An identity number of the People's Republic: 17 digits and a check character (ISO 7064
// MOD 11-2), the birth date at digits 7 to 14. Returns the birth date as yyyymmdd, or 0.
int64_t BirthDateOfIdentity(std::string_view number) {
    // The length comes first because the fixed positions read below, up to index 17, rely on it.
    if (number.size() != 18) return 0;
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char kCheck[] = "10X98765432";
    int sum = 0;
    for (size_t i = 0; i < 17; ++i) {
        if (number[i] < '0' || number[i] > '9') return 0;
        // Each digit counts with the weight of its position, and the remainder by 11 picks the
        // check character from kCheck. A sum of 167 leaves 2, so the last character must be 'X'.
        sum += (number[i] - '0') * kWeights[i];
    }
    // A lower-case x is accepted as the check character too.
    const char check = number[17] == 'x' ? 'X' : number[17];
    if (kCheck[sum % 11] != check) return 0;
    // Cannot throw: the loop has shown that these eight characters are digits. "19491231" becomes
    // 19491231, and the divisions below split it into 1949, 12 and 31.
    const int64_t date = std::stoll(std::string(number.substr(6, 8)));
    const int64_t year = date / 10000, month = date / 100 % 100, day = date % 100;
    // The check character says nothing about the calendar, so a number that passes it can still
    // hold a 30 February. Zero is free to mean "invalid" because no accepted date is below
    // 19000101.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > civil::DaysInMonth(year, static_cast<int>(month))) return 0;
    return date;
}

} // namespace

// Settles who is signing in first, as a SocialLink, by one of three ways: a platform identity, a
// plain device id or a sign-in channel. From there the path is the same for all: find or create
// the account, draw a token, store a session under its digest, and answer with the token and the
// user's record. Nothing is created in the store until the link is settled.
KorvixServer::Reply KorvixServer::Login(Call& call) {
    Result<nlohmann::json> body = ParseBoundedJson(call.request.body, "login", protocol::kMessageLimits);
    if (!body || !body->is_object()) return Invalid("request.invalid", body ? "the login is not a JSON object" : body.message());
    SocialLink link;
    // The presence of either field decides the kind of login, so a body that also names a channel
    // is still treated as a device login.
    if (body->contains("device") || body->contains("login_device_id")) {
        Result<protocol::LoginDeviceReq> device = protocol::MessageReader::FromJson<protocol::LoginDeviceReq>(*body, "");
        if (!device) return Invalid("request.invalid", device.message());
        // The nested device record wins when it is present, even if its id is empty; the flat
        // field is read only without it.
        const std::string id = device->device ? device->device->id : device->login_device_id;
        // Tested before the 128-byte limit below, which therefore applies to plain device ids and
        // not to platform identities.
        if (protocol::LooksLikePlatformIdentity(id)) {
            std::variant<SocialLink, Reply> platform = PlatformLink(call, id);
            // PlatformLink yields either a link or a finished answer; an answer is passed on
            // unchanged, since it may be a 403, a 500 or a 503.
            if (Reply* refused = std::get_if<Reply>(&platform)) return *refused;
            link = std::get<SocialLink>(std::move(platform));
        } else if (id.empty() || !CheckStoredText("device id", id, 128)) {
            return Invalid("account.invalid_device", "the device id must be 1 to 128 bytes of UTF-8");
        } else {
            link = SocialLink{"device", id, ""};
        }
    } else {
        Result<protocol::LoginReq> request = protocol::MessageReader::FromJson<protocol::LoginReq>(*body, "");
        if (!request) return Invalid("request.invalid", request.message());
        // Checked before Verify so that a request with no single channel gets a 400, apart from
        // the 403 for a channel that refuses the sign-in.
        if (ChannelOf(*request).empty()) return Invalid("account.invalid_channel", "a login names exactly one sign-in channel");
        Result<SocialLink> verified = channels_->Verify(*request);
        if (!verified) return Fail(403, "account.channel_refused", verified.message());
        link = std::move(verified).value();
    }
    // The link is the lookup key: the same platform and id lead back to the same account at the
    // next login, and an unknown one creates it.
    Result<Account> account = store_.FindOrCreateAccount(link, call.nowMs);
    if (!account) return StoreFailed(call, account.error());
    // 32 random bytes give a token of 64 hex characters.
    Result<std::string> token = RandomHex(32);
    if (!token) return StoreFailed(call, token.error());
    // Only the digest goes to the store, so the answer below is the one chance to hand the token
    // to the player. The session must exist before that, or the player would hold a token that
    // opens nothing.
    if (Status made = store_.CreateSession(Sha256Hex(*token), {account->uid, call.nowMs, call.nowMs + options_.sessionLifetimeMs});
        !made) {
        return StoreFailed(call, made.error());
    }
    // The call is the caller's own object, so after the return it carries the new token and
    // account just as a call that arrived with a session does.
    call.token = *token;
    call.uid = account->uid;
    protocol::LoginRes res;
    protocol::UserInfo& user = res.user.emplace();
    user.session = protocol::SessionInfo{*token};
    user.uid = account->uid;
    user.create_time = account->createdMs;
    user.is_new_user = account->isNewUser;
    // A failure here is not reported: the session already exists and the login is good without the
    // name, which just stays unset.
    if (Result<Profile> profile = store_.GetProfile(account->uid); profile && profile->count("user_name")) {
        user.name = profile->at("user_name");
    }
    // As with the name, a failed read leaves the list empty and does not undo the login.
    if (Result<std::vector<SocialLink>> links = store_.SocialAccounts(account->uid)) {
        for (const SocialLink& linked : *links) user.social_accounts.push_back(SocialOf(linked));
    }
    // The sign-in used this time, as distinct from the user's list above, which holds all the
    // links of the account.
    res.social_account = SocialOf(link);
    return Ok(res);
}

// Checks a signed identity and uses up its nonce, in that order: an identity that fails
// verification never takes a place among the recorded nonces. The result is the link to log in
// with, or the answer to send in its place.
std::variant<SocialLink, KorvixServer::Reply> KorvixServer::PlatformLink(const Call& call, const std::string& identity) {
    // Refusals are 403, never 401 (which would log the player out); neither the identity nor the
    // key appears in a message.
    const auto refuse = [&](const std::string& why) {
        Log::Warning("korvixd: POST /kx/user/login: platform login refused: {0}", why);
        return Fail(403, "account.identity_refused", why);
    };
    if (options_.platformKey.empty()) return refuse("this server accepts no platform identities (no platform key)");
    Result<protocol::PlatformIdentity> verified =
        protocol::VerifyPlatformIdentity(identity, options_.platformKey, call.nowMs, options_.identityWindow);
    if (!verified) return refuse(verified.message());
    // Each identity logs in once: its nonce is kept until the identity has expired anyway.
    const std::string nonceKey = Sha256Hex("platform-identity:" + verified->nonce);
    bool fresh = false;
    // The store's record is shared by the server processes over one database, so an identity used
    // at one is refused at the others. The guard in the other branch knows only the nonces this
    // server object has seen.
    if (options_.replayInStore) {
        // The expiry counts from when the identity was issued, not from now, so the record covers
        // the time in which the identity could still verify.
        Result<bool> recorded = store_.RecordRequest(nonceKey, verified->issuedMs + options_.identityWindow.maxAgeMs, call.nowMs);
        if (!recorded) return StoreFailed(call, recorded.error());
        fresh = *recorded;
    } else {
        switch (identityNonces_.Check(nonceKey, verified->issuedMs, call.nowMs)) {
        case ReplayGuard::Verdict::Fresh: fresh = true; break;
        // Leaves fresh false, which ends in the same refusal as a nonce the store already had.
        case ReplayGuard::Verdict::Replayed: break;
        case ReplayGuard::Verdict::Full:
            // A nonce that cannot be recorded could be used again unnoticed, so a full guard turns
            // the login away with a 503 and does not let it through.
            Log::Error("korvixd: the platform identity guard is full; refusing platform logins");
            return Fail(503, "server.busy", "the server is busy; try again later");
        }
    }
    if (!fresh) return refuse("platform identity: used before");
    // The account hangs on the verified union id, not on the identity text, which differs from
    // login to login through its nonce.
    return SocialLink{"taptap", verified->unionId, ""};
}

// Adds a further sign-in to the account of the session. The channel is verified just as in Login,
// but the link is attached to call.uid and no account or session is created.
KorvixServer::Reply KorvixServer::BindSocial(Call& call) {
    Result<protocol::LoginReq> request = Body<protocol::LoginReq>(call);
    if (!request) return Invalid("request.invalid", request.message());
    if (ChannelOf(*request).empty()) return Invalid("account.invalid_channel", "a bind names exactly one sign-in channel");
    Result<SocialLink> verified = channels_->Verify(*request);
    if (!verified) return Fail(403, "account.channel_refused", verified.message());
    if (Status linked = store_.LinkSocialAccount(call.uid, *verified); !linked) {
        // Taken is the one refusal with an answer of its own; other errors from the store,
        // refusals included, end as a 500.
        if (IsRefusal(linked.error(), StoreRefusal::Taken)) return Fail(409, "account.social_taken", "this sign-in belongs to another account");
        return StoreFailed(call, linked.error());
    }
    Result<std::optional<Account>> account = store_.FindAccount(call.uid);
    Result<std::vector<SocialLink>> links = store_.SocialAccounts(call.uid);
    if (!account || !links || !account->has_value()) return StoreFailed(call, account ? links.error() : account.error());
    protocol::LoginRes res;
    protocol::UserInfo& user = res.user.emplace();
    user.session = protocol::SessionInfo{call.token}; // the caller's own token, as the stored login holds it
    user.uid = call.uid;
    user.create_time = (*account)->createdMs;
    for (const SocialLink& linked : *links) user.social_accounts.push_back(SocialOf(linked));
    res.social_account = SocialOf(*verified);
    return Ok(res);
}

// An account that is already gone counts as success, so a client that repeats the request after a
// lost answer gets the same reply.
KorvixServer::Reply KorvixServer::Deactivate(Call& call) {
    // The account goes with everything of it; its sessions with it, so every token stops working.
    if (Status removed = store_.DeleteAccount(call.uid); !removed && !IsRefusal(removed.error(), StoreRefusal::NotFound)) {
        return StoreFailed(call, removed.error());
    }
    return Ok(protocol::LoginRes{});
}

KorvixServer::Reply KorvixServer::PlayStatusOf(Call& call) {
    Result<std::optional<PlayStatus>> status = store_.GetPlayStatus(call.uid);
    if (!status) return StoreFailed(call, status.error());
    // The default is only answered, not stored, so a changed server setting reaches these accounts
    // at their next request.
    const PlayStatus& play = status->value_or(options_.defaultPlay);
    protocol::AntiAddictionRes res;
    res.anti_addiction = protocol::AntiAddictionInfo{play.idVerified, play.level, play.restrictType, play.remainTime, play.description};
    return Ok(res);
}

// Judges the number by its form, check character and birth date alone, derives the age group from
// the date and stores the resulting play status, which PlayStatusOf then answers from.
KorvixServer::Reply KorvixServer::VerifyIdentity(Call& call) {
    Result<protocol::AntiAddictionVerifyReq> request = Body<protocol::AntiAddictionVerifyReq>(call);
    if (!request) return Invalid("request.invalid", request.message());
    // Neither the name nor the number is kept or logged: only the verdict and the age group.
    const int64_t birth = BirthDateOfIdentity(request->identity_number);
    // The failed conditions share one answer, which does not say whether the name, the number or
    // the type was at fault.
    if (request->verify_type != 1 || request->identity_name.empty() || !CheckStoredText("name", request->identity_name, 64) ||
        birth == 0) {
        return Invalid("anti_addiction.invalid_identity", "the name or the identity number is not valid");
    }
    int64_t year = 0;
    unsigned month = 0, day = 0;
    civil::CivilFromDays(call.nowMs / 86400000, year, month, day);
    const int64_t today = year * 10000 + month * 100 + day;
    // Subtracting dates written as yyyymmdd compares whole years, since 180000 is 18 years in that
    // form. Born 20080301, a player is a minor on 20260228 (difference 179927) and an adult on
    // 20260301 (180000). The current day is the UTC one.
    const bool adult = today - birth >= 180000;
    PlayStatus play;
    play.idVerified = true;
    // An adult gets no restriction; a minor gets restrictType 1, limited to the configured number
    // of seconds.
    play.level = adult ? 0 : 1;
    play.restrictType = adult ? 0 : 1;
    play.remainTime = adult ? 0 : options_.minorRemainSeconds;
    if (Status set = store_.SetPlayStatus(call.uid, play); !set) return StoreFailed(call, set.error());
    protocol::AntiAddictionRes res;
    res.anti_addiction = protocol::AntiAddictionInfo{play.idVerified, play.level, play.restrictType, play.remainTime, play.description};
    return Ok(res);
}

namespace {

// Reads a multipart form into fields by name. The boundary comes from the
// X-Korvix-Form-Content-Type header, not from Content-Type, so a client must send that header or
// the form is refused.
Result<std::map<std::string, std::string, std::less<>>> FormOf(const KorvixServer::Call& call) {
    Result<std::string> boundary = MultipartBoundary(call.request.get_header_value("X-Korvix-Form-Content-Type"));
    if (!boundary) return boundary.error();
    return ParseMultipartForm(call.request.body, *boundary);
}

} // namespace

KorvixServer::Reply KorvixServer::CheckName(Call& call) {
    auto form = FormOf(call);
    if (!form) return Invalid("request.invalid", form.message());
    const auto name = form->find("user_name");
    if (name == form->end() || name->second.empty()) return Invalid("profile.invalid_name", "the form has no user_name");
    // The caller's own uid is the exception, so a player's present name is not reported as taken.
    // The answer reserves nothing: another account may take the name before the update, and
    // UpdateProfile then answers 409.
    Result<bool> taken = store_.NameTaken(name->second, call.uid);
    if (!taken) return StoreFailed(call, taken.error());
    protocol::CheckNameRes res;
    res.exist = *taken;
    return Ok(res);
}

KorvixServer::Reply KorvixServer::UpdateProfile(Call& call) {
    auto form = FormOf(call);
    if (!form) return Invalid("request.invalid", form.message());
    // With exactly one field in the map, begin() below is that field; an empty form would make it
    // invalid to read.
    if (form->size() != 1) return Invalid("profile.invalid_field", "a profile update sends one field");
    const std::string field = form->begin()->first;
    const std::string value = form->begin()->second;
    // Only names from kProfileFields reach the store, so a new profile field must be added there
    // as well as to the answer below.
    const bool known = std::any_of(std::begin(kProfileFields), std::end(kProfileFields), [&](const char* name) { return field == name; });
    if (!known) return Invalid("profile.invalid_field", "no profile field is named " + field.substr(0, 32));
    if (Status text = CheckStoredText(field, value, kMaxFieldBytes); !text) return Invalid("profile.invalid_value", text.message());
    // Writes one field but returns the whole profile, from which the answer is filled.
    Result<Profile> profile = store_.SetProfileField(call.uid, field, value);
    if (!profile) {
        if (IsRefusal(profile.error(), StoreRefusal::Taken)) return Fail(409, "profile.name_taken", "the name is taken");
        return StoreFailed(call, profile.error());
    }
    protocol::ProfileReq res;
    // Fields that were never set are absent from the map and go out as empty texts.
    const auto get = [&](const char* name) { return profile->count(name) ? profile->at(name) : std::string(); };
    res.user_name = get("user_name");
    res.introduction = get("introduction");
    res.phone = get("phone");
    res.gender = get("gender");
    res.birthday = get("birthday");
    res.region = get("region");
    res.university = get("university");
    res.hobby = get("hobby");
    return Ok(res);
}

KorvixServer::Reply KorvixServer::GetEntry(Call& call) {
    // The key is the first group captured by the route's pattern.
    const std::string key = call.request.matches[1];
    // The same check guards WriteEntries, so reading and writing accept the same keys.
    if (Status checked = CheckStorageKey(key); !checked) return Invalid("storage.invalid_key", checked.message());
    Result<std::optional<StorageEntry>> entry = store_.GetEntry(call.uid, key);
    if (!entry) return StoreFailed(call, entry.error());
    if (!entry->has_value()) return Fail(404, "storage.not_found", "no entry has this key");
    protocol::StorageRes res;
    res.storage = InfoOf(**entry);
    return Ok(res);
}

KorvixServer::Reply KorvixServer::ListEntries(Call& call) {
    const auto& req = call.request;
    // The numbers after the query text are the default and the smallest and largest value allowed:
    // page starts at 1, and per_page is 20 unless given and at most 100.
    Result<int32_t> category = QueryNumber("category", req.get_param_value("category"), kDocumentCategory, 0, 1000000);
    Result<int32_t> page = QueryNumber("page", req.get_param_value("page"), 1, 1, 1000000);
    Result<int32_t> perPage = QueryNumber("per_page", req.get_param_value("per_page"), 20, 1, 100);
    // The three are checked together before any is used; the first bad one in this order is the
    // one reported.
    for (const Result<int32_t>* number : {&category, &page, &perPage}) {
        if (!*number) return Invalid("request.invalid", number->message());
    }
    // Entries written without a category are filed under the documents' one, so 0 asks for it too.
    const int32_t asked = *category == 0 ? kDocumentCategory : *category;
    Result<StoragePage> listed = store_.ListEntries(call.uid, asked, *page, *perPage);
    if (!listed) return StoreFailed(call, listed.error());
    protocol::StorageRes res;
    for (const StorageEntry& entry : listed->entries) res.storages.push_back(InfoOf(entry));
    res.page = *page;
    res.per_page = *perPage;
    res.total_count = listed->totalCount;
    // Rounds up: 41 entries at 20 to a page give 60 / 20 = 3 pages, and none give 0. It relies on
    // perPage being at least 1.
    res.total_pages = (listed->totalCount + *perPage - 1) / *perPage;
    return Ok(res);
}

// Serves both bulk writes; mode alone decides whether an existing key keeps its value or gets the
// new one. The whole list is checked before the store is called, so one bad entry refuses the
// request with nothing written.
KorvixServer::Reply KorvixServer::WriteEntries(Call& call, BulkWrite mode) {
    Result<std::vector<protocol::StorageInfo>> sent = protocol::ReadMessageList<protocol::StorageInfo>(call.request.body);
    if (!sent) return Invalid("request.invalid", sent.message());
    if (sent->empty() || sent->size() > kMaxBulkEntries) {
        return Invalid("storage.invalid_bulk", "a bulk write sends 1 to " + std::to_string(kMaxBulkEntries) + " entries");
    }
    std::vector<StorageEntry> entries;
    entries.reserve(sent->size());
    for (const protocol::StorageInfo& info : *sent) {
        if (Status key = CheckStorageKey(info.content_key); !key) return Invalid("storage.invalid_key", key.message());
        if (Status value = CheckStoredText("content_value", info.content_value, options_.maxBodyBytes); !value) {
            return Invalid("storage.invalid_value", value.message());
        }
        if (info.category < 0) return Invalid("storage.invalid_category", "a category is not negative");
        StorageEntry entry;
        // Must match the treatment of 0 in ListEntries, or entries sent without a category would
        // be missing from the default listing.
        entry.category = info.category == 0 ? kDocumentCategory : info.category;
        entry.key = info.content_key;
        entry.value = info.content_value;
        entries.push_back(std::move(entry));
    }
    // The times and version of the entries sent are left at their defaults; the store fills them
    // in and returns the entries as they now stand.
    Result<std::vector<StorageEntry>> stored = store_.WriteEntries(call.uid, entries, mode, call.nowMs);
    if (!stored) return StoreFailed(call, stored.error());
    protocol::StorageRes res;
    for (const StorageEntry& entry : *stored) res.storages.push_back(InfoOf(entry));
    // Counts the entries of this answer, unlike ListEntries, where it is the size of the whole
    // category.
    res.total_count = static_cast<int32_t>(res.storages.size());
    return Ok(res);
}

namespace {

// Shared by PostScore and GetBoard, so a board that can be posted to can also be asked for.
Status CheckBoardName(std::string_view name) {
    if (name.empty()) return MakeError("the leaderboard has no name");
    return CheckStoredText("leaderboard name", name, 64);
}

} // namespace

KorvixServer::Reply KorvixServer::PostScore(Call& call) {
    Result<protocol::PushLeaderboardReq> request = Body<protocol::PushLeaderboardReq>(call);
    if (!request) return Invalid("request.invalid", request.message());
    if (Status name = CheckBoardName(request->name); !name) return Invalid("leaderboard.invalid_name", name.message());
    const protocol::LeaderboardMemberInfo data = request->data.value_or(protocol::LeaderboardMemberInfo{});
    const protocol::LeaderboardMemberInfo::ExtraInfo extra = data.extra.value_or(protocol::LeaderboardMemberInfo::ExtraInfo{});
    // A NaN compares false with everything, so it would have no place in an order by score.
    if (!std::isfinite(data.score)) return Invalid("leaderboard.invalid_score", "the score is not a finite number");
    if (Status text = CheckStoredText("display name", extra.name, 64); !text) return Invalid("leaderboard.invalid_member", text.message());
    if (Status text = CheckStoredText("head", extra.url, 256); !text) return Invalid("leaderboard.invalid_member", text.message());
    // The uid comes from the session and the member named in the request is ignored, so players
    // post only for themselves. The rank is left 0 here because it follows from the board when it
    // is read.
    Result<bool> improved = store_.PostScore(request->name, BoardEntry{call.uid, data.score, call.nowMs, extra.name, extra.url, 0});
    if (!improved) return StoreFailed(call, improved.error());
    protocol::PushLeaderboardRes res;
    // "kept" tells the game that an earlier score was at least as good and still stands.
    res.leaderboard.push_back({request->name, "all", "desc", TimeText(call.nowMs), *improved ? "updated" : "kept"});
    return Ok(res);
}

KorvixServer::Reply KorvixServer::GetBoard(Call& call) {
    Result<protocol::GetLeaderboardReq> request = Body<protocol::GetLeaderboardReq>(call);
    if (!request) return Invalid("request.invalid", request.message());
    if (Status name = CheckBoardName(request->name); !name) return Invalid("leaderboard.invalid_name", name.message());
    // Zero means "not given": with both ends missing the range is ranks 1 to 100.
    const int32_t from = request->from == 0 ? 1 : request->from;
    const int32_t to = request->to == 0 ? from + 99 : request->to;
    // Both ends count, so 1 to 200 (difference 199) is allowed and 1 to 201 is refused.
    if (from < 1 || to < from || to - from >= 200 || request->around < 0 || request->around > 50) {
        return Invalid("leaderboard.invalid_range", "ranks run from 1, at most 200 at once, and around at most 50");
    }
    Result<std::vector<BoardEntry>> range = store_.BoardRange(request->name, from, to);
    // The range, the player's own entry and the neighbours are separate store calls, so a score
    // posted in between can make their ranks disagree slightly.
    Result<std::optional<BoardEntry>> self = store_.BoardMember(request->name, call.uid);
    if (!range) return StoreFailed(call, range.error());
    if (!self) return StoreFailed(call, self.error());
    protocol::GetLeaderboardRes res;
    res.leaderboard = protocol::GetLeaderboardRes::LeaderboardInfo{};
    auto& board = *res.leaderboard;
    for (const BoardEntry& entry : *range) board.rank_data.push_back(MemberOf(entry));
    // A player who is not on the board gets the default rank and no neighbours; that is not an
    // error.
    if (self->has_value()) {
        board.self_rank = (*self)->rank;
        if (request->around > 0) {
            // Near the top the window is cut at rank 1 and not shifted: rank 3 with around 5 gives
            // ranks 1 to 8.
            const int32_t low = std::max(1, board.self_rank - request->around);
            Result<std::vector<BoardEntry>> around = store_.BoardRange(request->name, low, board.self_rank + request->around);
            if (!around) return StoreFailed(call, around.error());
            for (const BoardEntry& entry : *around) board.around_data.push_back(MemberOf(entry));
        }
    }
    board.name = request->name;
    board.period = "all";
    board.order = "desc";
    board.request_time = TimeText(call.nowMs);
    return Ok(res);
}

KorvixServer::Reply KorvixServer::Messages(Call& call) {
    Result<std::vector<SystemMessage>> messages = store_.MessagesFor(call.uid, call.nowMs);
    if (!messages) return StoreFailed(call, messages.error());
    protocol::SystemMessageRes res;
    for (const SystemMessage& m : *messages) {
        // A message for one account goes out with the scope "user" in place of the uid. The expiry
        // is an empty text when the message never expires.
        res.messages.push_back({m.messageId, m.subject, m.body, m.attachmentPath, m.strategyId, m.recipientScope == "all" ? "all" : "user",
                                TimeText(m.effectiveMs), TimeText(m.expiresMs), m.read ? "read" : "unread"});
    }
    return Ok(res);
}

KorvixServer::Reply KorvixServer::ReadMessage(Call& call) {
    Result<protocol::ReadSystemMessageReq> request = Body<protocol::ReadSystemMessageReq>(call);
    if (!request) return Invalid("request.invalid", request.message());
    if (request->strategy_id.empty() || request->strategy_id.size() > 128) {
        return Invalid("system_message.invalid_id", "the message id must be 1 to 128 bytes");
    }
    // The store looks only at messages in effect for this account, so an expired message or one
    // for somebody else gives the same 404 as an unknown id.
    if (Status read = store_.MarkMessageRead(call.uid, request->strategy_id, call.nowMs); !read) {
        if (IsRefusal(read.error(), StoreRefusal::NotFound)) return Fail(404, "system_message.not_found", "no such system message");
        return StoreFailed(call, read.error());
    }
    protocol::ReadSystemMessageReq res;
    res.strategy_id = request->strategy_id;
    return Ok(res);
}

KorvixServer::Reply KorvixServer::GiftCards(Call& call) {
    Result<std::vector<GiftCard>> cards = store_.ClaimedGiftCards(call.uid);
    if (!cards) return StoreFailed(call, cards.error());
    protocol::GiftCardReq res;
    for (const GiftCard& card : *cards) {
        // The quota and the count of claims travel as decimal text; both cover the claims of all
        // accounts, not just this player's.
        res.gift_cards.push_back({card.code, card.description, card.detail, std::to_string(card.quota), std::to_string(card.claimedCount),
                                  TimeText(card.expiresMs)});
    }
    return Ok(res);
}

KorvixServer::Reply KorvixServer::ClaimGiftCard(Call& call) {
    Result<protocol::GiftCardReq> request = Body<protocol::GiftCardReq>(call);
    if (!request) return Invalid("request.invalid", request.message());
    if (request->gift_id.empty() || request->gift_id.size() > 64) return Invalid("gift_card.invalid_code", "the code must be 1 to 64 bytes");
    // The limits on a claim are left to the store's single transaction; checking them here first
    // would let two requests pass on the last free claim.
    Status claimed = store_.ClaimGiftCard(request->gift_id, call.uid, call.nowMs);
    if (claimed) return Ok(protocol::KXResBase{});
    const Error& error = claimed.error();
    // The refusals carry the store's own message to the player, so those texts must be fit to
    // show. Other errors go to the log, and the player gets the fixed text of StoreFailed.
    if (IsRefusal(error, StoreRefusal::NotFound)) return Fail(404, "gift_card.not_found", error.message);
    if (IsRefusal(error, StoreRefusal::Expired)) return Fail(410, "gift_card.expired", error.message);
    if (IsRefusal(error, StoreRefusal::Exhausted)) return Fail(409, "gift_card.exhausted", error.message);
    if (IsRefusal(error, StoreRefusal::AlreadyClaimed)) return Fail(409, "gift_card.already_claimed", error.message);
    return StoreFailed(call, error);
}

} // namespace nomlet::server
