#pragma once
// Base of every object that subscribes member functions or closures to an event bus. It gives the
// object an identity that handlers compare by, and it ties the object's lifetime to its
// subscriptions: when a listener is destroyed, every handler it owns is removed from every channel
// it registered with, and a dispatch already under way skips it. A channel destroyed first unlinks
// itself from its listeners, so neither side is ever left pointing at the other.
//
// Copying or moving a listener gives the new object a fresh identity and no subscriptions.

#include <memory>
#include <vector>

namespace nomlet {

class EventListener;

namespace detail {

class EventChannelBase;

// Shared between a listener and the handlers it owns; outlives the listener while any handler
// (or a dispatch's snapshot of handlers) still refers to it.
struct ListenerState {
    EventListener* listener = nullptr;
    bool alive = true; // false from the start of the listener's destructor
};

// The part of a channel that keeps track of its listeners.
class EventChannelBase {
public:
    EventChannelBase(const EventChannelBase&) = delete;
    EventChannelBase& operator=(const EventChannelBase&) = delete;

protected:
    EventChannelBase() = default;
    ~EventChannelBase();

    // Records that `state`'s listener has a handler in this channel.
    void Link(ListenerState& state);

private:
    friend class nomlet::EventListener;

    // Removes every handler owned by `owner`, under every key.
    virtual void DropOwner(const ListenerState* owner) = 0;
    void Unlink(EventListener* listener);

    std::vector<EventListener*> listeners_; // each at most once
};

} // namespace detail

class EventListener {
public:
    EventListener(const EventListener&);
    EventListener& operator=(const EventListener&) { return *this; }

    const std::shared_ptr<detail::ListenerState>& ListenerIdentity() const { return state_; }

protected:
    EventListener();
    ~EventListener();

private:
    friend class detail::EventChannelBase;

    std::shared_ptr<detail::ListenerState> state_;
    std::vector<detail::EventChannelBase*> channels_; // each at most once
};

} // namespace nomlet
