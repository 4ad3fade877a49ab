#pragma once
// The Android side of the app as the game reaches it: the player's current activity (whose
// methods are called by name) and static methods of the app's Java classes. The stand-in,
// StandInAndroidBridge, implements it; nothing else does on this platform. Main thread only.

#include <string>
#include <vector>

namespace nomlet {

class IAndroidObject {
public:
    virtual ~IAndroidObject() = default;
    // Calls the object's method `name` with text arguments.
    virtual void Call(const std::string& name, const std::vector<std::string>& args) = 0;

protected:
    IAndroidObject() = default;
    IAndroidObject(const IAndroidObject&) = default;
    IAndroidObject& operator=(const IAndroidObject&) = default;
};

class IAndroidBridge {
public:
    virtual ~IAndroidBridge() = default;
    // The static field `field` of the class `className` (the player's "currentActivity"); null
    // when there is none.
    virtual IAndroidObject* GetStatic(const std::string& className, const std::string& field) = 0;
    virtual void CallStatic(const std::string& className, const std::string& method, const std::vector<std::string>& args) = 0;

protected:
    IAndroidBridge() = default;
    IAndroidBridge(const IAndroidBridge&) = default;
    IAndroidBridge& operator=(const IAndroidBridge&) = default;
};

} // namespace nomlet
