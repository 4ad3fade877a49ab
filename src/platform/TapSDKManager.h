#pragma once
// The game's adapter over the TapTap platform (ITapPlatform): its login, the platform login the
// login screen uses (ISDK), and its compliance check, the anti-addiction verdict of every login.
// The compliance callback, registered once at Init, sets checkResult: 0 may play, 1 age-limited,
// -1 refused; a code that means the account is gone (exited, switch account, real-name
// verification stopped) logs out of the platform as well. AntiAddictionStatus answers in the
// backend's record, which the game clock judges.
//
// A plain singleton; the platform is installed by the platform layer (GameSession) and must
// outlive its use. Settings: "tap.clientId" (18 lower-case letters) and "tap.clientToken" (40
// letters and digits), never logged. Main thread only.

#include <cstdint>
#include <string>

#include "engine/Result.h"
#include "engine/Task.h"
#include "engine/TaskScope.h"
#include "framework/BaseManager.h"
#include "online/ISDK.h"
#include "platform/ITapPlatform.h"
#include "protocol/AntiAddictionRes.h"

namespace nomlet {

class Settings;

class TapSDKManager : public BaseManager<TapSDKManager>, public ISDK {
public:
    static constexpr const char* kCancelledText = "登录取消";
    static constexpr const char* kFailedText = "登录失败";

    // The outcome of the platform login.
    struct Result {
        int error = 0; // 0 success, 1 cancelled by the player, 2 failed
        std::string errorMsg;
        std::string UserId;   // the account's union id
        std::string Identity; // the platform's signed identity of this login; never logged
    };

    // A value present in the wrong form is an error and changes nothing.
    [[nodiscard]] Status ApplySettings(const Settings& settings);
    void SetPlatform(ITapPlatform* platform) { platform_ = platform; }
    ITapPlatform* Platform() const { return platform_; }
    // Drops the logins in flight, without callbacks.
    void CancelLogins() { logins_.CancelAll(); }

    void Init() override;
    // onSuccess gets the platform's signed identity (what the backend login sends as the device
    // id), onFail "登录取消" or "登录失败".
    void Login(OnSuccess onSuccess, OnFail onFail) override;
    Task<Result> _Login();
    Task<protocol::AntiAddictionRes> AntiAddictionStatus();
    void SetComplianceCallback();

    // Pass-throughs the game does not call.
    void CheckLoginState();
    void LogOut();
    void StartCompliance();
    void ExitCompliance();
    void CheckPaymentLimit(int amount);
    void SubmitPayment(int amount);
    Task<int> GetAge();
    Task<int> GetRemainingTime();

    // The compliance callback's entry.
    void OnComplianceResult(int32_t code, const std::string& text);

    bool isCheckAntiAddiction = false; // a compliance check waits for the callback
    int checkResult = 0;               // the last callback's outcome: 0 may play, 1 age-limited, -1 refused

protected:
    void _OnDestroy() override;

private:
    friend class BaseManager<TapSDKManager>;
    TapSDKManager() = default;

    ITapPlatform* platform_ = nullptr;
    std::string clientId_, clientToken_;
    TaskScope logins_{"TapSDKManager.login"};
};

} // namespace nomlet
