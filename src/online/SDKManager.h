#pragma once
// The small front through which the login screen reaches the platform login: `SDK`, the ISDK in
// use, and the compliance check that ends every login. The platform layer installs its adapter
// (TapSDKManager) with the source of its compliance answer; without one (tests of the flow, a
// build without a platform) the compliance answer is the backend's own status (KorvixSDKManager).
// Main thread only.

#include <functional>
#include <string>

#include "engine/Task.h"
#include "online/ISDK.h"
#include "protocol/AntiAddictionRes.h"

namespace nomlet {

class SDKManager {
public:
    struct Result {
        int error = 0;
        std::string errorMsg;
        std::string IdToken;
        std::string UserId;
        std::string AuthCode; // the platform's identity string on success of Login
    };
    using Callback = std::function<void(const Result&)>;
    using ComplianceSource = std::function<Task<protocol::AntiAddictionRes>()>;

    // The adapter and its compliance check (either may be null: no platform login; the backend's
    // status). Neither is owned; both must outlive their use.
    static void Install(ISDK* sdk, ComplianceSource compliance);
    static ISDK* SDK();
    // SDK->Init(), when there is one.
    static void Init();
    // SDK->Login; onFail with "no platform login" when none is installed.
    static void Login(Callback onSuccess, Callback onFail);
    static void GoogleSignIn(Callback onSuccess, Callback onFail);
    static void AppleSignIn(Callback onSuccess, Callback onFail);
    // Whether the account may play now: the game clock's verdict on the compliance answer. An
    // answer that never arrived because the backend is out of reach admits the player (offline
    // play), with a warning.
    static Task<bool> CheckAntiAddiction();
    static void Reset();
};

} // namespace nomlet
