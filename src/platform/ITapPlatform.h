#pragma once
// What TapSDKManager needs of the TapTap publishing platform: its login SDK (a login that yields
// an account or ends cancelled or failed, the current account, logout) and its compliance SDK (a
// start-up for a user that reports a result code through the registered callback, the payment
// checks, the age range and the play time left). The stand-in, StandInTapPlatform, implements it.
// Main thread only; callbacks come on the main thread, possibly in a later frame.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "engine/Task.h"

namespace nomlet {

// The SDK's start-up options.
struct TapConfig {
    std::string clientId;    // a setting, never logged
    std::string clientToken; // a setting, never logged
    bool enableLog = true;
    int32_t region = 0;   // 0: mainland China
    int32_t language = 1; // 1: Simplified Chinese
    // The compliance option.
    bool showSwitchAccount = true;
    bool useAgeRange = false;
};

struct TapAccount {
    std::string unionId;
    // The platform's signed identity of this login (see protocol/PlatformIdentity.h); empty for an
    // account the SDK remembers from an earlier login. A credential: never logged.
    std::string identity;
};

struct TapLoginAnswer {
    enum class Outcome { Success, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    TapAccount account;  // on success
    std::string error;   // on failure: what went wrong
};

class ITapPlatform {
public:
    using ComplianceCallback = std::function<void(int32_t code, const std::string& text)>;
    using PaymentCallback = std::function<void(int32_t status, const std::string& text)>;

    virtual ~ITapPlatform() = default;
    ITapPlatform(const ITapPlatform&) = delete;
    ITapPlatform& operator=(const ITapPlatform&) = delete;

    virtual void Init(const TapConfig& config) = 0;
    virtual Task<TapLoginAnswer> Login(std::vector<std::string> scopes) = 0;
    // The account logged in now (none when nobody is); an error when the query itself failed.
    virtual Result<std::optional<TapAccount>> CurrentAccount() = 0;
    virtual void Logout() = 0;

    virtual void SetComplianceCallback(ComplianceCallback callback) = 0;
    virtual void StartCompliance(const std::string& userId) = 0;
    virtual void ExitCompliance() = 0;
    virtual void CheckPaymentLimit(int32_t amount, PaymentCallback done) = 0;
    virtual void SubmitPayment(int32_t amount, PaymentCallback done) = 0;
    virtual Task<int32_t> GetAgeRange() = 0;
    virtual Task<int32_t> GetRemainingTime() = 0;

protected:
    ITapPlatform() = default;
};

} // namespace nomlet
