#pragma once
// A small pool of worker threads for work that must stay off the main thread (file encryption and
// output, decoding). Jobs run in submission order per thread; the destructor finishes every job
// already submitted before it joins.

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

    void Submit(std::function<void()> job);
    // Blocks until every submitted job has finished (tests and shutdown).
    void WaitIdle();
    size_t ThreadCount() const { return threads_.size(); }

private:
    void Run(WorkerPriority priority);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace nomlet
