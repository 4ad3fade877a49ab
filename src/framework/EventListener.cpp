/*
 * Maintains the links between channels and listeners as two lists of raw pointers. Link writes
 * both sides together, and each destructor takes its own pointer out of the other side's list.
 */
#include "framework/EventListener.h"

#include <algorithm>
#include <cassert>

namespace nomlet {

namespace detail {

EventChannelBase::~EventChannelBase() {
    for (EventListener* listener : listeners_) {
        auto& channels = listener->channels_;
        channels.erase(std::remove(channels.begin(), channels.end(), this), channels.end());
    }
}

void EventChannelBase::Link(ListenerState& state) {
    EventListener* listener = state.listener;
    auto& channels = listener->channels_;
    // One look at the listener's list answers for both, since they are filled together; a
    // listener's second handler in this channel adds no link.
    if (std::find(channels.begin(), channels.end(), this) != channels.end()) return;
    channels.push_back(this);
    listeners_.push_back(listener);
}

void EventChannelBase::Unlink(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    *it = listeners_.back();
    listeners_.pop_back();
}

} // namespace detail

EventListener::EventListener() : state_(std::make_shared<detail::ListenerState>()) { state_->listener = this; }

EventListener::EventListener(const EventListener&) : EventListener() {}

EventListener::~EventListener() {
    // Mark first: a dispatch holding a snapshot that still lists our handlers skips them from now on.
    state_->alive = false;
    // The loop walks a local list, so nothing reached through the virtual DropOwner can change
    // channels_ under it.
    std::vector<detail::EventChannelBase*> channels = std::move(channels_);
    channels_.clear();
    for (detail::EventChannelBase* channel : channels) {
        channel->Unlink(this);
        channel->DropOwner(state_.get());
    }
}

} // namespace nomlet
