/*
 * Talks to the backend over HTTP on behalf of the login and the game's online features. The public
 * calls build a JSON or form body and pass it on to SendText, which signs it, adds the session
 * token if asked, sends it and retries when no answer comes. Settings, the current login, the
 * handlers for refused sessions and the clock offset live in one process-wide state. Configure has
 * to run before requests can go out, and calls that need a session also need a login in memory,
 * which GetToken can load from the login file.
 */
#include "online/KorvixProxy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/AtomicFile.h"
#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/HttpClient.h"
#include "engine/HttpDate.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/SystemRandom.h"
#include "protocol/KorvixHeaders.h"
#include "protocol/RequestSignature.h"

namespace nomlet {

using namespace protocol;

namespace {

// A Date header has whole seconds: the offset only moves when it is off by more than that.
constexpr int64_t kOffsetSlackMs = 1500;
constexpr size_t kMaxLoginFileBytes = 64 * 1024;

// `offsetMs` is backend time minus device time. `lastSignMs` is the last time stamp handed out for
// a signature.
struct ProxyState {
    std::optional<KorvixSettings> settings;
    std::filesystem::path loginFile;
    std::optional<LoginRes> loginRes;
    std::map<int, KorvixProxy::ExceptionHandler> handlers;
    int nextHandler = 1;
    int64_t offsetMs = 0;
    int64_t lastSignMs = 0;
};

// Created at the first use and shared by the static methods, so there is one login and one backend
// per process.
ProxyState& State() {
    static ProxyState state;
    return state;
}

// Gives fixed words for each kind of failure instead of the error's own message, which keeps the
// address out of the log and out of the text callers get.
const char* FailureName(const Error& error) {
    switch (HttpFailureOf(error)) {
    case HttpFailure::BadRequest: return "the request could not be made";
    case HttpFailure::Resolve: return "unknown host";
    case HttpFailure::Connect: return "no connection";
    case HttpFailure::Timeout: return "timed out";
    case HttpFailure::Tls: return "TLS failure";
    case HttpFailure::TooLarge: return "answer too long";
    default: return "transport failure";
    }
}

// The path without its query, for the log (the address is a setting and never logged).
std::string LoggedPath(const std::string& uri) { return uri.substr(0, uri.find('?')); }

// Empty when the text is not a record or carries no error, so comparing the result with a known
// type simply fails in those cases.
std::string ErrorTypeOf(const std::string& text) {
    Result<KXResBase> record = ReadMessage<KXResBase>(text);
    if (!record || !record->error) return {};
    return record->error->error_type;
}

int64_t DeviceUtcMs() { return Engine::Current().Device().UtcNowMs(); }

} // namespace

Result<KorvixSettings> KorvixSettings::FromSettings(const Settings& settings) {
    KorvixSettings out;
    // An absent key leaves the member at its default, so a partial configuration is possible.
    auto text = [&](std::string_view key, std::string& into) {
        if (!settings.Has(key)) return;
        if (Result<std::string> value = settings.GetString(key)) into = *value;
    };
    text("backend.baseUrl", out.Domain);
    text("backend.storageUrl", out.StorageDomain);
    text("backend.appId", out.AppID);
    text("backend.keyId", out.KeyID);
    text("backend.keySecret", out.KeySecret);
    while (!out.Domain.empty() && out.Domain.back() == '/') out.Domain.pop_back();
    // A timeout of 0 is refused, unlike the pauses below, where 0 means retrying without a wait.
    // Fractions are allowed: 0.5 becomes 500 ms.
    if (settings.Has("backend.timeoutSeconds")) {
        Result<double> seconds = settings.GetDouble("backend.timeoutSeconds");
        if (!seconds || *seconds <= 0 || *seconds > 600) return MakeError("backend.timeoutSeconds must be a number of seconds from 0 to 600");
        out.timeout = std::chrono::milliseconds(static_cast<int64_t>(*seconds * 1000));
    }
    if (settings.Has("backend.maxAttempts")) {
        Result<int64_t> attempts = settings.GetInt("backend.maxAttempts");
        if (!attempts || *attempts < 1 || *attempts > 100) return MakeError("backend.maxAttempts must be a whole number from 1 to 100");
        out.maxAttempts = static_cast<int>(*attempts);
    }
    for (auto [key, into] : {std::pair<std::string_view, double*>{"backend.retryPauseSeconds", &out.retryPauseSeconds},
                             {"backend.maxRetryPauseSeconds", &out.maxRetryPauseSeconds}}) {
        if (!settings.Has(key)) continue;
        Result<double> seconds = settings.GetDouble(key);
        if (!seconds || *seconds < 0 || *seconds > 3600) return MakeError(std::string(key) + " must be a number of seconds from 0 to 3600");
        *into = *seconds;
    }
    // Tests the start of the text. An empty address passes, because it means that no backend is
    // configured; SendText then reports that as a failure.
    if (!out.Domain.empty() && out.Domain.rfind("http://", 0) != 0 && out.Domain.rfind("https://", 0) != 0) {
        return MakeError("backend.baseUrl must start with http:// or https://");
    }
    return out;
}

// Replaces the settings and the place of the login file. The login in memory, the handlers and the
// clock offset stay as they are; Reset clears those.
void KorvixProxy::Configure(KorvixSettings settings, std::filesystem::path dataFolder) {
    ProxyState& state = State();
    state.settings = std::move(settings);
    state.loginFile = std::move(dataFolder) / kLoginFileName;
}

bool KorvixProxy::Configured() { return State().settings.has_value(); }

// Gives default settings while nothing is configured, so callers need no test. The reference
// points into the shared state and must not be kept across a co_await, since Reset may run in
// between.
const KorvixSettings& KorvixProxy::Config() {
    static const KorvixSettings none;
    return State().settings ? *State().settings : none;
}

// Forgets everything held in memory, including the handlers and the clock offset. The login file
// stays on disk.
void KorvixProxy::Reset() { State() = ProxyState{}; }

// Tells whether a login file exists, not whether it can be used; GetToken finds that out. With the
// error code a failing file system counts as no login instead of throwing.
bool KorvixProxy::HasToken() {
    const ProxyState& state = State();
    std::error_code error;
    return !state.loginFile.empty() && std::filesystem::exists(state.loginFile, error);
}

// Writes the file and leaves the login in memory alone; a later GetToken picks it up.
Status KorvixProxy::SetToken(const std::string& token) {
    const ProxyState& state = State();
    if (state.loginFile.empty()) return MakeError("the login cannot be stored: the backend is not configured");
    // Written atomically so that an interrupted write does not leave half a login behind, and
    // readable by the owner alone because the text contains the session token.
    if (Status written = WriteFileAtomically(state.loginFile, token, FileMode::OwnerOnly); !written) {
        return MakeError("the login could not be stored: " + written.message());
    }
    return Status::Ok();
}

// Loads the login file into memory and returns a copy. A missing, unreadable or unsuitable file
// gives nullopt and leaves the login already in memory untouched.
std::optional<LoginRes> KorvixProxy::GetToken() {
    ProxyState& state = State();
    if (!HasToken()) return std::nullopt;
    Result<std::string> text = ReadWholeFile(state.loginFile, kMaxLoginFileBytes);
    if (!text) {
        Log::Error("the stored login cannot be read: {0}", text.message());
        return std::nullopt;
    }
    Result<LoginRes> login = ReadMessage<LoginRes>(*text);
    // A login needs a user with a non-empty uid. The session is not required here; HasSession
    // checks it before a request uses it.
    if (!login || !login->user || login->user->uid.empty()) {
        // Its text holds the token: only say that it is not a login.
        Log::Error("the stored login is not a login record; it is ignored");
        return std::nullopt;
    }
    state.loginRes = std::move(login).value();
    return state.loginRes;
}

// Removes the file and keeps the login in memory; Logout is the call that drops both. Deleting a
// file that does not exist is not an error and logs nothing.
void KorvixProxy::DeleteToken() {
    std::error_code error;
    if (!State().loginFile.empty()) std::filesystem::remove(State().loginFile, error);
    if (error) Log::Error("the stored login could not be deleted: {0}", error.message());
}

const std::optional<LoginRes>& KorvixProxy::loginRes() { return State().loginRes; }

void KorvixProxy::Logout() {
    DeleteToken();
    State().loginRes.reset();
}

// Returns the number needed to remove the handler again. Numbers start at 1 and are not reused
// until Reset, and the map calls the handlers in the order they were added.
int KorvixProxy::AddExceptionHandler(ExceptionHandler handler) {
    const int id = State().nextHandler++;
    State().handlers.emplace(id, std::move(handler));
    return id;
}

void KorvixProxy::RemoveExceptionHandler(int id) { State().handlers.erase(id); }

bool KorvixProxy::HasSession() {
    const auto& login = State().loginRes;
    return login && login->user && login->user->session;
}

// Doubles the pause with each failed attempt up to the limit. With a base of 2 s and a limit of 15
// s the pauses are 2, 4, 8 and then 15 instead of 16.
double KorvixProxy::RetryPause(int failedAttempts) {
    const KorvixSettings& config = Config();
    const double pause = config.retryPauseSeconds * std::pow(2.0, std::max(0, failedAttempts - 1));
    return std::min(pause, config.maxRetryPauseSeconds);
}

int64_t KorvixProxy::ClockOffsetMs() { return State().offsetMs; }

// Returns a stamp greater than the one before, even within the same millisecond: two calls at 5000
// give 5000 and 5001. Calling it uses up a stamp, so it is not a plain clock reading.
int64_t KorvixProxy::SignTimeMs() {
    ProxyState& state = State();
    const int64_t now = std::max(DeviceUtcMs() + state.offsetMs, state.lastSignMs + 1);
    state.lastSignMs = now;
    return now;
}

// Compares the backend's Date header with the device clock and returns true when the stored offset
// was replaced. A missing or unreadable date changes nothing.
bool KorvixProxy::ObserveDate(std::string_view dateHeader) {
    const std::optional<int64_t> backendMs = HttpDate::Parse(dateHeader);
    if (!backendMs) return false;
    ProxyState& state = State();
    // The header has whole seconds: the middle of its second is the best guess.
    const int64_t offset = *backendMs + 500 - DeviceUtcMs();
    // Starting from offset 0, a device at 10000 and a header of 12000 give 2500, which is stored.
    // A later 2100 differs by 400 and is ignored, so rounding to seconds does not shift the clock
    // with every answer.
    if (std::llabs(offset - state.offsetMs) <= kOffsetSlackMs) return false;
    state.offsetMs = offset;
    Log::Info("backend clock: the device is {0} ms off", -offset);
    return true;
}

std::string KorvixProxy::ComputeSha256Hmac(std::string_view key, std::string_view data) {
    return protocol::ComputeSha256Hmac(key, data);
}

// Takes a new time stamp for each call, so signing the same data twice gives two different stamps.
std::string KorvixProxy::Sign(std::string_view appId, std::string_view keyId, std::string_view keySecret, std::string_view data) {
    return protocol::Sign(appId, keyId, keySecret, data, SignTimeMs());
}

// Sends one request until something counts as an answer or the attempts run out. An `answered`
// exchange carries a status and a text, otherwise `failure` holds the reason. The parameters are
// taken by value because the coroutine is suspended while the caller's arguments may already be
// gone.
Task<KorvixProxy::Exchange> KorvixProxy::SendText(std::string uri, std::string data, std::string method, RequestOptions options) {
    Exchange exchange;
    if (!Configured() || Config().Domain.empty()) {
        exchange.failure = "the backend is not configured";
        co_return exchange;
    }
    Log::Info("{0}: {1}", method, options.bodyHasCredentials ? std::string("(credentials, not logged)") : data);
    const std::string logged = LoggedPath(uri);
    bool resignedOnce = false;
    // Each round builds the request anew, since the signature's time stamp, the settings and the
    // session token may all have changed during the pause.
    for (int attempt = 1;; ++attempt) {
        const KorvixSettings config = Config(); // copied: Reset may run while we wait
        HttpRequest request;
        request.method = method;
        request.url = config.Domain + uri;
        request.body = data;
        request.timeout = config.timeout;
        // Connecting gets at most 5 seconds of the total: with a timeout of 30 s it is 5 s, with
        // one of 2 s it is 2 s.
        request.connectTimeout = std::min(config.timeout, std::chrono::milliseconds(5000));
        // The signature before the session token.
        request.headers.Add(std::string(kSignatureHeader), Sign(config.AppID, config.KeyID, config.KeySecret, data));
        if (options.boundary) request.headers.Add("Content-Type", "multipart/form-data; boundary=\"" + *options.boundary + "\"");
        if (options.withToken) {
            // Without a session nothing is sent. The caller receives a locally written "not logged
            // in" record with status 0, in the form of a server answer, so it needs no separate
            // path for this case.
            if (!HasSession()) {
                exchange.answered = true;
                exchange.status = 0;
                exchange.text = WriteMessage(NotLogin<KXResBase>());
                co_return exchange;
            }
            request.headers.Add(std::string(kSessionTokenHeader), State().loginRes->user->session->session_token);
        }
        Log::Info("<color=white> KX>>>>>> </color> {0}", logged);
        Result<HttpResponse> answer = co_await Engine::Current().Http().Send(std::move(request));
        exchange.attempts = attempt;
        std::string why;
        if (!answer) {
            why = FailureName(answer.error());
        } else {
            // The date is read from every answer, whatever its status, and before the 401 test
            // below, which needs to know whether this answer moved the clock.
            const bool clockMoved = answer->headers.Get("Date") ? ObserveDate(*answer->headers.Get("Date")) : false;
            Log::Info("<color=white> KX<<<<<< </color> {0} {1}", answer->status,
                      options.answerHasCredentials ? std::string("(login, not logged)") : answer->body);
            if (answer->status == 401) {
                // A time stamp outside the server's window, found out by this very answer:
                // signed again at once with the corrected clock.
                if (clockMoved && !resignedOnce && ErrorTypeOf(answer->body) == kInvalidSignature) {
                    resignedOnce = true;
                    // Cancels the loop's own increment, so signing again does not use up one of
                    // the allowed attempts: attempt 1 drops to 0 and comes back as 1. The flag
                    // limits this to one time per request.
                    --attempt;
                    continue;
                }
                Log::Warning("backend: {0} {1}: the session was refused (401)", method, logged);
                // The stored login is removed before the handlers run, so a handler that asks
                // HasToken no longer finds the refused one.
                DeleteToken();
                // Handlers may remove themselves: they are called from a copy.
                const auto handlers = State().handlers;
                for (const auto& [id, handler] : handlers) handler(401);
            }
            // A body makes any status an answer, a 500 as well: the caller gets the server's error
            // record and there is no retry. An empty body is accepted with status 200.
            if (!answer->body.empty() || answer->status == 200) {
                exchange.answered = true;
                exchange.status = answer->status;
                exchange.text = std::move(answer->body);
                co_return exchange;
            }
            why = "HTTP " + std::to_string(answer->status) + " without a body";
        }
        // The limit counts the first try too: with a maximum of 1 a failure is reported at once,
        // without a pause.
        if (attempt >= config.maxAttempts) {
            exchange.failure = "no answer after " + std::to_string(attempt) + " attempts (" + why + ")";
            Log::Warning("backend: {0} {1}: {2}", method, logged, exchange.failure);
            co_return exchange;
        }
        const double pause = RetryPause(attempt);
        Log::Warning("backend: {0} {1}: attempt {2} of {3} failed ({4}); again in {5} s", method, logged, attempt, config.maxAttempts,
                     why, pause);
        co_await Delay{pause};
    }
}

// The common path of calls that return a login. Both log flags are set, because the request holds
// credentials and the answer holds the session token.
Task<LoginRes> KorvixProxy::SendLogin(std::string uri, std::string body, bool withToken) {
    RequestOptions options;
    options.withToken = withToken;
    options.bodyHasCredentials = true;
    options.answerHasCredentials = true;
    co_return co_await Send<LoginRes>(std::move(uri), std::move(body), "POST", std::move(options));
}

// The device id goes into the request twice, as the login channel and as the id of the device
// logging in.
Task<LoginRes> KorvixProxy::LoginDevice(std::string id) {
    LoginDeviceReq request;
    request.device = ChannelDevice{id};
    request.login_device_id = id;
    return SendLogin("/kx/user/login", WriteMessage(request), false);
}

namespace {
// This body and the two after it serve both logging in and binding. The two uses differ in the
// path and in whether the session token is sent.
std::string GoogleBody(const std::string& idToken) {
    LoginReq request;
    request.google = ChannelGoogle{idToken};
    return WriteMessage(request);
}
std::string AppleBody(const std::string& id, const std::string& code, const std::string& token) {
    LoginReq request;
    ChannelApple apple;
    apple.id = id;
    apple.code = code;
    apple.identity_token = token;
    request.apple = apple;
    return WriteMessage(request);
}
std::string WeChatBody(const std::string& code) {
    LoginReq request;
    request.wechat = ChannelWeChat{code};
    return WriteMessage(request);
}
} // namespace

Task<LoginRes> KorvixProxy::LoginGoogle(std::string idToken) { return SendLogin("/kx/user/login", GoogleBody(idToken), false); }
Task<LoginRes> KorvixProxy::LoginApple(std::string id, std::string code, std::string token) {
    return SendLogin("/kx/user/login", AppleBody(id, code, token), false);
}
Task<LoginRes> KorvixProxy::LoginWeChat(std::string code) { return SendLogin("/kx/user/login", WeChatBody(code), false); }
// Binding adds a channel to the account that is logged in, so it sends the session token; without
// a session SendText answers that by itself.
Task<LoginRes> KorvixProxy::BindGoogle(std::string idToken) { return SendLogin("/kx/user/me/socialaccount", GoogleBody(idToken), true); }
Task<LoginRes> KorvixProxy::BindApple(std::string id, std::string code, std::string token) {
    return SendLogin("/kx/user/me/socialaccount", AppleBody(id, code, token), true);
}
Task<LoginRes> KorvixProxy::BindWeChat(std::string code) { return SendLogin("/kx/user/me/socialaccount", WeChatBody(code), true); }
// Sends no body; the account is identified by the session token. The local login is not touched
// here, that is left to the caller.
Task<LoginRes> KorvixProxy::DeleteAccount() { return SendLogin("/kx/user/me/deactivate", "", true); }

Task<AntiAddictionRes> KorvixProxy::AntiAddictionVerify(std::string name, std::string number) {
    AntiAddictionVerifyReq request;
    request.verify_type = 1;
    request.identity_name = std::move(name);
    request.identity_number = std::move(number);
    RequestOptions options;
    // The body holds a person's name and identity number, so it is kept out of the log.
    options.bodyHasCredentials = true;
    return Send<AntiAddictionRes>("/kx/user/me/anti_addiction/verify", WriteMessage(request), "POST", options);
}

Task<AntiAddictionRes> KorvixProxy::AntiAddictionStatus() { return Get<AntiAddictionRes>("/kx/user/me/anti_addiction/status"); }

// Builds a form with one text field and returns it with its boundary. The caller must pass that
// same boundary on for the Content-Type header, or the server cannot split the body.
KorvixProxy::Form KorvixProxy::MultipartForm(std::string_view field, std::string_view value) {
    unsigned char bytes[12];
    std::string boundary = "----nomlet";
    if (!SystemRandomBytes(bytes, sizeof bytes)) {
        // Unique enough for a form: the body's own text cannot hold our time-stamped mark.
        boundary += std::to_string(SignTimeMs());
    } else {
        static const char* kHex = "0123456789abcdef";
        // Writes each random byte as two hex digits, high half first: 0xA7 becomes "a7". The 12
        // bytes add 24 characters.
        for (unsigned char b : bytes) {
            boundary += kHex[b >> 4];
            boundary += kHex[b & 15];
        }
    }
    Form form;
    form.boundary = boundary;
    // The empty line ends the part's headers and starts the value. The closing boundary has two
    // more dashes, which mark the end of the form.
    form.body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + std::string(field) +
                "\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + std::string(value) + "\r\n--" + boundary + "--\r\n";
    return form;
}

Task<CheckNameRes> KorvixProxy::CheckName(std::string name) {
    Form form = MultipartForm("user_name", name);
    return Post<CheckNameRes>("/kx/user/me/profile/check", std::move(form.body), true, std::move(form.boundary));
}

// `key` is the name of the form field, so one call changes one field of the profile.
Task<ProfileReq> KorvixProxy::ModifyProfile(std::string key, std::string value) {
    Form form = MultipartForm(key, value);
    return Post<ProfileReq>("/kx/user/me/profile/update", std::move(form.body), true, std::move(form.boundary));
}

Task<ProfileReq> KorvixProxy::ModifyName(std::string name) { return ModifyProfile("user_name", std::move(name)); }
// The head is stored in the profile's "introduction" field, so a reader of the profile has to look
// for it there.
Task<ProfileReq> KorvixProxy::ModifyHead(std::string head) { return ModifyProfile("introduction", std::move(head)); }

// `id` names the leaderboard, while `name` is the player's. The player's name and head travel in
// the entry's extra data, the head as text.
Task<PushLeaderboardRes> KorvixProxy::PushLeaderboard(std::string id, std::string name, int head, int score) {
    PushLeaderboardReq request;
    request.name = std::move(id);
    LeaderboardMemberInfo member;
    member.score = static_cast<float>(score);
    member.extra = LeaderboardMemberInfo::ExtraInfo{std::move(name), std::to_string(head)};
    request.data = member;
    return Post<PushLeaderboardRes>("/kx/leaderboard/data", WriteMessage(request), true);
}

Task<GetLeaderboardRes> KorvixProxy::GetLeaderboard(std::string id) {
    GetLeaderboardReq request;
    request.name = std::move(id);
    // Asks for places 1 to 100 in one request, with no further pages.
    request.from = 1;
    request.to = 100;
    return Post<GetLeaderboardRes>("/kx/leaderboard", WriteMessage(request), true);
}

Task<SystemMessageRes> KorvixProxy::GetSystemMessage() { return Get<SystemMessageRes>("/kx/system_message"); }

Task<ReadSystemMessageReq> KorvixProxy::ReadSystemMessage(std::string id) {
    ReadSystemMessageReq request;
    request.strategy_id = std::move(id);
    return Post<ReadSystemMessageReq>("/kx/system_message/read", WriteMessage(request), true);
}

Task<GiftCardReq> KorvixProxy::GetGiftCard() { return Get<GiftCardReq>("/kx/gift_card"); }

Task<KXResBase> KorvixProxy::ClaimGiftCard(std::string code) {
    GiftCardReq request;
    request.gift_id = std::move(code);
    return Post<KXResBase>("/kx/gift_card/claim", WriteMessage(request), true);
}

Task<StorageRes> KorvixProxy::DownloadDoc(std::string doc) {
    // An empty id requests the list: the first page of category 1 with up to 99 entries. Otherwise
    // the id becomes part of the path as it is.
    if (doc.empty()) return Get<StorageRes>("/kx/user/me/storage?category=1&page=1&per_page=99");
    return Get<StorageRes>("/kx/user/me/storage/" + doc);
}

Task<StorageRes> KorvixProxy::CreateServerDoc(std::vector<StorageInfo> doc) {
    return Post<StorageRes>("/kx/user/me/text_storage/bulk", WriteMessageList(doc), true);
}

// Uses the same path and list format as CreateServerDoc; the method, PUT instead of POST, is what
// makes it an update.
Task<StorageRes> KorvixProxy::UpdateServerDoc(std::vector<StorageInfo> doc) {
    return Put<StorageRes>("/kx/user/me/text_storage/bulk", WriteMessageList(doc));
}

} // namespace nomlet
