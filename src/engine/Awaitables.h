#pragma once
// What a task can wait for: the next frame, a delay in game seconds, a job on a worker thread
// (resumed on the main thread with its result), and WhenAll of several tasks. All of them resume
// through the running engine's scheduler.

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Task.h"

namespace nomlet {

// Resumes in the next frame's due-tasks phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) const {
        Engine& engine = Engine::Current();
        engine.Scheduler().PostNextFrame({handle, handle.promise().Context()}, engine.Frame().FrameCount());
    }
    void await_resume() const noexcept {}
};

// Resumes in the first frame whose game time is at least `seconds` later than now.
struct Delay {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) const {
        Engine& engine = Engine::Current();
        engine.Scheduler().PostAt(engine.Frame().Time() + seconds, {handle, handle.promise().Context()});
    }
    void await_resume() const noexcept {}
};

namespace detail {
template <typename R>
struct WorkerState {
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
    std::exception_ptr failure;
};

template <typename Job>
struct WorkerAwaiter {
    using R = std::invoke_result_t<Job&>;
    Job job;
    std::shared_ptr<WorkerState<R>> state = std::make_shared<WorkerState<R>>();

    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) {
        Engine& engine = Engine::Current();
        TaskScheduler* scheduler = &engine.Scheduler();
        TaskScheduler::Entry entry{handle, handle.promise().Context()};
        // The job owns what it touches: the shared state and the work itself; the frame may be gone
        // (cancelled) by the time it finishes.
        engine.Workers().Submit([state = state, work = std::move(job), scheduler, entry]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    work();
                    state->value = true;
                } else {
                    state->value.emplace(work());
                }
            } catch (...) {
                state->failure = std::current_exception();
            }
            scheduler->PostFromWorker(entry);
        });
    }
    R await_resume() {
        if (state->failure) std::rethrow_exception(state->failure);
        if constexpr (!std::is_void_v<R>) return std::move(*state->value);
    }
};
} // namespace detail

// Runs `job` on a worker thread and resumes on the main thread with its result (or its exception).
// With GCC 12, build a job that owns memory as a named local before awaiting it: a temporary one in
// the co_await expression is destroyed twice.
template <typename Job>
detail::WorkerAwaiter<Job> RunOnWorker(Job job) {
    return detail::WorkerAwaiter<Job>{std::move(job)};
}

namespace detail {
template <typename T>
Task<void> WhenAllPart(Task<T>& child, std::optional<T>& slot, std::exception_ptr& failure) {
    try {
        slot.emplace(co_await std::move(child));
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}
inline Task<void> WhenAllPartVoid(Task<void>& child, std::exception_ptr& failure) {
    try {
        co_await std::move(child);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

// Starts every part with the waiter's context and resumes the waiter when the last one ends.
struct WhenAllAwaiter {
    std::vector<Task<void>>& parts;
    TaskLatch latch;
    bool await_ready() const noexcept { return parts.empty(); }
    template <typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> waiter) {
        latch.remaining = parts.size() + 1;
        latch.waiter = waiter;
        for (auto& part : parts) {
            auto handle = part.RawHandle();
            handle.promise().SetContext(waiter.promise().Context());
            handle.promise().SetLatch(&latch);
            handle.resume();
        }
        // The extra count keeps a part that finishes at once from resuming the waiter too early.
        if (--latch.remaining == 0) return waiter;
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};
} // namespace detail

// Runs all tasks concurrently; resumes when every one has finished. The first failure is rethrown
// after all have ended.
template <typename T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<std::optional<T>> slots(tasks.size());
    std::exception_ptr failure;
    std::vector<Task<void>> parts;
    parts.reserve(tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i) parts.push_back(detail::WhenAllPart(tasks[i], slots[i], failure));
    co_await detail::WhenAllAwaiter{parts, {}};
    if (failure) std::rethrow_exception(failure);
    std::vector<T> results;
    results.reserve(slots.size());
    for (auto& slot : slots) results.push_back(std::move(*slot));
    co_return results;
}

inline Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr failure;
    std::vector<Task<void>> parts;
    parts.reserve(tasks.size());
    for (auto& task : tasks) parts.push_back(detail::WhenAllPartVoid(task, failure));
    co_await detail::WhenAllAwaiter{parts, {}};
    if (failure) std::rethrow_exception(failure);
}

} // namespace nomlet
