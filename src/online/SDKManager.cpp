/*
 * Holds one process-wide pair, the platform login and the source of the compliance answer, and
 * passes the login screen's requests on to it. Install has to come before Login if a platform is
 * to be used, while CheckAntiAddiction also works without one by asking the backend. Whichever
 * side answers, GameManager gives the verdict.
 */
#include "online/SDKManager.h"

#include "engine/Log.h"
#include "gameplay/AntiAddictionInfo.h"
#include "gameplay/GameManager.h"
#include "online/KorvixProxy.h"
#include "online/KorvixSDKManager.h"

namespace nomlet {

namespace {
struct SdkState {
    ISDK* sdk = nullptr;
    SDKManager::ComplianceSource compliance;
};
// Built at its first use, so no caller depends on the order in which static objects are made.
SdkState& State() {
    static SdkState state;
    return state;
}
} // namespace

void SDKManager::Install(ISDK* sdk, ComplianceSource compliance) {
    State().sdk = sdk;
    State().compliance = std::move(compliance);
}

ISDK* SDKManager::SDK() { return State().sdk; }

void SDKManager::Init() {
    if (ISDK* sdk = SDK()) sdk->Init();
}

void SDKManager::Login(Callback onSuccess, Callback onFail) {
    ISDK* sdk = SDK();
    // This failure is reported before Login returns. It carries the same error 2 as a refusal by
    // the platform, so only errorMsg tells them apart.
    if (!sdk) {
        Log::Warning("platform login: no platform login is installed");
        if (onFail) onFail(Result{2, "no platform login", {}, {}, {}});
        return;
    }
    // Both callbacks are captured by value because the platform may answer after Login has
    // returned.
    sdk->Login(
        [onSuccess](const std::string& identity) {
            if (!onSuccess) return;
            Result result;
            result.AuthCode = identity;
            onSuccess(result);
        },
        [onFail](const std::string& errorText) {
            if (!onFail) return;
            Result result;
            result.error = 2;
            result.errorMsg = errorText;
            onFail(result);
        });
}

void SDKManager::GoogleSignIn(Callback, Callback) { Log::Info("GoogleSignIn"); }
void SDKManager::AppleSignIn(Callback, Callback) { Log::Info("AppleSignIn"); }

Task<bool> SDKManager::CheckAntiAddiction() {
    // (Two awaits in one conditional expression miscompile with GCC 12.)
    protocol::AntiAddictionRes answer;
    if (State().compliance) {
        answer = co_await State().compliance();
    } else {
        answer = co_await KorvixSDKManager::Instance().AntiAddictionStatus();
    }
    // Only a network error admits the player here. Another error goes on to GameManager, with an
    // empty info when the answer carries no anti_addiction part.
    if (answer.error && answer.error->error_type == KorvixProxy::kNetworkError) {
        Log::Warning("compliance: the check did not reach the backend; playing offline");
        co_return true;
    }
    std::optional<AntiAddictionInfo> info;
    if (answer.anti_addiction) {
        const protocol::AntiAddictionInfo& from = *answer.anti_addiction;
        info = AntiAddictionInfo{from.id_verified, from.anti_addiction_level, from.restrict_type, from.remain_time, from.description};
    }
    co_return GameManager::CheckAntiAddiction(info);
}

void SDKManager::Reset() { State() = SdkState{}; }

} // namespace nomlet
