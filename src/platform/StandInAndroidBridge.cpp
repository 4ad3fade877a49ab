/*
 * Records the static calls it gets and keeps the object and function name that two of them set.
 * Both setters must have run before Deliver can pass a login code on to WXSDKManager.
 */
#include "platform/StandInAndroidBridge.h"

#include "engine/Log.h"
#include "platform/WXSDKManager.h"

namespace nomlet {

IAndroidObject* StandInAndroidBridge::GetStatic(const std::string& className, const std::string& field) {
    if (className == WXSDKManager::kPlayerClass && field == "currentActivity") return &activity_;
    return nullptr;
}

void StandInAndroidBridge::CallStatic(const std::string& className, const std::string& method, const std::vector<std::string>& args) {
    // Recorded before the filter below, so calls to other classes or with another argument count
    // still show up in Calls().
    calls_.push_back({className, method, args});
    if (className != WXSDKManager::kCallbackClass || args.size() != 1) return;
    if (method == "setGameObjectName") receiver_ = args[0];
    else if (method == "setCallBackFunctionName") function_ = args[0];
}

bool StandInAndroidBridge::Deliver(const std::string& code) {
    // The only receiver the app's callback class is ever given is the WeChat manager's object.
    if (function_ != "OnLoginResult" || !WXSDKManager::Exists() || WXSDKManager::Instance().gameObject().name() != receiver_) {
        Log::Warning("stand-in Android: no receiver for the WeChat login's outcome");
        return false;
    }
    // A direct call: the manager has handled the code by the time Deliver returns true.
    WXSDKManager::Instance().OnLoginResult(code);
    return true;
}

} // namespace nomlet
