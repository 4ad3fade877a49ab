#pragma once
// The platform login the login screen reaches through SDKManager. The one implementation the game
// selects is TapSDKManager (over the stand-in platform in src/platform); WXSDKManager implements it
// too. Both callbacks run on the main thread, at most one of them per Login, possibly in a later frame.

#include <functional>
#include <string>

namespace nomlet {

class ISDK {
public:
    using OnSuccess = std::function<void(const std::string& identity)>;
    using OnFail = std::function<void(const std::string& errorText)>;

    virtual ~ISDK() = default;
    ISDK(const ISDK&) = delete;
    ISDK& operator=(const ISDK&) = delete;

    virtual void Init() = 0;
    // onSuccess receives the platform's identity string, onFail an error text for the player.
    virtual void Login(OnSuccess onSuccess, OnFail onFail) = 0;

protected:
    ISDK() = default;
};

} // namespace nomlet
