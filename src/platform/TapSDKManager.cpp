/*
 * Passes the game's login, anti-addiction and payment calls to the installed platform and turns
 * its answers into the game's own results. Login and AntiAddictionStatus share _Login; the latter
 * then starts a compliance check and waits until OnComplianceResult, reached through the callback
 * Init registers, clears isCheckAntiAddiction and leaves its verdict in checkResult. The platform
 * must be installed and the settings applied before Init, which copies the client id and token
 * into the platform's configuration. Without a platform, logins fail and the other calls do
 * nothing or return a fixed answer.
 */
#include "platform/TapSDKManager.h"

#include <algorithm>

#include "engine/Awaitables.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace nomlet {

namespace {

bool IsClientId(const std::string& text) {
    // Compares against ASCII ranges, so the result does not depend on the locale as std::islower
    // would.
    return text.size() == 18 && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool IsClientToken(const std::string& text) {
    return text.size() == 40 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

} // namespace

Status TapSDKManager::ApplySettings(const Settings& settings) {
    // Both values are checked as copies and stored together at the end: a good id next to a bad
    // token changes neither.
    std::string clientId = clientId_, clientToken = clientToken_;
    if (settings.Has("tap.clientId")) {
        ::nomlet::Result<std::string> value = settings.GetString("tap.clientId");
        if (!value) return value.error();
        if (!IsClientId(*value)) return MakeError("setting tap.clientId must be 18 lower-case letters");
        clientId = *value;
    }
    if (settings.Has("tap.clientToken")) {
        ::nomlet::Result<std::string> value = settings.GetString("tap.clientToken");
        if (!value) return value.error();
        if (!IsClientToken(*value)) return MakeError("setting tap.clientToken must be 40 letters and digits");
        clientToken = *value;
    }
    clientId_ = std::move(clientId);
    clientToken_ = std::move(clientToken);
    return Status::Ok();
}

void TapSDKManager::Init() {
    if (!platform_) {
        Log::Warning("tap: no platform is installed; every platform login fails");
        return;
    }
    // Only a warning: the platform is still initialised, with whatever values there are.
    if (clientId_.empty() || clientToken_.empty()) Log::Warning("tap: the settings tap.clientId and tap.clientToken are not both set");
    TapConfig config;
    config.clientId = clientId_;
    config.clientToken = clientToken_;
    config.enableLog = true;
    config.region = 0;
    config.language = 1;
    config.showSwitchAccount = true;
    config.useAgeRange = false;
    platform_->Init(config);
    SetComplianceCallback();
}

void TapSDKManager::SetComplianceCallback() {
    if (!platform_) return;
    // The platform may outlive this singleton (a restart of the game in one process): the
    // callback reaches whichever instance is current.
    platform_->SetComplianceCallback([](int32_t code, const std::string& text) {
        if (HasInstance()) Instance().OnComplianceResult(code, text);
    });
}

void TapSDKManager::OnComplianceResult(int32_t code, const std::string& text) {
    // AntiAddictionStatus polls this flag once a frame, so it reads checkResult only after the
    // switch below has set it.
    isCheckAntiAddiction = false;
    Log::Info("TapTapCompliance Result: {0} {1}", code, text);
    switch (code) {
    case 500: // logged in, may play
        checkResult = 0;
        break;
    case 1000: // exited
    case 1001: // switch account
    case 9002: // real-name verification stopped
        // Logging out makes the platform forget the account, so the next AntiAddictionStatus has
        // to log in again.
        LogOut();
        checkResult = -1;
        break;
    case 1100: // age limit
        checkResult = 1;
        break;
    case 1200: // invalid client or network error: the previous outcome stands
        break;
    default: // among them 1030 period restriction, 1050 duration limit
        // Refused like the exits above, but the account stays logged in. With 1030,
        // AntiAddictionStatus answers with an error and the next check can reuse the account.
        checkResult = -1;
        break;
    }
}

void TapSDKManager::Login(OnSuccess onSuccess, OnFail onFail) {
    // The captures live in the closure object and not in the coroutine's frame, so the closure
    // must outlive the wait; calling the lambda directly here would destroy it at the end of the
    // statement. The callbacks are moved in because Login returns before the answer comes.
    logins_.Spawn(LambdaTask([this, onSuccess = std::move(onSuccess), onFail = std::move(onFail)]() -> Task<void> {
        const Result result = co_await _Login();
        if (result.error != 0) {
            if (onFail) onFail(result.errorMsg);
        } else if (onSuccess) {
            onSuccess(result.Identity);
        }
    }));
}

// Reports a cancel as error 1 and a failure as error 2, while Login takes 0 as success. The
// platform's own error text goes to the log, and callers get the fixed kFailedText.
Task<TapSDKManager::Result> TapSDKManager::_Login() {
    Result result;
    if (!platform_) {
        Log::Warning("登录失败，出现异常：{0}", "no platform is installed");
        result.error = 2;
        result.errorMsg = kFailedText;
        co_return result;
    }
    // Named first: GCC 12 cannot keep a braced list alive across the co_await.
    std::vector<std::string> scopes{"public_profile"};
    const TapLoginAnswer answer = co_await platform_->Login(std::move(scopes));
    switch (answer.outcome) {
    case TapLoginAnswer::Outcome::Success:
        Log::Info("登录成功，当前用户 ID：{0}", answer.account.unionId);
        result.UserId = answer.account.unionId;
        result.Identity = answer.account.identity;
        break;
    case TapLoginAnswer::Outcome::Cancelled:
        Log::Info("用户取消登录");
        result.error = 1;
        result.errorMsg = kCancelledText;
        break;
    case TapLoginAnswer::Outcome::Failed:
        Log::Warning("登录失败，出现异常：{0}", answer.error);
        result.error = 2;
        result.errorMsg = kFailedText;
        break;
    }
    co_return result;
}

// Finds the remembered account or logs in, runs a compliance check for it and translates
// checkResult into the server-style response.
Task<protocol::AntiAddictionRes> TapSDKManager::AntiAddictionStatus() {
    std::optional<TapAccount> account;
    if (platform_) {
        ::nomlet::Result<std::optional<TapAccount>> current = platform_->CurrentAccount();
        // A failed lookup is handled like no account at all: both lead to a login.
        if (current) account = *current;
        else Log::Info("本地无有效用户信息");
    }
    if (!account) {
        co_await _Login();
        if (platform_) {
            ::nomlet::Result<std::optional<TapAccount>> again = platform_->CurrentAccount();
            if (again) account = *again;
            else Log::Warning("获取用户信息出现异常：{0}", again.message());
        }
    }
    protocol::AntiAddictionRes res;
    if (!account) {
        LogOut();
        protocol::AntiAddictionInfo refused;
        // No account after the login, whether cancelled or failed, is answered with restriction -1
        // and without a compliance check.
        refused.restrict_type = -1;
        res.anti_addiction = refused;
        co_return res;
    }
    // Set before the start, because a platform may report inside StartCompliance; setting it
    // afterwards would undo that report and the loop below would go on waiting.
    isCheckAntiAddiction = true;
    platform_->StartCompliance(account->unionId);
    // No time limit: a callback that never comes leaves the login waiting.
    while (isCheckAntiAddiction) co_await NextFrame{};
    // Code 500 gives checkResult 0 and a verified player; 1100 gives 1, so restrict_type 1 with no
    // time left; 1030 gives -1 and an error instead of restriction data.
    if (checkResult == 0) {
        protocol::AntiAddictionInfo admitted;
        admitted.id_verified = true;
        res.anti_addiction = admitted;
    } else if (checkResult > 0) {
        protocol::AntiAddictionInfo limited;
        limited.restrict_type = checkResult;
        limited.remain_time = 0;
        res.anti_addiction = limited;
    } else {
        res.error = protocol::KXResBase::ErrorInfo{};
    }
    co_return res;
}

void TapSDKManager::CheckLoginState() {
    if (!platform_) return;
    ::nomlet::Result<std::optional<TapAccount>> current = platform_->CurrentAccount();
    // Only logs a lookup error; having no account is not one, and the login state is left alone.
    if (!current) Log::Warning("获取用户信息失败 {0}", current.message());
}

void TapSDKManager::LogOut() {
    if (platform_) platform_->Logout();
}

void TapSDKManager::StartCompliance() {
    if (!platform_) return;
    ::nomlet::Result<std::optional<TapAccount>> current = platform_->CurrentAccount();
    // Two checks, since the lookup can fail or succeed with no account. isCheckAntiAddiction is
    // not set here: nobody waits, but the report still updates checkResult through the callback.
    if (current && current->has_value()) platform_->StartCompliance((*current)->unionId);
}

void TapSDKManager::ExitCompliance() {
    if (platform_) platform_->ExitCompliance();
}

void TapSDKManager::CheckPaymentLimit(int amount) {
    // The outcome is dropped; the empty lambda gives the platform something to call.
    if (platform_) platform_->CheckPaymentLimit(amount, [](int32_t, const std::string&) {});
}

void TapSDKManager::SubmitPayment(int amount) {
    if (platform_) platform_->SubmitPayment(amount, [](int32_t, const std::string&) {});
}

Task<int> TapSDKManager::GetAge() {
    if (!platform_) co_return 0;
    co_return co_await platform_->GetAgeRange();
}

Task<int> TapSDKManager::GetRemainingTime() {
    if (!platform_) co_return 0;
    co_return co_await platform_->GetRemainingTime();
}

void TapSDKManager::_OnDestroy() {
    // Running logins hold this, so they are cancelled before the instance goes, and their
    // callbacks are not called.
    logins_.CancelAll();
    // The platform may live on, so it must not keep the callback registered by this instance.
    if (platform_) platform_->SetComplianceCallback(nullptr);
}

} // namespace nomlet
