#include "engine/WorkerPool.h"

#include "engine/Log.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace nomlet {

namespace {

// Lowers the calling thread's priority; a thread that cannot be lowered works on at its own.
void LowerThisThread() {
    sched_param normal{};
    int failure = ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &normal);
    if (failure == 0 && ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19) != 0) failure = errno;
    if (failure != 0) Log::Warning("worker: could not lower a background thread's priority: {0}", std::strerror(failure));
}

} // namespace

WorkerPool::WorkerPool(size_t threadCount, WorkerPriority priority) {
    if (threadCount == 0) threadCount = 1;
    threads_.reserve(threadCount);
    for (size_t i = 0; i < threadCount; ++i) threads_.emplace_back([this, priority] { Run(priority); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void WorkerPool::Run(WorkerPriority priority) {
    if (priority == WorkerPriority::Background) LowerThisThread();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return; // stopping and drained
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
        }
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error("worker job failed: {0}", e.what());
        } catch (...) {
            Log::Error("worker job failed with an unknown exception");
        }
        {
            std::lock_guard lock(mutex_);
            --running_;
            if (jobs_.empty() && running_ == 0) idle_.notify_all();
        }
    }
}

} // namespace nomlet
