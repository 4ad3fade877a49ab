// Cost of publishing one event to ten subscribers on the global bus's kind of dispatcher, next to
// ten plain virtual calls doing the same work. The bus takes a snapshot, checks each owner is
// alive and calls through a stored thunk; it should stay within about three times the plain calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/EventDispatcher.h"
#include "framework/EventName.h"

namespace {

using nomlet::EventDispatcher;
using nomlet::EventListener;
using nomlet::EventName;
using nomlet::MakeHandler;

constexpr int kSubscribers = 10;

// Two receiver types, alternating, so that the compiler cannot guess the target of the virtual call.
struct IReceiver {
    virtual ~IReceiver() = default;
    virtual void OnEvent() = 0;
    virtual void OnGold(double amount) = 0;
};
struct ReceiverA final : IReceiver, EventListener {
    void OnEvent() override { ++hits; }
    void OnGold(double amount) override { gold += amount; }
    long hits = 0;
    double gold = 0;
};
struct ReceiverB final : IReceiver, EventListener {
    void OnEvent() override { hits += 2; }
    void OnGold(double amount) override { gold -= amount; }
    long hits = 0;
    double gold = 0;
};

std::vector<std::unique_ptr<IReceiver>> MakeReceivers() {
    std::vector<std::unique_ptr<IReceiver>> receivers;
    for (int i = 0; i < kSubscribers; ++i) {
        if (i % 2 == 0) receivers.push_back(std::make_unique<ReceiverA>());
        else receivers.push_back(std::make_unique<ReceiverB>());
    }
    return receivers;
}

template <typename R>
void Subscribe(EventDispatcher<EventName>& bus, R* r) {
    bus.RegisterEvent(EventName::RefreshGold, MakeHandler<&R::OnEvent>(r), true);
    bus.RegisterEventDouble(EventName::FlyGold, MakeHandler<&R::OnGold>(r), true);
    // Other events stand in the same maps, as they do in the game.
    for (EventName other : {EventName::RefreshAttribute, EventName::NewDay, EventName::RefreshEquip, EventName::EatFood,
                            EventName::FinishChallenge}) {
        bus.RegisterEvent(other, MakeHandler<&R::OnEvent>(r), true);
    }
}

void SubscribeAll(EventDispatcher<EventName>& bus, const std::vector<std::unique_ptr<IReceiver>>& receivers) {
    for (const auto& r : receivers) {
        if (auto* a = dynamic_cast<ReceiverA*>(r.get())) Subscribe(bus, a);
        else Subscribe(bus, static_cast<ReceiverB*>(r.get()));
    }
}

void BM_DirectVirtualCalls(benchmark::State& state) {
    auto receivers = MakeReceivers();
    std::vector<IReceiver*> targets;
    for (auto& r : receivers) targets.push_back(r.get());
    for (auto _ : state) {
        for (IReceiver* r : targets) r->OnEvent();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectVirtualCalls);

void BM_BusDispatch(benchmark::State& state) {
    auto receivers = MakeReceivers();
    EventDispatcher<EventName> bus;
    SubscribeAll(bus, receivers);
    for (auto _ : state) {
        bus.Dispatch(EventName::RefreshGold);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BusDispatch);

void BM_DirectVirtualCallsDouble(benchmark::State& state) {
    auto receivers = MakeReceivers();
    std::vector<IReceiver*> targets;
    for (auto& r : receivers) targets.push_back(r.get());
    double amount = 1.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(amount);
        for (IReceiver* r : targets) r->OnGold(amount);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectVirtualCallsDouble);

void BM_BusDispatchDouble(benchmark::State& state) {
    auto receivers = MakeReceivers();
    EventDispatcher<EventName> bus;
    SubscribeAll(bus, receivers);
    double amount = 1.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(amount);
        bus.Dispatch(EventName::FlyGold, amount);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BusDispatchDouble);

} // namespace
