#include "engine/TaskScope.h"

#include "engine/Log.h"

namespace nomlet {

std::coroutine_handle<> TaskPromiseBase::OnFinished(std::coroutine_handle<> self) noexcept {
    (void)self;
    if (continuation_) {
        // Still inside the awaiter's await_suspend: returning there lets it carry on inline.
        if (!awaiterSuspended_) return std::noop_coroutine();
        return continuation_;
    }
    if (latch_) {
        if (--latch_->remaining == 0) return latch_->waiter;
        return std::noop_coroutine();
    }
    if (scope_) {
        // The scope frees this frame; it is suspended at its final point, so that is allowed.
        scope_->OnChainFinished(scopeId_, exception_);
    }
    return std::noop_coroutine();
}

void TaskScope::Spawn(Task<void> task) {
    if (!task.Valid()) return;
    const uint64_t id = ++nextId_;
    auto context = std::make_shared<TaskContext>();
    auto handle = task.RawHandle();
    handle.promise().SetContext(context);
    handle.promise().SetScope(this, id);
    running_.emplace(id, Chain{std::move(task), std::move(context)});
    handle.resume();
}

void TaskScope::OnChainFinished(uint64_t id, std::exception_ptr failure) noexcept {
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            Log::Error("task in {0} failed: {1}", name_, e.what());
        } catch (...) {
            Log::Error("task in {0} failed with an unknown exception", name_);
        }
    }
    running_.erase(id);
}

void TaskScope::CancelAll() {
    // Mark first, then free: destroying a frame may destroy awaiters whose destructors look at the
    // context.
    auto chains = std::move(running_);
    running_.clear();
    for (auto& [id, chain] : chains) chain.context->cancelled = true;
    chains.clear();
}

} // namespace nomlet
