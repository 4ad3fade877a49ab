#pragma once
// Resumes suspended tasks on the main thread, in the engine's "due tasks" phase of each frame:
// tasks waiting for the next frame, delays that ran out (game time), and worker jobs that
// finished. Entries carry their chain's context; a cancelled chain is dropped, never resumed.

#include <atomic>
#include <coroutine>
#include <limits>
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

    // Called by the engine as a frame begins: the worker jobs finished by now are the ones this
    // frame resumes. A job that finishes while the frame runs waits for the next one, so which
    // frame resumes a job does not depend on how fast the worker was (a caller that waits for
    // the workers before each frame gets the same frames on every machine).
    void BeginFrame();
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
    // The earliest due time in delayed_ (infinity when none): most frames nothing is due, and
    // this one comparison tells so without reading the list.
    double earliestDue_ = std::numeric_limits<double>::infinity();
    uint64_t delayOrder_ = 0;
    mutable std::mutex workerMutex_;
    std::vector<Entry> fromWorkers_;
    // Set with fromWorkers_ under the lock: a frame with no finished job takes no lock.
    std::atomic<bool> workerPosted_{false};
    std::vector<Entry> workersDone_; // taken at BeginFrame; main thread only
    std::vector<Entry> dueBuffer_;   // RunDue's list, kept for its capacity
};

} // namespace nomlet
