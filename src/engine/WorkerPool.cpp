#include "engine/WorkerPool.h"

#include "engine/Log.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>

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

WorkerPool::WorkerPool(size_t threadCount, WorkerPriority priority, std::chrono::milliseconds linger)
    : maxThreads_(threadCount == 0 ? 1 : threadCount), priority_(priority), linger_(linger) {
    threads_.reserve(maxThreads_);
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    napping_.notify_all();
    // A job may still submit another (and so start a thread) while the pool stops: the list is
    // read under the lock, and it never reallocates, so a thread taken from it stays put.
    for (size_t i = 0;; ++i) {
        std::thread* thread = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (i >= threads_.size()) break;
            thread = &threads_[i];
        }
        thread->join();
    }
}

void WorkerPool::Submit(std::function<void()> job) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        unfinished_.fetch_add(1, std::memory_order_relaxed);
        // The lingering thread comes to a job by itself. Every queued job beyond it and the
        // sleeping threads would wait for a busy one: start another thread while the count
        // allows; otherwise a sleeper is woken, or a busy thread takes it.
        wake = jobs_.size() > lingering_ && waiting_ > 0;
        if (jobs_.size() > lingering_ + waiting_ && threads_.size() < maxThreads_) {
            try {
                threads_.emplace_back([this] { Run(); });
                wake = false;
            } catch (const std::system_error& e) {
                // The threads already started take the job in their turn.
                Log::Error("worker: could not start a thread ({0}); {1} running", e.what(), threads_.size());
            }
        }
    }
    if (wake) wake_.notify_one();
}

void WorkerPool::Hurry() {
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        queued = !jobs_.empty() && lingering_ > 0;
    }
    if (queued) napping_.notify_all();
}

void WorkerPool::WaitIdle() {
    if (unfinished_.load(std::memory_order_acquire) == 0) return;
    Hurry();
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

size_t WorkerPool::StartedThreads() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void WorkerPool::Run() {
    if (priority_ == WorkerPriority::Background) LowerThisThread();
    std::unique_lock lock(mutex_);
    for (;;) {
        WaitForJob(lock);
        if (jobs_.empty()) return; // stopping and drained
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error("worker job failed: {0}", e.what());
        } catch (...) {
            Log::Error("worker job failed with an unknown exception");
        }
        job = nullptr; // what the job holds is released before the pool counts it finished
        lock.lock();
        --running_;
        unfinished_.fetch_sub(1, std::memory_order_release);
        if (jobs_.empty() && running_ == 0) idle_.notify_all();
    }
}

void WorkerPool::WaitForJob(std::unique_lock<std::mutex>& lock) {
    if (stopping_ || !jobs_.empty()) return;
    // One thread lingers, the first to run out of work: the others are needed only for a batch,
    // and the lingering one wakes them.
    if (linger_.count() > 0 && lingering_ == 0) {
        ++lingering_;
        const auto until = std::chrono::steady_clock::now() + linger_;
        std::chrono::microseconds nap = kFirstNap;
        while (!stopping_ && jobs_.empty()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= until) break;
            napping_.wait_until(lock, std::min(until, now + nap));
            nap = std::min(nap * 2, kLongestNap);
        }
        --lingering_;
    }
    while (!stopping_ && jobs_.empty()) {
        ++waiting_;
        wake_.wait(lock);
        --waiting_;
    }
}

} // namespace nomlet
