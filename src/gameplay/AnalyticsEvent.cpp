/*
 * Forwards each event to the installed analytics service, or drops it when there is none.
 */
#include "gameplay/AnalyticsEvent.h"

namespace nomlet {
namespace {
// Returns a reference to the pointer, so SetService can assign through it.
IAnalytics*& Installed() {
    static IAnalytics* service = nullptr;
    return service;
}
} // namespace

void AnalyticsEvent::SetService(IAnalytics* service) { Installed() = service; }
IAnalytics* AnalyticsEvent::Service() { return Installed(); }

void AnalyticsEvent::SendEvent(std::string_view eventName, const std::map<std::string, std::string>& eventValues) {
    if (IAnalytics* service = Installed()) service->SendEvent(eventName, eventValues);
}

} // namespace nomlet
