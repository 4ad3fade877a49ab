#pragma once
// The analytics events the game reports ("total_ads" for every advert shown, "food_unlock" for
// every won challenge of the first food), sent through whatever service the platform layer
// installed; with none installed they are dropped. Static and stateless but for the installed
// service, which must outlive its use. Main thread only.

#include <map>
#include <string>
#include <string_view>

namespace nomlet {

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void SendEvent(std::string_view eventName, const std::map<std::string, std::string>& values) = 0;

protected:
    IAnalytics() = default;
    IAnalytics(const IAnalytics&) = default;
    IAnalytics& operator=(const IAnalytics&) = default;
};

class AnalyticsEvent {
public:
    static void SetService(IAnalytics* service);
    static IAnalytics* Service();

    static void SendEvent(std::string_view eventName) { SendEvent(eventName, {}); }
    static void SendEvent(std::string_view eventName, const std::map<std::string, std::string>& eventValues);
};

} // namespace nomlet
