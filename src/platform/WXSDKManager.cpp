/*
 * Carries a WeChat login across the Android bridge, whose outcome arrives later as a text. Init
 * hands the app id to the current activity, so settings must be applied before it for the
 * registration to use them. Login parks its two callbacks in the object and starts the activity's
 * login; OnLoginResult later picks one of them. A single pair is held, so a second Login replaces
 * the callbacks of the first.
 */
#include "platform/WXSDKManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace nomlet {

namespace {

bool IsHex(const std::string& text, size_t length, bool lowerOnly) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [lowerOnly](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (!lowerOnly && c >= 'A' && c <= 'F');
           });
}

} // namespace

// Both values are collected in locals and stored together at the end, so a bad secret also leaves
// the app id as it was. A setting that is absent keeps its present value.
Status WXSDKManager::ApplySettings(const Settings& settings) {
    std::string appId = APPID, secret = SECRET;
    if (settings.Has("wechat.appId")) {
        Result<std::string> value = settings.GetString("wechat.appId");
        if (!value) return value.error();
        // The prefix test runs first: it guarantees two characters, without which substr(2) could
        // throw.
        if (!value->starts_with("wx") || !IsHex(value->substr(2), 16, true)) {
            return MakeError("setting wechat.appId must be \"wx\" and 16 lower-case hexadecimal digits");
        }
        appId = *value;
    }
    if (settings.Has("wechat.secret")) {
        Result<std::string> value = settings.GetString("wechat.secret");
        if (!value) return value.error();
        if (!IsHex(*value, 32, false)) return MakeError("setting wechat.secret must be 32 hexadecimal digits");
        secret = *value;
    }
    APPID = std::move(appId);
    SECRET = std::move(secret);
    return Status::Ok();
}

void WXSDKManager::Init() {
    if (!bridge_) {
        Log::Warning("wechat: no Android bridge is installed; the login cannot start");
        return;
    }
    activity = bridge_->GetStatic(kPlayerClass, "currentActivity");
    if (!activity) {
        Log::Warning("wechat: the app has no current activity");
        return;
    }
    activity->Call("regWx", {APPID});
    // The Android side reports the outcome by calling OnLoginResult on this object.
    bridge_->CallStatic(kCallbackClass, "setGameObjectName", {gameObject().name()});
    // The method is named by text here, so renaming OnLoginResult means changing this string too.
    bridge_->CallStatic(kCallbackClass, "setCallBackFunctionName", {"OnLoginResult"});
}

void WXSDKManager::Login(OnSuccess onSuccess, OnFail onFail) {
    _onSuccess = std::move(onSuccess);
    _onFail = std::move(onFail);
    // Makes up for an Init that ran before a bridge or an activity was there.
    if (!activity) Init();
    if (!activity) {
        Log::Warning("wechat: no activity to log in with");
        return;
    }
    activity->Call("Login", {});
}

void WXSDKManager::OnLoginResult(const std::string& code) {
    // Copied first: a callback may start the next login and replace them.
    const auto fail = [this](const char* text) {
        if (OnFail callback = _onFail) callback(text);
    };
    if (code == "cancel") fail("Cancel");
    else if (code == "denied") fail("Denied");
    else if (code == "unsupport") fail("UnSupported");
    else if (OnSuccess callback = _onSuccess) callback(code);
}

} // namespace nomlet
