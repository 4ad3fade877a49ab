#pragma once
// Resumes suspended tasks on the main thread, in the engine's "due tasks" phase of each frame:
// tasks waiting for the next frame, delays that ran out (game time), and worker jobs that
// finished. Entries carry their chain's context; a cancelled chain is dropped, never resumed.

#include <coroutine>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Task.h"

namespace nomlet {

class TaskScheduler {
public:
    struct Entry {
        std::coroutine_handle<> handle;
        std::shared_ptr<TaskContext> context;
    };

    TaskScheduler() : mainThread_(std::this_thread::get_id()) {}

    // Main thread only.
    void PostNextFrame(Entry entry, long long postedInFrame);
    void PostAt(double gameTime, Entry entry);
    // Any thread: a worker job finished.
    void PostFromWorker(Entry entry);

    // Resumes everything due at this frame; called once per frame by the engine.
    void RunDue(long long frame, double gameTime);
    size_t Pending() const;
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

private:
    struct Delayed {
        double due;
        uint64_t order; // keeps equal due times in posting order
        Entry entry;
    };
    struct NextFrame {
        long long postedInFrame;
        Entry entry;
    };
    static void Resume(const Entry& entry);

    std::thread::id mainThread_;
    std::vector<NextFrame> nextFrame_;
    std::vector<Delayed> delayed_;
    uint64_t delayOrder_ = 0;
    mutable std::mutex workerMutex_;
    std::vector<Entry> fromWorkers_;
};

} // namespace nomlet
