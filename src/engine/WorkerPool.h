#pragma once
// A small pool of worker threads for work that must stay off the main thread (file encryption and
// output, decoding). Threads start only as work needs them: none before the first job, another
// only when a job finds every started thread busy, up to the pool's count (a process that never
// hands off work makes no threads). Jobs are taken in submission order; the destructor finishes
// every job already submitted before it joins.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace nomlet {

enum class WorkerPriority {
    Normal,
    // Below the game's own threads: a woken worker does not take the core from the thread that
    // woke it, and while the core is busy it gets only a small share (batch policy, lowest nice
    // value). For work the game hands off and never waits for within a frame (the save writes).
    Background,
};

class WorkerPool {
public:
    explicit WorkerPool(size_t threadCount = 2, WorkerPriority priority = WorkerPriority::Normal);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Safe from any thread, a job of this pool included. A sleeping thread is woken only when no
    // started thread will come to the job by itself.
    void Submit(std::function<void()> job);
    // Blocks until every submitted job has finished (tests and shutdown).
    void WaitIdle();
    // The most threads the pool runs at once.
    size_t ThreadCount() const { return maxThreads_; }
    // The threads started so far.
    size_t StartedThreads() const;

private:
    void Run();

    const size_t maxThreads_;
    const WorkerPriority priority_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    size_t running_ = 0; // jobs being run
    size_t waiting_ = 0; // threads asleep for want of a job
    bool stopping_ = false;
    std::vector<std::thread> threads_; // capacity reserved for every thread: never reallocated
};

} // namespace nomlet
