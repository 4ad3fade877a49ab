#pragma once
// Main-thread coroutines. A Task<T> is lazy (it starts when awaited or spawned) and move-only; a
// task that finishes without suspending lets its awaiter continue inline, so long runs of finished
// tasks cannot overflow the stack. Every suspension resumes through the engine's TaskScheduler on the
// main thread.
//
// Cancellation: all frames of one spawned chain share a TaskContext. A TaskScope owns the chains
// it spawned; destroying the scope marks their context cancelled and destroys the suspended
// frames. The scheduler checks the context before it resumes anything, so a cancelled task never
// resumes into freed memory.

#include <cassert>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace nomlet {

class TaskScope;

struct TaskContext {
    bool cancelled = false;
};

namespace detail {
// Counts down the children of a WhenAll; the last one to finish resumes the waiter.
struct TaskLatch {
    size_t remaining = 0;
    std::coroutine_handle<> waiter;
};
} // namespace detail

class TaskPromiseBase {
public:
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
            return handle.promise().OnFinished(handle);
        }
        void await_resume() noexcept {}
    };

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception_ = std::current_exception(); }

    const std::shared_ptr<TaskContext>& Context() const { return context_; }
    void SetContext(std::shared_ptr<TaskContext> context) { context_ = std::move(context); }
    void SetContinuation(std::coroutine_handle<> continuation) { continuation_ = continuation; }
    void MarkAwaiterSuspended() { awaiterSuspended_ = true; }
    void SetLatch(detail::TaskLatch* latch) { latch_ = latch; }
    void SetScope(TaskScope* scope, uint64_t id) {
        scope_ = scope;
        scopeId_ = id;
    }
    void RethrowIfFailed() const {
        if (exception_) std::rethrow_exception(exception_);
    }
    std::exception_ptr Exception() const { return exception_; }

private:
    std::coroutine_handle<> OnFinished(std::coroutine_handle<> self) noexcept;

    std::shared_ptr<TaskContext> context_;
    std::coroutine_handle<> continuation_;
    bool awaiterSuspended_ = false; // false while the awaiter is still inside its await_suspend
    detail::TaskLatch* latch_ = nullptr;
    TaskScope* scope_ = nullptr;
    uint64_t scopeId_ = 0;
    std::exception_ptr exception_;
};

template <typename T = void>
class [[nodiscard]] Task;

namespace detail {
template <typename T>
class TaskPromise final : public TaskPromiseBase {
public:
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& value) {
        value_.emplace(std::forward<U>(value));
    }
    T TakeResult() {
        RethrowIfFailed();
        assert(value_ && "task finished without a value");
        return std::move(*value_);
    }

private:
    std::optional<T> value_;
};

template <>
class TaskPromise<void> final : public TaskPromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void TakeResult() { RethrowIfFailed(); }
};
} // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return handle_ && handle_.done(); }
    Handle RawHandle() const { return handle_; }

    // Awaiting a task starts it with the awaiter's context. A task that finishes without suspending
    // lets the awaiter go on without suspending at all, so a long run of such tasks never deepens
    // the stack, whatever the compiler does with tail calls; one that suspends resumes its awaiter
    // when it ends.
    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.done(); }
        template <typename Promise>
        bool await_suspend(std::coroutine_handle<Promise> awaiting) {
            auto& promise = handle.promise();
            promise.SetContext(awaiting.promise().Context());
            promise.SetContinuation(awaiting);
            handle.resume();
            if (handle.done()) return false;
            promise.MarkAwaiterSuspended();
            return true;
        }
        T await_resume() {
            assert(handle && "awaiting an empty task");
            return handle.promise().TakeResult();
        }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

namespace detail {
template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
} // namespace detail

// Keeps a coroutine lambda's closure alive for as long as its task runs. A capturing lambda called
// in place (`[&]() -> Task<void> {...}()`) dies at the end of the full expression while its frame
// still refers to the captures; wrap it instead: `scope.Spawn(LambdaTask([&]() -> Task<void> {...}))`.
template <typename F>
std::invoke_result_t<F&> LambdaTask(F closure) {
    co_return co_await closure();
}

} // namespace nomlet
