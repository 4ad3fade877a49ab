#pragma once
// A handler of one event channel: a callable taking no argument or one payload, with an identity
// that unsubscribing compares by. A handler made from an owner and one of its member functions
// equals every other handler made from the same owner and the same member, so a listener can build
// a fresh handler for its unsubscribe call and remove exactly what its subscribe call added.
//
// Identity is a pair (owner, key). The key is the address of a variable that exists once per
// member function (kMemberKey<&T::F>), not the function's code address: two members whose bodies
// the linker folds into one still have distinct keys. Free functions have no owner and are keyed
// the same way. A closure needs an explicit owner and is keyed by its type, so the same lambda
// expression evaluated twice by one owner gives equal handlers and two different lambdas do not.
//
// Owners are EventListeners: a handler never calls into an owner that has been destroyed.

#include <cassert>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "framework/EventListener.h"

namespace nomlet {

// One distinct address per member (or free) function.
template <auto Member>
inline constexpr char kMemberKey = 0;

// One distinct address per closure type.
template <typename F>
inline constexpr char kClosureKey = 0;

template <typename... Args>
class EventHandler {
    static_assert(sizeof...(Args) <= 1, "an event carries at most one payload");

public:
    using Thunk = void (*)(void* target, const Args&... payload);

    EventHandler() = default;

    // A member function of a listener: EventHandler<double>::Of<&MainUI::OnFlyGold>(this).
    template <auto Member, typename Owner>
    static EventHandler Of(Owner* owner) {
        static_assert(std::is_member_function_pointer_v<decltype(Member)>, "Of<&T::F>(owner) takes a member function");
        static_assert(std::is_base_of_v<EventListener, Owner>, "the owner of a member handler must be an EventListener");
        static_assert(std::is_invocable_v<decltype(Member), Owner*, const Args&...>,
                      "the member function does not take this channel's payload");
        assert(owner && "a member handler needs an owner");
        EventHandler handler;
        handler.owner_ = static_cast<const EventListener*>(owner)->ListenerIdentity();
        handler.target_ = owner;
        handler.thunk_ = [](void* target, const Args&... payload) {
            std::invoke(Member, static_cast<Owner*>(target), payload...);
        };
        handler.key_ = &kMemberKey<Member>;
        return handler;
    }

    // A free (or static member) function: EventHandler<>::Of<&OnNewDay>().
    template <auto Function>
    static EventHandler Of() {
        static_assert(!std::is_member_function_pointer_v<decltype(Function)>, "a member function needs an owner");
        static_assert(std::is_invocable_v<decltype(Function), const Args&...>,
                      "the function does not take this channel's payload");
        EventHandler handler;
        handler.thunk_ = [](void*, const Args&... payload) { std::invoke(Function, payload...); };
        handler.key_ = &kMemberKey<Function>;
        return handler;
    }

    // A closure owned by `owner`; it is removed when the owner is destroyed. Closures of one type
    // from one owner are equal (all std::function objects share a type: prefer a lambda).
    template <typename F>
    static EventHandler Bind(const EventListener& owner, F&& closure) {
        using Closure = std::decay_t<F>;
        static_assert(std::is_invocable_v<Closure&, const Args&...>, "the closure does not take this channel's payload");
        EventHandler handler;
        auto state = std::make_shared<Closure>(std::forward<F>(closure));
        handler.owner_ = owner.ListenerIdentity();
        handler.target_ = state.get();
        handler.closure_ = std::move(state);
        handler.thunk_ = [](void* target, const Args&... payload) { std::invoke(*static_cast<Closure*>(target), payload...); };
        handler.key_ = &kClosureKey<Closure>;
        return handler;
    }

    explicit operator bool() const { return thunk_ != nullptr; }

    // False once the owner has been destroyed; free functions are always alive.
    bool Alive() const { return !owner_ || owner_->alive; }

    void operator()(const Args&... payload) const { thunk_(target_, payload...); }

    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a.owner_ == b.owner_ && a.key_ == b.key_;
    }

    const std::shared_ptr<detail::ListenerState>& Owner() const { return owner_; }

private:
    std::shared_ptr<detail::ListenerState> owner_; // none for a free function
    void* target_ = nullptr;                       // the owner, or the closure object
    Thunk thunk_ = nullptr;
    const void* key_ = nullptr;
    std::shared_ptr<void> closure_; // keeps a closure alive for as long as any copy of the handler
};

namespace detail {

template <typename Fn>
struct HandlerFor;
template <typename C, typename R>
struct HandlerFor<R (C::*)()> {
    using type = EventHandler<>;
};
template <typename C, typename R, typename A>
struct HandlerFor<R (C::*)(A)> {
    using type = EventHandler<std::remove_cvref_t<A>>;
};
template <typename C, typename R>
struct HandlerFor<R (C::*)() noexcept> : HandlerFor<R (C::*)()> {};
template <typename C, typename R, typename A>
struct HandlerFor<R (C::*)(A) noexcept> : HandlerFor<R (C::*)(A)> {};
template <typename C, typename R>
struct HandlerFor<R (C::*)() const> : HandlerFor<R (C::*)()> {};
template <typename C, typename R, typename A>
struct HandlerFor<R (C::*)(A) const> : HandlerFor<R (C::*)(A)> {};
template <typename C, typename R>
struct HandlerFor<R (C::*)() const noexcept> : HandlerFor<R (C::*)()> {};
template <typename C, typename R, typename A>
struct HandlerFor<R (C::*)(A) const noexcept> : HandlerFor<R (C::*)(A)> {};
template <typename R>
struct HandlerFor<R (*)()> {
    using type = EventHandler<>;
};
template <typename R, typename A>
struct HandlerFor<R (*)(A)> {
    using type = EventHandler<std::remove_cvref_t<A>>;
};
template <typename R>
struct HandlerFor<R (*)() noexcept> : HandlerFor<R (*)()> {};
template <typename R, typename A>
struct HandlerFor<R (*)(A) noexcept> : HandlerFor<R (*)(A)> {};

} // namespace detail

// The handler type follows the member's parameter: MakeHandler<&MainUI::OnFlyGold>(this) is an
// EventHandler<double> when OnFlyGold takes a double.
template <auto Member, typename Owner>
auto MakeHandler(Owner* owner) {
    return detail::HandlerFor<decltype(Member)>::type::template Of<Member>(owner);
}

template <auto Function>
auto MakeHandler() {
    return detail::HandlerFor<decltype(Function)>::type::template Of<Function>();
}

} // namespace nomlet
