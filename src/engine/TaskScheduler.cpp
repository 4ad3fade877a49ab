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
}

void TaskScheduler::PostFromWorker(Entry entry) {
    std::lock_guard lock(workerMutex_);
    fromWorkers_.push_back(std::move(entry));
}

size_t TaskScheduler::Pending() const {
    std::lock_guard lock(workerMutex_);
    return nextFrame_.size() + delayed_.size() + fromWorkers_.size() + workersDone_.size();
}

void TaskScheduler::BeginFrame() {
    assert(OnMainThread() && "the scheduler runs on the main thread");
    std::lock_guard lock(workerMutex_);
    for (auto& entry : fromWorkers_) workersDone_.push_back(std::move(entry));
    fromWorkers_.clear();
}

void TaskScheduler::Resume(const Entry& entry) {
    if (entry.context && entry.context->cancelled) return;
    entry.handle.resume();
}

void TaskScheduler::RunDue(long long frame, double gameTime) {
    assert(OnMainThread() && "the scheduler runs on the main thread");
    // Take this frame's work first: whatever the resumed tasks post waits for a later frame.
    std::vector<Entry> due;
    std::vector<NextFrame> later;
    for (auto& waiting : nextFrame_) {
        if (waiting.postedInFrame < frame) due.push_back(std::move(waiting.entry));
        else later.push_back(std::move(waiting));
    }
    nextFrame_ = std::move(later);

    std::vector<Delayed> ready;
    auto split = std::stable_partition(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return d.due > gameTime; });
    ready.assign(std::make_move_iterator(split), std::make_move_iterator(delayed_.end()));
    delayed_.erase(split, delayed_.end());
    std::sort(ready.begin(), ready.end(), [](const Delayed& a, const Delayed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& d : ready) due.push_back(std::move(d.entry));

    for (auto& entry : workersDone_) due.push_back(std::move(entry));
    workersDone_.clear();
    for (const auto& entry : due) Resume(entry);
}

} // namespace nomlet
