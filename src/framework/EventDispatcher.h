#pragma once
// The synchronous event bus for one key type: a payload-free channel and seven payload channels
// (bool, string, float, double, int, 3D vector, int array). The channels are independent: a
// dispatch reaches only the handlers registered for its payload type under its key. Dispatch
// overloads are picked by the exact type of the value, so a float event is published with a float
// and a double event with a double; a value of any other type does not compile.
//
// Listeners derive from EventListener, gather their subscriptions in one member taking a bool, and
// call it with true when they start and false when they stop, each line of it reading like
//   bus.RegisterEventDouble(EventName::FlyGold, MakeHandler<&MainUI::OnFlyGold>(this), on);
// A handler built afresh from the same owner and member removes the earlier one. Main thread only.

#include <string>
#include <vector>

#include "engine/Vector.h"
#include "framework/EventHandler.h"
#include "framework/ParamedEventDispatcher.h"

namespace nomlet {

template <typename K>
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void RegisterEvent(K name, const EventHandler<>& callback, bool subscribe) {
        mEventList.RegisterEvent(name, callback, subscribe);
    }
    void Dispatch(K name) { mEventList.Dispatch(name); }

    void RegisterEvent(K name, const EventHandler<bool>& callback, bool subscribe) {
        mBoolEventDispatcher.RegisterEvent(name, callback, subscribe);
    }
    void Dispatch(K name, bool value) { mBoolEventDispatcher.Dispatch(name, value); }

    void RegisterEvent(K name, const EventHandler<std::string>& callback, bool subscribe) {
        mStringEventDispatcher.RegisterEvent(name, callback, subscribe);
    }
    void Dispatch(K name, const std::string& value) { mStringEventDispatcher.Dispatch(name, value); }
    void Dispatch(K name, const char* value) { mStringEventDispatcher.Dispatch(name, std::string(value)); }

    void RegisterEventFloat(K name, const EventHandler<float>& callback, bool subscribe) {
        mFloatEventDispatcher.RegisterEvent(name, callback, subscribe);
    }
    void Dispatch(K name, float value) { mFloatEventDispatcher.Dispatch(name, value); }

    void RegisterEventDouble(K name, const EventHandler<double>& callback, bool subscribe) {
        mDoubleEventDispatcher.RegisterEvent(name, callback, subscribe);
    }
    void Dispatch(K name, double value) { mDoubleEventDispatcher.Dispatch(name, value); }

    void RegisterEvent(K name, const EventHandler<int>& callback, bool subscribe) {
        mIntEventDispatcher.RegisterEvent(name, callback, subscribe);
    }
    void Dispatch(K name, int value) { mIntEventDispatcher.Dispatch(name, value); }

    void RegisterEvent(K name, const EventHandler<Vector3>& callback, bool subscribe) {
        mVector3EventDispatcher.RegisterEvent(name, callback, subscribe);
    }
    void Dispatch(K name, const Vector3& value) { mVector3EventDispatcher.Dispatch(name, value); }

    void RegisterEvent(K name, const EventHandler<std::vector<int>>& callback, bool subscribe) {
        mIntArrayEventDispatcher.RegisterEvent(name, callback, subscribe);
    }
    void Dispatch(K name, const std::vector<int>& value) { mIntArrayEventDispatcher.Dispatch(name, value); }

    // Any other payload type (long, unsigned, string_view, ...) is a mistake at the call site: it
    // would otherwise convert silently into some channel nobody listens on.
    template <typename V>
    void Dispatch(K name, const V& value) = delete;

    // The channels, for inspection.
    const detail::EventChannel<K>& Events() const { return mEventList; }
    const ParamedEventDispatcher<K, bool>& BoolEvents() const { return mBoolEventDispatcher; }
    const ParamedEventDispatcher<K, std::string>& StringEvents() const { return mStringEventDispatcher; }
    const ParamedEventDispatcher<K, float>& FloatEvents() const { return mFloatEventDispatcher; }
    const ParamedEventDispatcher<K, double>& DoubleEvents() const { return mDoubleEventDispatcher; }
    const ParamedEventDispatcher<K, int>& IntEvents() const { return mIntEventDispatcher; }
    const ParamedEventDispatcher<K, Vector3>& Vector3Events() const { return mVector3EventDispatcher; }
    const ParamedEventDispatcher<K, std::vector<int>>& IntArrayEvents() const { return mIntArrayEventDispatcher; }

private:
    detail::EventChannel<K> mEventList;
    ParamedEventDispatcher<K, bool> mBoolEventDispatcher;
    ParamedEventDispatcher<K, std::string> mStringEventDispatcher;
    ParamedEventDispatcher<K, float> mFloatEventDispatcher;
    ParamedEventDispatcher<K, double> mDoubleEventDispatcher;
    ParamedEventDispatcher<K, int> mIntEventDispatcher;
    ParamedEventDispatcher<K, Vector3> mVector3EventDispatcher;
    ParamedEventDispatcher<K, std::vector<int>> mIntArrayEventDispatcher;
};

} // namespace nomlet
