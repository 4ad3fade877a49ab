#include "engine/TaskScheduler.h"

#include <algorithm>
#include <cassert>

namespace nomlet {

void TaskScheduler::PostNextFrame(Entry entry, long long postedInFrame) {
    assert(OnMainThread() && "tasks are resumed on the main thread only");
    nextFrame_.push_back({postedInFrame, std::move(entry)});
}

void TaskScheduler::PostAt(double gameTime, Entry entry) {
    assert(OnMainThread() && "tasks are resumed on the main thread only");
    delayed_.push_back({gameTime, delayOrder_++, std::move(entry)});
    if (gameTime < earliestDue_) earliestDue_ = gameTime; // a NaN time is never due
}

void TaskScheduler::PostFromWorker(Entry entry) {
    std::lock_guard lock(workerMutex_);
    fromWorkers_.push_back(std::move(entry));
    workerPosted_.store(true, std::memory_order_release);
}

size_t TaskScheduler::Pending() const {
    std::lock_guard lock(workerMutex_);
    return nextFrame_.size() + delayed_.size() + fromWorkers_.size() + workersDone_.size();
}

void TaskScheduler::BeginFrame() {
    assert(OnMainThread() && "the scheduler runs on the main thread");
    // A job finished before this point set the flag before it was seen here (the release in
    // PostFromWorker); one finishing later waits for the next frame, as it would behind the lock.
    if (!workerPosted_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(workerMutex_);
    for (auto& entry : fromWorkers_) workersDone_.push_back(std::move(entry));
    fromWorkers_.clear();
    workerPosted_.store(false, std::memory_order_relaxed);
}

void TaskScheduler::Resume(const Entry& entry) {
    if (entry.context && entry.context->cancelled) return;
    entry.handle.resume();
}

void TaskScheduler::RunDue(long long frame, double gameTime) {
    assert(OnMainThread() && "the scheduler runs on the main thread");
    const bool delaysDue = earliestDue_ <= gameTime;
    if (nextFrame_.empty() && !delaysDue && workersDone_.empty()) return; // most frames
    // Take this frame's work first: whatever the resumed tasks post waits for a later frame. The
    // list is a reused buffer, taken out of the scheduler while it runs so that nothing a task
    // does can touch it.
    std::vector<Entry> due = std::move(dueBuffer_);
    due.clear();
    auto keep = nextFrame_.begin();
    for (auto& waiting : nextFrame_) {
        if (waiting.postedInFrame < frame) due.push_back(std::move(waiting.entry));
        else *keep++ = std::move(waiting);
    }
    nextFrame_.erase(keep, nextFrame_.end());

    if (delaysDue) {
        auto split = std::stable_partition(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return d.due > gameTime; });
        std::sort(split, delayed_.end(), [](const Delayed& a, const Delayed& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (auto it = split; it != delayed_.end(); ++it) due.push_back(std::move(it->entry));
        delayed_.erase(split, delayed_.end());
        earliestDue_ = std::numeric_limits<double>::infinity();
        for (const Delayed& d : delayed_) {
            if (d.due < earliestDue_) earliestDue_ = d.due;
        }
    }

    for (auto& entry : workersDone_) due.push_back(std::move(entry));
    workersDone_.clear();
    for (const auto& entry : due) Resume(entry);
    due.clear();
    dueBuffer_ = std::move(due);
}

} // namespace nomlet
