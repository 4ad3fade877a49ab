#pragma once
// A small pool of worker threads for work that must stay off the main thread (file encryption and
// output, decoding). Threads start only as work needs them: none before the first job, another
// only when a job finds every started thread busy, up to the pool's count (a process that never
// hands off work makes no threads). Jobs are taken in submission order; the destructor finishes
// every job already submitted before it joins.
//
// A pool given a linger time keeps one idle thread reachable for that long after its last job: it
// naps with a timeout (short naps first, longer ones later, never a spin) and takes the next job
// at the end of a nap, so handing work to it costs the submitter no wake-up system call (in a
// virtual machine, waking an idle processor costs more than the little work handed off). Only
// when the linger time has passed without work does it sleep until woken.

#include <atomic>
#include <chrono>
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
    explicit WorkerPool(size_t threadCount = 2, WorkerPriority priority = WorkerPriority::Normal,
                        std::chrono::milliseconds linger = std::chrono::milliseconds(0));
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Safe from any thread, a job of this pool included. A sleeping thread is woken only when no
    // started thread will come to the job by itself.
    void Submit(std::function<void()> job);
    // A job the lingering thread would take only at the end of its nap is taken now: for a caller
    // that is about to wait for the jobs it submitted.
    void Hurry();
    // Blocks until every submitted job has finished (the frame's end, tests and shutdown). With
    // nothing submitted it returns without a lock.
    void WaitIdle();
    // The most threads the pool runs at once.
    size_t ThreadCount() const { return maxThreads_; }
    // The threads started so far.
    size_t StartedThreads() const;

    // The lingering thread's naps: the first, and the longest they grow to.
    static constexpr std::chrono::microseconds kFirstNap{50};
    static constexpr std::chrono::microseconds kLongestNap{4000};

private:
    void Run();
    // Returns with a job queued or the pool stopping.
    void WaitForJob(std::unique_lock<std::mutex>& lock);

    const size_t maxThreads_;
    const WorkerPriority priority_;
    const std::chrono::milliseconds linger_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;    // the threads asleep until woken
    std::condition_variable napping_; // the lingering thread
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    size_t running_ = 0;   // jobs being run
    // Jobs submitted and not yet finished: changed under the lock, read without it by WaitIdle
    // (released by the job's end, so that what the job did is seen by whoever reads it as 0).
    std::atomic<size_t> unfinished_{0};
    size_t waiting_ = 0;   // threads asleep until woken, for want of a job
    size_t lingering_ = 0; // threads napping between jobs (one at most)
    bool stopping_ = false;
    std::vector<std::thread> threads_; // capacity reserved for every thread: never reallocated
};

} // namespace nomlet
