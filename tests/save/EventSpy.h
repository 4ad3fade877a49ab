/*
 * Records equipment, advert coupon and new food events so that tests can check what a document
 * announced. It subscribes on construction and unsubscribes on destruction, so it must exist
 * before the action under test.
 */
#pragma once
// Counts the document events announced on the global bus while it lives.

#include <vector>

#include "framework/EventListener.h"
#include "framework/GlobalEvent.h"

namespace nomlet::test {

class EventSpy : public EventListener {
public:
    EventSpy() { Register(true); }
    // The handlers are bound to this object, so they must leave the bus before it is gone.
    ~EventSpy() { Register(false); }

    int refreshEquip = 0;
    int refreshAdCoupon = 0;
    std::vector<int> unlockedFoods;

private:
    // Subscribing and unsubscribing share one list of handlers, which keeps the two in step.
    void Register(bool subscribe) {
        auto& bus = GlobalEvent::Dispatcher();
        bus.RegisterEvent(EventName::RefreshEquip, MakeHandler<&EventSpy::OnRefreshEquip>(this), subscribe);
        bus.RegisterEvent(EventName::RefreshAdCoupon, MakeHandler<&EventSpy::OnRefreshAdCoupon>(this), subscribe);
        bus.RegisterEvent(EventName::UnlockNewFood, MakeHandler<&EventSpy::OnUnlockNewFood>(this), subscribe);
    }
    void OnRefreshEquip() { ++refreshEquip; }
    void OnRefreshAdCoupon() { ++refreshAdCoupon; }
    void OnUnlockNewFood(int food) { unlockedFoods.push_back(food); }
};

} // namespace nomlet::test
