#pragma once
// The Android side that stands in for the app's (the window, headless runs, tests): an activity
// that records the methods called on it, the static setters of the WeChat callback class, and
// Deliver, which reports a login outcome to the scene object the setters named, as the app's
// WeChat callback activity does. Holds no rule of the game. Main thread only.

#include <string>
#include <utility>
#include <vector>

#include "platform/IAndroidBridge.h"

namespace nomlet {

class StandInAndroidBridge final : public IAndroidBridge {
public:
    struct Call {
        std::string target; // "activity" or a class name
        std::string method;
        std::vector<std::string> args;
    };

    IAndroidObject* GetStatic(const std::string& className, const std::string& field) override;
    void CallStatic(const std::string& className, const std::string& method, const std::vector<std::string>& args) override;

    // Reports `code` ("cancel", "denied", "unsupport" or an authorisation code) to the receiver the
    // callback class was given; false when none is named or it is not there.
    bool Deliver(const std::string& code);

    const std::vector<Call>& Calls() const { return calls_; }
    const std::string& Receiver() const { return receiver_; }
    const std::string& Function() const { return function_; }

private:
    class Activity final : public IAndroidObject {
    public:
        explicit Activity(StandInAndroidBridge& bridge) : bridge_(bridge) {}
        void Call(const std::string& name, const std::vector<std::string>& args) override {
            bridge_.calls_.push_back({"activity", name, args});
        }

    private:
        StandInAndroidBridge& bridge_;
    };

    Activity activity_{*this};
    std::vector<Call> calls_;
    std::string receiver_, function_;
};

} // namespace nomlet
