#pragma once
// The one client of the game's backend, korvixd: a class of static operations that keeps the
// stored login, builds and signs every request, sends it over the engine's HTTP client, classifies
// failures and parses the answer into a response record (an error is a record, never an exception).
//
// Where it differs from a bare "send until an answer comes":
// - Every attempt has a time limit (backend.timeoutSeconds) and signs a fresh millisecond, so two
//   attempts never share a signature; between attempts it pauses, each pause twice the last
//   (backend.retryPauseSeconds up to backend.maxRetryPauseSeconds, in game seconds). After
//   backend.maxAttempts attempts without an answer the caller gets an error record of type
//   kNetworkError, so that the player can be told and offered a retry instead of waiting forever.
// - Requests are signed with the backend's clock: the device clock moved by the offset that the
//   Date header of the backend's answers shows, so that a device whose clock is off still signs
//   inside the server's window. A refusal of the signature right after that offset moved is
//   repeated once with the corrected clock.
// - An answer that is not a valid record (a 500 page, malformed JSON) is an error record of type
//   kBadAnswer, not a failure raised into the caller.
// - The stored login lives in a file of its own in the data folder, owner-only (0600), written
//   atomically. Nothing secret is logged: not the address, the keys, the session token, a login's
//   body or its answer.
//
// State is per process (reset by Reset, which the start-up registers with ProcessState). Main
// thread only; several requests may be in flight at once.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "engine/Task.h"
#include "protocol/AntiAddictionRes.h"
#include "protocol/GetLeaderboardRes.h"
#include "protocol/GiftCardReq.h"
#include "protocol/KXResBase.h"
#include "protocol/LoginReq.h"
#include "protocol/LoginRes.h"
#include "protocol/MessageJson.h"
#include "protocol/ProfileReq.h"
#include "protocol/PushLeaderboardRes.h"
#include "protocol/StorageInfo.h"
#include "protocol/StorageRes.h"
#include "protocol/SystemMessageRes.h"

namespace nomlet {

class Settings;

// The backend's settings ("backend.*"); none of them is ever shown or logged.
struct KorvixSettings {
    std::string Domain;        // base URL, no trailing slash; empty: the embedded backend
    std::string StorageDomain; // kept with the settings; no request uses it
    std::string AppID;
    std::string KeyID;
    std::string KeySecret;
    std::chrono::milliseconds timeout{10'000};
    int maxAttempts = 5;
    double retryPauseSeconds = 1;
    double maxRetryPauseSeconds = 30;

    // backend.baseUrl (or its environment variable NOMLET_BACKEND_BASEURL), backend.appId,
    // backend.keyId, backend.keySecret, backend.timeoutSeconds, backend.maxAttempts,
    // backend.retryPauseSeconds, backend.maxRetryPauseSeconds.
    static Result<KorvixSettings> FromSettings(const Settings& settings);
};

class KorvixProxy {
public:
    static constexpr const char* SessionTokenKey = "KX_SESSION_TOKEN";
    static constexpr const char* kLoginFileName = "KX_SESSION_TOKEN.json"; // in the data folder
    static constexpr std::string_view kNetworkError = "network.unreachable"; // no answer after every attempt
    static constexpr std::string_view kBadAnswer = "network.bad_answer";     // an answer that is no record
    static constexpr std::string_view kInvalidSignature = "account.invalid_signature";

    // Takes the settings and the folder of the stored login. Requests made before are refused
    // with kNetworkError.
    static void Configure(KorvixSettings settings, std::filesystem::path dataFolder);
    static bool Configured();
    static const KorvixSettings& Config();
    // Back to a fresh process: no settings, no login in memory, no handlers, no clock offset.
    static void Reset();

    // ---- The stored login ----
    static bool HasToken();
    // Stores the text (the JSON of a whole LoginRes); an error when the file cannot be written.
    static Status SetToken(const std::string& token);
    // Parses the stored text into loginRes and returns it; nothing when there is none or it is
    // not a login record (reported on stderr).
    static std::optional<protocol::LoginRes> GetToken();
    static void DeleteToken();
    // The login in memory; it stays after DeleteToken (a refused session keeps sending the old
    // token until the next login), Logout forgets it too.
    static const std::optional<protocol::LoginRes>& loginRes();
    static void Logout();

    // ---- onException: raised for HTTP 401 only, with the status ----
    using ExceptionHandler = std::function<void(int status)>;
    static int AddExceptionHandler(ExceptionHandler handler);
    static void RemoveExceptionHandler(int id);

    // ---- The transport ----
    // What one request came to, before it is read as a record.
    struct Exchange {
        bool answered = false; // false: every attempt failed; `failure` says why
        int status = 0;
        std::string text;
        std::string failure;
        int attempts = 0;
    };
    struct RequestOptions {
        bool withToken = true;
        std::optional<std::string> boundary; // a multipart body
        bool bodyHasCredentials = false;     // the body is left out of the log
        bool answerHasCredentials = false;   // the answer's text is left out of the log
    };
    static Task<Exchange> SendText(std::string uri, std::string data, std::string method, RequestOptions options);

    template <typename T>
    static Task<T> Send(std::string uri, std::string data, std::string method, RequestOptions options) {
        options.answerHasCredentials = options.answerHasCredentials || std::is_same_v<T, protocol::LoginRes>;
        if (options.withToken && !HasSession()) co_return NotLogin<T>();
        Exchange exchange = co_await SendText(std::move(uri), std::move(data), std::move(method), std::move(options));
        co_return Read<T>(exchange);
    }
    template <typename T>
    static Task<T> Get(std::string uri) { return Send<T>(std::move(uri), "", "GET", {}); }
    template <typename T>
    static Task<T> Put(std::string uri, std::string data) { return Send<T>(std::move(uri), std::move(data), "PUT", {}); }
    template <typename T>
    static Task<T> Delete(std::string uri) { return Send<T>(std::move(uri), "", "DELETE", {}); }
    template <typename T>
    static Task<T> Post(std::string uri, std::string data, bool withToken, std::optional<std::string> boundary = {}) {
        RequestOptions options;
        options.withToken = withToken;
        options.boundary = std::move(boundary);
        return Send<T>(std::move(uri), std::move(data), "POST", std::move(options));
    }

    // The record an exchange comes to (see the header comment).
    template <typename T>
    static T Read(const Exchange& exchange) {
        T record;
        if (!exchange.answered) {
            record.SetError(kNetworkError, exchange.failure);
            return record;
        }
        Result<T> parsed = protocol::ReadMessage<T>(exchange.text.empty() ? std::string_view("{}") : std::string_view(exchange.text));
        if (!parsed) {
            record.SetError(kBadAnswer, "HTTP " + std::to_string(exchange.status) + ": the answer is not a record: " + parsed.message());
            return record;
        }
        return std::move(parsed).value();
    }

    // ---- The signature ----
    // The value of the signature header, signed at SignTimeMs().
    static std::string Sign(std::string_view appId, std::string_view keyId, std::string_view keySecret, std::string_view data);
    static std::string ComputeSha256Hmac(std::string_view key, std::string_view data);
    // The backend's clock in Unix milliseconds, never the same twice: the device clock plus the
    // offset from the last Date header, moved on by a millisecond when it would repeat.
    static int64_t SignTimeMs();
    // The offset (backend minus device, ms) learnt from the Date headers so far.
    static int64_t ClockOffsetMs();
    // Takes the Date header of a backend answer; returns whether the offset moved.
    static bool ObserveDate(std::string_view dateHeader);

    // ---- Operations ----
    static Task<protocol::LoginRes> LoginDevice(std::string id);
    static Task<protocol::LoginRes> LoginGoogle(std::string idToken);
    static Task<protocol::LoginRes> LoginApple(std::string id, std::string code, std::string token);
    static Task<protocol::LoginRes> LoginWeChat(std::string code);
    static Task<protocol::LoginRes> BindGoogle(std::string idToken);
    static Task<protocol::LoginRes> BindApple(std::string id, std::string code, std::string token);
    static Task<protocol::LoginRes> BindWeChat(std::string code);
    static Task<protocol::LoginRes> DeleteAccount();
    static Task<protocol::AntiAddictionRes> AntiAddictionVerify(std::string name, std::string number);
    static Task<protocol::AntiAddictionRes> AntiAddictionStatus();
    static Task<protocol::CheckNameRes> CheckName(std::string name);
    static Task<protocol::ProfileReq> ModifyProfile(std::string key, std::string value);
    static Task<protocol::ProfileReq> ModifyName(std::string name);
    static Task<protocol::ProfileReq> ModifyHead(std::string head);
    static Task<protocol::PushLeaderboardRes> PushLeaderboard(std::string id, std::string name, int head, int score);
    static Task<protocol::GetLeaderboardRes> GetLeaderboard(std::string id);
    static Task<protocol::SystemMessageRes> GetSystemMessage();
    static Task<protocol::ReadSystemMessageReq> ReadSystemMessage(std::string id);
    static Task<protocol::GiftCardReq> GetGiftCard();
    static Task<protocol::KXResBase> ClaimGiftCard(std::string code);
    // One entry by key; with an empty key the first page (99 entries) of category 1.
    static Task<protocol::StorageRes> DownloadDoc(std::string doc);
    static Task<protocol::StorageRes> CreateServerDoc(std::vector<protocol::StorageInfo> doc);
    static Task<protocol::StorageRes> UpdateServerDoc(std::vector<protocol::StorageInfo> doc);

    // The multipart body of one text field and its boundary (fresh for each request).
    struct Form {
        std::string body;
        std::string boundary;
    };
    static Form MultipartForm(std::string_view field, std::string_view value);

    // Tests: the pause before attempt n+1 after n failed attempts, in game seconds.
    static double RetryPause(int failedAttempts);

private:
    static bool HasSession();
    template <typename T>
    static T NotLogin() {
        T record;
        record.SetError(protocol::KXResBase::kNotLogin, "");
        return record;
    }
    static Task<protocol::LoginRes> SendLogin(std::string uri, std::string body, bool withToken);
};

} // namespace nomlet
