/*
 * Checks what happens to subscriptions when a listener, a dispatcher or the state held by a
 * closure goes away, in whichever order. A listener takes its handlers with it, even in the middle
 * of a dispatch, and a dispatcher may die before its listeners or inside its own handler. Most
 * tests count calls through a shared integer that outlives the listener, so a wrong call shows up
 * as a wrong total.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/EventDispatcher.h"

namespace nomlet {
namespace {

enum class Key { A, B };

struct Counter : EventListener {
    // The null default suits a listener that merely owns closures; Hit and HitDouble write through
    // the pointer and need a real one.
    explicit Counter(int* hits = nullptr) : hits(hits) {}
    void Hit() { ++*hits; }
    void HitDouble(double) { ++*hits; }
    int* hits;
};

TEST(EventListenerTest, DestroyedListenerIsUnsubscribedEverywhere) {
    EventDispatcher<Key> bus;
    int hits = 0;
    auto listener = std::make_unique<Counter>(&hits);
    bus.RegisterEvent(Key::A, MakeHandler<&Counter::Hit>(listener.get()), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Counter::Hit>(listener.get()), true);
    bus.RegisterEvent(Key::B, MakeHandler<&Counter::Hit>(listener.get()), true);
    bus.RegisterEventDouble(Key::A, MakeHandler<&Counter::HitDouble>(listener.get()), true);
    // The closure never touches the listener, yet it is bound to it as owner and so must go with
    // it too.
    bus.RegisterEvent(Key::A, EventHandler<>::Bind(*listener, [&hits] { ++hits; }), true);
    listener.reset(); // no unsubscribe

    EXPECT_EQ(bus.Events().HandlerCount(Key::A), 0u);
    EXPECT_EQ(bus.Events().HandlerCount(Key::B), 0u);
    EXPECT_EQ(bus.DoubleEvents().HandlerCount(Key::A), 0u);
    bus.Dispatch(Key::A);
    bus.Dispatch(Key::B);
    bus.Dispatch(Key::A, 1.0);
    EXPECT_EQ(hits, 0);
}

TEST(EventListenerTest, ListenerDestroyedDuringDispatchIsSkipped) {
    // The first handler destroys a listener whose handler is later in the same dispatch; that
    // handler must not be called (it would run on freed memory).
    EventDispatcher<Key> bus;
    int hits = 0;
    auto victim = std::make_unique<Counter>(&hits);
    struct Killer : EventListener {
        // Points at the test's unique_ptr, so that Run can destroy the listener while the dispatch
        // is under way.
        std::unique_ptr<Counter>* victim;
        void Run() { victim->reset(); }
    } killer;
    killer.victim = &victim;
    Counter survivor(&hits);
    bus.RegisterEvent(Key::A, MakeHandler<&Killer::Run>(&killer), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Counter::Hit>(victim.get()), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Counter::Hit>(&survivor), true);
    bus.Dispatch(Key::A);
    EXPECT_EQ(hits, 1); // the survivor only
}

TEST(EventListenerTest, DispatcherDestroyedBeforeItsListeners) {
    int hits = 0;
    Counter listener(&hits);
    {
        EventDispatcher<Key> bus;
        bus.RegisterEvent(Key::A, MakeHandler<&Counter::Hit>(&listener), true);
        // Leaves the listener subscribed in two channels when the bus goes out of scope.
        bus.RegisterEventDouble(Key::B, MakeHandler<&Counter::HitDouble>(&listener), true);
    }
    // The listener outlives the bus and later buses; its destructor must not reach the dead one.
    EventDispatcher<Key> next;
    next.RegisterEvent(Key::A, MakeHandler<&Counter::Hit>(&listener), true);
    next.Dispatch(Key::A);
    EXPECT_EQ(hits, 1);
}

TEST(EventListenerTest, DispatcherDestroyedByItsOwnHandler) {
    auto bus = std::make_unique<EventDispatcher<Key>>();
    int hits = 0;
    struct Dropper : EventListener {
        std::unique_ptr<EventDispatcher<Key>>* bus;
        // Destroys the bus while its own Dispatch is still on the stack.
        void Run() { bus->reset(); }
    } dropper;
    dropper.bus = &bus;
    Counter after(&hits);
    bus->RegisterEvent(Key::A, MakeHandler<&Dropper::Run>(&dropper), true);
    bus->RegisterEvent(Key::A, MakeHandler<&Counter::Hit>(&after), true);
    bus->Dispatch(Key::A);
    EXPECT_EQ(bus, nullptr);
    // The dispatch finished on its snapshot: the later handler was still due.
    EXPECT_EQ(hits, 1);
}

TEST(EventListenerTest, CopiesStartWithoutSubscriptions) {
    EventDispatcher<Key> bus;
    int hits = 0;
    Counter original(&hits);
    bus.RegisterEvent(Key::A, MakeHandler<&Counter::Hit>(&original), true);
    {
        // The copy shares the `hits` pointer, so a call through it would count as well.
        Counter copy = original;
        // The copy is a different owner: its handler neither matches nor removes the original's.
        bus.RegisterEvent(Key::A, MakeHandler<&Counter::Hit>(&copy), false);
        EXPECT_EQ(bus.Events().HandlerCount(Key::A), 1u);
        // The copy's destructor, at the end of this block, removes this handler, so the dispatch
        // below counts 1 and not 2.
        bus.RegisterEvent(Key::A, MakeHandler<&Counter::Hit>(&copy), true);
    }
    bus.Dispatch(Key::A);
    EXPECT_EQ(hits, 1);
}

TEST(EventListenerTest, ClosureStateLivesAsLongAsAnyCopyOfItsHandler) {
    EventDispatcher<Key> bus;
    Counter owner;
    auto handler = [&owner](std::shared_ptr<int> counter) {
        return EventHandler<>::Bind(owner, [counter] { ++*counter; });
    };
    auto shared = std::make_shared<int>(0);
    std::weak_ptr<int> watch = shared;
    bus.RegisterEvent(Key::A, handler(shared), true);
    shared.reset();
    bus.Dispatch(Key::A);
    // The test gave up its own pointer, so the stored handler is what keeps the integer alive.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(*watch.lock(), 1);
    // Owner and closure type match, and the captured pointer is not compared, so a handler holding
    // null removes the stored one and releases the integer.
    bus.RegisterEvent(Key::A, handler(nullptr), false);
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace nomlet
