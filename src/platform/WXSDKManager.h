#pragma once
// A WeChat login through the Android side of the app (IAndroidBridge): Init registers the app
// with WeChat and names this object as the receiver of the login's outcome; Login asks the
// activity to log in; OnLoginResult maps the outcome onto the pending callbacks ("cancel" →
// "Cancel", "denied" → "Denied", "unsupport" → "UnSupported", anything else is the WeChat
// authorisation code for onSuccess). Nothing selects it as the login in use.
//
// A scene singleton; the bridge is installed by the platform layer and must outlive its use.
// Settings: "wechat.appId" (APPID: "wx" and 16 lower-case hex) and "wechat.secret" (SECRET: 32
// hex, used by no operation), never logged. Main thread only.

#include <string>

#include "engine/Result.h"
#include "framework/BaseMonoManager.h"
#include "online/ISDK.h"
#include "platform/IAndroidBridge.h"

namespace nomlet {

class Settings;

class WXSDKManager : public BaseMonoManager<WXSDKManager>, public ISDK {
public:
    // The app's Java classes.
    static constexpr const char* kPlayerClass = "com.unity3d.player.UnityPlayer";
    static constexpr const char* kCallbackClass = "com.nomlet.game.wxapi.WXEntryActivity";

    struct WXData {
        std::string access_token, expires_in, refresh_token, openid, scope;
    };
    struct WXUserInfo {
        std::string openid, unionid, nickname, headimgurl;
    };
    enum class UserLoginError { Cancel = 0, Denied = 1, UnSupported = 2 };

    WXSDKManager() = default;

    // A value present in the wrong form is an error and changes nothing.
    [[nodiscard]] Status ApplySettings(const Settings& settings);
    void SetBridge(IAndroidBridge* bridge) { bridge_ = bridge; }
    IAndroidBridge* Bridge() const { return bridge_; }

    void Init() override;
    void Login(OnSuccess onSuccess, OnFail onFail) override;
    // The Android side's report of the login.
    void OnLoginResult(const std::string& code);

    std::string APPID;
    std::string SECRET;
    IAndroidObject* activity = nullptr; // the app's current activity, from Init
    OnSuccess _onSuccess;
    OnFail _onFail;

private:
    IAndroidBridge* bridge_ = nullptr;
};

} // namespace nomlet
