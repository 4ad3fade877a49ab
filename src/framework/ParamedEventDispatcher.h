#pragma once
// One channel of an event bus: handlers keyed by event, all taking the same payload type (or none).
//
// Subscribing appends (duplicates stand twice); unsubscribing removes the last equal handler. A
// dispatch calls the handlers of that moment in subscription order: handlers added or removed
// while it runs change later dispatches only, except that a handler whose owner was destroyed is
// never called. Nested dispatches run to completion inside the handler that made them. A handler
// that throws ends the dispatch and the exception reaches the caller of Dispatch.
//
// A dispatch touches nothing of the channel once it has taken its snapshot, so a handler may even
// destroy the channel it was called from.

#include <algorithm>
#include <cassert>
#include <map>

#include "framework/EventHandler.h"
#include "framework/EventListener.h"
#include "framework/HandlerList.h"

namespace nomlet {

namespace detail {

template <typename K, typename... Args>
class EventChannel : public EventChannelBase {
public:
    using Handler = EventHandler<Args...>;

    EventChannel() = default;
    ~EventChannel() = default;

    void RegisterEvent(K name, const Handler& callback, bool subscribe) {
        assert(callback && "registering an empty handler");
        if (!callback) return;
        if (subscribe) {
            if (const auto& owner = callback.Owner()) {
                assert(owner->alive && "subscribing a handler whose owner is gone");
                if (!owner->alive) return;
                Link(*owner);
            }
            mEventList[name].Mutable().push_back(callback);
            return;
        }
        auto it = mEventList.find(name);
        if (it == mEventList.end()) return;
        const auto& items = it->second.Items();
        auto last = std::find(items.rbegin(), items.rend(), callback);
        if (last == items.rend()) return;
        const auto index = static_cast<std::ptrdiff_t>(items.size()) - 1 - (last - items.rbegin());
        auto& list = it->second.Mutable();
        list.erase(list.begin() + index);
    }

    void Dispatch(K name, const Args&... value) {
        auto it = mEventList.find(name);
        if (it == mEventList.end() || it->second.Empty()) return;
        auto snapshot = it->second.Share();
        for (const Handler& handler : snapshot.Items()) {
            if (handler.Alive()) handler(value...);
        }
    }

    // How many handlers stand under `name` (a handler subscribed twice counts twice).
    size_t HandlerCount(K name) const {
        auto it = mEventList.find(name);
        return it == mEventList.end() ? 0 : it->second.Size();
    }
    bool HasEntry(K name) const { return mEventList.find(name) != mEventList.end(); }

private:
    void DropOwner(const ListenerState* owner) override {
        for (auto& [name, list] : mEventList) {
            const auto& items = list.Items();
            auto owned = [owner](const Handler& h) { return h.Owner().get() == owner; };
            if (std::none_of(items.begin(), items.end(), owned)) continue;
            auto& mutableItems = list.Mutable();
            mutableItems.erase(std::remove_if(mutableItems.begin(), mutableItems.end(), owned), mutableItems.end());
        }
    }

    // Entries are created by the first subscription and never removed; a list may become empty.
    std::map<K, HandlerList<Handler>> mEventList;
};

} // namespace detail

// The channel of handlers that take one T.
template <typename K, typename T>
class ParamedEventDispatcher : public detail::EventChannel<K, T> {};

} // namespace nomlet
