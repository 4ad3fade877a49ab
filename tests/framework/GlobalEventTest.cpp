/*
 * Checks that destroying the global event buses drops what was registered on them, both between
 * dispatches and from inside a handler. Listeners count what reaches them, so a handler that
 * outlived the destroy would show up as a changed total. The buses are reached through static
 * calls and are therefore shared by the tests.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "framework/GlobalEvent.h"

namespace nomlet {
namespace {

struct Listener : EventListener {
    int gold = 0;
    double flown = 0;
    int objects = 0;
    void OnRefreshGold() { ++gold; }
    void OnFlyGold(double amount) { flown += amount; }
    void OnObject(const std::any& value) { objects += std::any_cast<int>(value); }
};

class GlobalEventTest : public ::testing::Test {
protected:
    // The buses outlive a fixture object, so without this a test's handlers, which point at its
    // local listeners, could still be registered when the next test dispatches.
    void TearDown() override { GlobalEvent::Destroy(); }
};

TEST_F(GlobalEventTest, DestroyDropsEverySubscription) {
    Listener l;
    GlobalEvent::Dispatcher().RegisterEvent(EventName::RefreshGold, MakeHandler<&Listener::OnRefreshGold>(&l), true);
    GlobalEvent::Dispatcher().RegisterEventDouble(EventName::FlyGold, MakeHandler<&Listener::OnFlyGold>(&l), true);
    GlobalEvent::ObjDispatcher().RegisterEvent(EventName::EatFood, EventHandler<std::any>::Of<&Listener::OnObject>(&l), true);
    GlobalEvent::Dispatcher().Dispatch(EventName::RefreshGold);
    GlobalEvent::Dispatcher().Dispatch(EventName::FlyGold, 2.5);
    GlobalEvent::ObjDispatcher().Dispatch(EventName::EatFood, std::any(3));
    EXPECT_EQ(l.gold, 1);
    EXPECT_EQ(l.flown, 2.5);
    EXPECT_EQ(l.objects, 3);

    GlobalEvent::Destroy();
    // The same payloads go out again: a surviving handler would raise the totals to 2, 5.0 and 6.
    GlobalEvent::Dispatcher().Dispatch(EventName::RefreshGold);
    GlobalEvent::Dispatcher().Dispatch(EventName::FlyGold, 2.5);
    GlobalEvent::ObjDispatcher().Dispatch(EventName::EatFood, std::any(3));
    EXPECT_EQ(l.gold, 1);
    EXPECT_EQ(l.flown, 2.5);
    EXPECT_EQ(l.objects, 3);
    // `l` is destroyed after the old buses; its teardown must not touch them (checked under ASan).
}

TEST_F(GlobalEventTest, DestroyDuringDispatchFinishesTheRunningDispatch) {
    struct Resetter : EventListener {
        void Run() { GlobalEvent::Destroy(); }
    } resetter;
    Listener l;
    GlobalEvent::Dispatcher().RegisterEvent(EventName::NewDay, MakeHandler<&Resetter::Run>(&resetter), true);
    GlobalEvent::Dispatcher().RegisterEvent(EventName::NewDay, MakeHandler<&Listener::OnRefreshGold>(&l), true);
    GlobalEvent::Dispatcher().Dispatch(EventName::NewDay);
    // The second handler still ran although the first had already destroyed the bus.
    EXPECT_EQ(l.gold, 1);
    // This dispatch finds no handlers, so the count stays at 1.
    GlobalEvent::Dispatcher().Dispatch(EventName::NewDay);
    EXPECT_EQ(l.gold, 1);
}

} // namespace
} // namespace nomlet
