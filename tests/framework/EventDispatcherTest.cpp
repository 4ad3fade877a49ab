/*
 * Pins down how an event bus with enum keys stores, matches and calls its handlers. The last
 * argument of the register calls subscribes when true and unsubscribes when false; the handler to
 * remove is usually built anew and has to compare equal to the stored one. Listeners write to a
 * trace owned by the fixture, so tests can compare the exact order of calls. Besides matching, the
 * tests cover payload types, changes and nested calls during a dispatch, and exceptions.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/EventDispatcher.h"

namespace nomlet {
namespace {

enum class Key { A, B };

using Trace = std::vector<std::string>;

// A listener with a few members of each shape; `tag` tells instances apart in the trace.
struct Probe : EventListener {
    Probe(Trace& t, std::string name) : trace(&t), tag(std::move(name)) {}
    void First() { trace->push_back(tag + ".first"); }
    void Second() { trace->push_back(tag + ".second"); }
    // The cast keeps the trace short: 5.0 is logged as "5", not "5.000000".
    void OnDouble(double v) { trace->push_back(tag + ".double:" + std::to_string(static_cast<int>(v))); }
    void OnFloat(float v) { trace->push_back(tag + ".float:" + std::to_string(static_cast<int>(v))); }
    void OnInt(int v) { trace->push_back(tag + ".int:" + std::to_string(v)); }
    void OnText(const std::string& v) { trace->push_back(tag + ".text:" + v); }
    void OnBool(bool v) { trace->push_back(tag + (v ? ".true" : ".false")); }

    Trace* trace;
    std::string tag;
};

// A free function has no instance to hold a trace pointer, so it reaches the fixture's trace
// through this global, which is set for the length of a test.
Trace* gFreeTrace = nullptr;
void FreeHandler() { gFreeTrace->push_back("free"); }
void OtherFreeHandler() { gFreeTrace->push_back("other-free"); }

class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { gFreeTrace = &trace; }
    void TearDown() override { gFreeTrace = nullptr; }

    // Clears the trace first, so the result holds the calls of this one dispatch. Tests that call
    // bus.Dispatch directly have to clear it themselves.
    Trace Fire(Key key = Key::A) {
        trace.clear();
        bus.Dispatch(key);
        return trace;
    }

    Trace trace;
    EventDispatcher<Key> bus;
};

TEST_F(EventDispatcherTest, DuplicatesStandTwiceAndUnsubscribeRemovesOneCopy) {
    Probe p(trace, "p");
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&p), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&p), true);
    EXPECT_EQ(Fire(), (Trace{"p.first", "p.first"}));
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&p), false);
    EXPECT_EQ(Fire(), (Trace{"p.first"}));
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&p), false);
    EXPECT_EQ(Fire(), Trace{});
    // The entry stays, empty.
    EXPECT_TRUE(bus.Events().HasEntry(Key::A));
    // An emptied entry counts 0 handlers but still exists, unlike a key that was never subscribed.
    EXPECT_EQ(bus.Events().HandlerCount(Key::A), 0u);
}

TEST_F(EventDispatcherTest, UnsubscribeRemovesTheLastEqualHandler) {
    Probe a(trace, "a");
    Probe b(trace, "b");
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&a), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&b), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&a), true);
    // The list is a, b, a. Taking out the last copy leaves a, b; taking out the first would leave
    // b, a, which the trace would show.
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&a), false);
    EXPECT_EQ(Fire(), (Trace{"a.first", "b.first"}));
}

TEST_F(EventDispatcherTest, HandlerIdentityIsOwnerPlusMember) {
    Probe p(trace, "p");
    Probe q(trace, "q");
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&p), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::Second>(&p), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&q), true);
    bus.RegisterEvent(Key::A, EventHandler<>::Of<&FreeHandler>(), true);

    // Another member of the same owner, the same member of another owner, another free function,
    // and another key: none of them removes anything.
    bus.RegisterEvent(Key::B, MakeHandler<&Probe::First>(&p), false);
    // Free functions have no owner to tell them apart, so the function itself must be part of the
    // comparison.
    bus.RegisterEvent(Key::A, EventHandler<>::Of<&OtherFreeHandler>(), false);
    EXPECT_EQ(Fire(), (Trace{"p.first", "p.second", "q.first", "free"}));

    // A freshly built handler of (p, Second) removes exactly that subscription.
    bus.RegisterEvent(Key::A, EventHandler<>::Of<&Probe::Second>(&p), false);
    // Of and MakeHandler build equal handlers: Second was added through MakeHandler and removed
    // through Of, and here the free function goes the other way round.
    bus.RegisterEvent(Key::A, MakeHandler<&FreeHandler>(), false);
    EXPECT_EQ(Fire(), (Trace{"p.first", "q.first"}));
}

TEST_F(EventDispatcherTest, ClosuresCompareByOwnerAndClosureType) {
    Probe owner(trace, "o");
    // One lambda expression has one closure type however often it is evaluated, so both calls of
    // `subscribe` build equal handlers. A copy of the same text elsewhere would have another type
    // and would not match.
    auto subscribe = [&](bool on) {
        bus.RegisterEvent(Key::A, EventHandler<>::Bind(owner, [this] { trace.push_back("closure"); }), on);
    };
    subscribe(true);
    // Same owner but a different lambda expression, so it stands beside the first handler and
    // survives its removal.
    bus.RegisterEvent(Key::A, EventHandler<>::Bind(owner, [this] { trace.push_back("other closure"); }), true);
    EXPECT_EQ(Fire(), (Trace{"closure", "other closure"}));
    // The same lambda expression evaluated again is the same handler.
    subscribe(false);
    EXPECT_EQ(Fire(), (Trace{"other closure"}));
}

TEST_F(EventDispatcherTest, ChannelsAreIndependent) {
    Probe p(trace, "p");
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&p), true);
    // Double and float handlers have register functions of their own, while the other payloads
    // share RegisterEvent. On dispatch the type of the argument picks the channel.
    bus.RegisterEventDouble(Key::A, MakeHandler<&Probe::OnDouble>(&p), true);
    bus.RegisterEventFloat(Key::A, MakeHandler<&Probe::OnFloat>(&p), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::OnInt>(&p), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::OnText>(&p), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::OnBool>(&p), true);

    struct Case {
        std::function<void()> dispatch;
        Trace expected;
    };
    // The literal "hi" needs care: between bool and std::string, plain overload resolution prefers
    // the built-in conversion from pointer to bool. The float case shows that 6.0f is not widened
    // into the double channel.
    const Case cases[] = {
        {[&] { bus.Dispatch(Key::A, 5.0); }, {"p.double:5"}},
        {[&] { bus.Dispatch(Key::A, 6.0f); }, {"p.float:6"}},
        {[&] { bus.Dispatch(Key::A, 7); }, {"p.int:7"}},
        {[&] { bus.Dispatch(Key::A, "hi"); }, {"p.text:hi"}},
        {[&] { bus.Dispatch(Key::A, std::string("yo")); }, {"p.text:yo"}},
        {[&] { bus.Dispatch(Key::A, true); }, {"p.true"}},
        {[&] { bus.Dispatch(Key::A); }, {"p.first"}},
        {[&] { bus.Dispatch(Key::B, 5.0); }, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        trace.clear();
        cases[i].dispatch();
        EXPECT_EQ(trace, cases[i].expected) << "case " << i;
    }

    // Unsubscribing the payload-free handler leaves the double one.
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&p), false);
    // Needed because the last case of the loop may have left entries, and Dispatch, unlike Fire,
    // does not clear them.
    trace.clear();
    bus.Dispatch(Key::A, 5.0);
    bus.Dispatch(Key::A);
    EXPECT_EQ(trace, (Trace{"p.double:5"}));
}

TEST_F(EventDispatcherTest, ChangesDuringDispatchAffectLaterDispatchesOnly) {
    // self removes itself and `later`; `later` is still called in this dispatch; `added` is
    // subscribed during it and first called by the next one.
    struct Actor : EventListener {
        EventDispatcher<Key>* bus;
        Trace* trace;
        Probe* later;
        Probe* added;
        void Run() {
            trace->push_back("self");
            bus->RegisterEvent(Key::A, MakeHandler<&Actor::Run>(this), false);
            bus->RegisterEvent(Key::A, MakeHandler<&Probe::First>(later), false);
            bus->RegisterEvent(Key::A, MakeHandler<&Probe::First>(added), true);
        }
    };
    Probe before(trace, "before");
    Probe later(trace, "later");
    Probe added(trace, "added");
    Actor actor;
    actor.bus = &bus;
    actor.trace = &trace;
    actor.later = &later;
    actor.added = &added;
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&before), true);
    // Order of subscription is order of calling, so `later` is still due when the actor removes
    // it.
    bus.RegisterEvent(Key::A, MakeHandler<&Actor::Run>(&actor), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&later), true);

    EXPECT_EQ(Fire(), (Trace{"before.first", "self", "later.first"}));
    // The actor and `later` are gone, and `added` stands at the end of the list.
    EXPECT_EQ(Fire(), (Trace{"before.first", "added.first"}));
}

TEST_F(EventDispatcherTest, NestedDispatchRunsToCompletionFirst) {
    struct Nester : EventListener {
        EventDispatcher<Key>* bus;
        Trace* trace;
        int depth = 0;
        void OnA() {
            trace->push_back("A" + std::to_string(depth));
            // The count goes up before the inner dispatches, so the nested OnA sees 1, logs "A1"
            // and goes no deeper. Without this test the event would dispatch itself without end.
            if (depth++ == 0) {
                bus->Dispatch(Key::B);
                bus->Dispatch(Key::A); // the same event again
            }
        }
        void OnB() { trace->push_back("B"); }
    };
    Nester n;
    n.bus = &bus;
    n.trace = &trace;
    Probe tail(trace, "tail");
    bus.RegisterEvent(Key::A, MakeHandler<&Nester::OnA>(&n), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&tail), true);
    bus.RegisterEvent(Key::B, MakeHandler<&Nester::OnB>(&n), true);
    // The inner dispatch of A reaches `tail` before the outer one gets that far, hence
    // "tail.first" twice in a row.
    EXPECT_EQ(Fire(), (Trace{"A0", "B", "A1", "tail.first", "tail.first"}));
}

TEST_F(EventDispatcherTest, ThrowingHandlerStopsTheDispatchAndPropagates) {
    struct Thrower : EventListener {
        bool armed = true;
        void Run() {
            // The exception leaves the dispatch loop, so `tail` is not called this time.
            if (armed) throw std::runtime_error("boom");
        }
    };
    Probe head(trace, "head");
    Thrower thrower;
    Probe tail(trace, "tail");
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&head), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Thrower::Run>(&thrower), true);
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&tail), true);
    trace.clear();
    EXPECT_THROW(bus.Dispatch(Key::A), std::runtime_error);
    EXPECT_EQ(trace, (Trace{"head.first"}));
    // The bus is still whole: the next dispatch reaches everyone.
    thrower.armed = false;
    EXPECT_EQ(Fire(), (Trace{"head.first", "tail.first"}));
}

TEST_F(EventDispatcherTest, UnsubscribingWhatIsNotThereChangesNothing) {
    Probe p(trace, "p");
    bus.RegisterEvent(Key::A, MakeHandler<&Probe::First>(&p), false);
    // Removing from an unknown key must not create an entry for it, and dispatching such a key
    // does nothing in either channel.
    EXPECT_FALSE(bus.Events().HasEntry(Key::A));
    bus.Dispatch(Key::A);
    bus.Dispatch(Key::A, 1.0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventDispatcherTest, ListenerConventionRemovesExactlyWhatItAdded) {
    // One refresh member shared by two events, subscribed and unsubscribed by one Register(bool).
    struct Screen : EventListener {
        EventDispatcher<Key>* bus;
        int refreshes = 0;
        // Passing the flag through keeps both directions on the same list of handlers, so a
        // subscription added here also gets its removal.
        void Register(bool on) {
            bus->RegisterEvent(Key::A, MakeHandler<&Screen::Refresh>(this), on);
            bus->RegisterEvent(Key::B, MakeHandler<&Screen::Refresh>(this), on);
        }
        void Refresh() { ++refreshes; }
    };
    Screen s;
    s.bus = &bus;
    s.Register(true);
    bus.Dispatch(Key::A);
    bus.Dispatch(Key::B);
    s.Register(false);
    bus.Dispatch(Key::A);
    bus.Dispatch(Key::B);
    // One refresh for A and one for B; the two dispatches after Register(false) add none.
    EXPECT_EQ(s.refreshes, 2);
    EXPECT_EQ(bus.Events().HandlerCount(Key::A) + bus.Events().HandlerCount(Key::B), 0u);
}

} // namespace
} // namespace nomlet
