// The worker pool starts its threads as work needs them (none before the first job, a further one
// only while every started thread is busy, never more than its count), runs jobs side by side up
// to that count, and finishes every job, queued ones and ones that jobs submit, before its
// destructor returns.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/WorkerPool.h"

namespace nomlet {
namespace {

// A gate that jobs wait at until the test opens it. The wait is bounded so that a fault shows as a
// failed expectation instead of a test that hangs.
class Gate {
public:
    bool Wait() {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Counts jobs that have started, and lets a test wait until a number of them have.
class Arrivals {
public:
    void Arrive() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        arrived_.notify_all();
    }
    bool WaitFor(int count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    int count_ = 0;
};

TEST(WorkerPoolTest, NoThreadStartsBeforeTheFirstJobAndASleepingOneIsReused) {
    for (WorkerPriority priority : {WorkerPriority::Normal, WorkerPriority::Background}) {
        WorkerPool pool(6, priority);
        EXPECT_EQ(pool.StartedThreads(), 0u);
        EXPECT_EQ(pool.ThreadCount(), 6u);
        pool.WaitIdle(); // nothing submitted: returns at once
        int ran = 0;
        for (int i = 0; i < 20; ++i) {
            pool.Submit([&ran] { ++ran; });
            pool.WaitIdle();
        }
        EXPECT_EQ(ran, 20);
        // Each job found the one thread asleep, so it was woken rather than joined by another.
        EXPECT_EQ(pool.StartedThreads(), 1u);
    }
}

// A lingering thread takes each next job by itself (no second thread starts), a caller about to
// wait hurries it, and the pool stops at once rather than at the end of the linger time (a fault
// here shows as a test that times out).
TEST(WorkerPoolTest, ALingeringThreadTakesTheNextJobsAndStopsAtOnce) {
    int ran = 0;
    {
        WorkerPool pool(4, WorkerPriority::Background, std::chrono::minutes(10));
        for (int i = 0; i < 20; ++i) {
            pool.Submit([&ran] { ++ran; });
            pool.WaitIdle();
        }
        EXPECT_EQ(pool.StartedThreads(), 1u);
        Gate gate;
        Arrivals arrivals;
        for (int i = 0; i < 3; ++i) {
            pool.Submit([&] {
                arrivals.Arrive();
                gate.Wait();
            });
        }
        // Jobs beyond the lingering thread bring further threads, as without lingering.
        EXPECT_TRUE(arrivals.WaitFor(3));
        EXPECT_EQ(pool.StartedThreads(), 3u);
        gate.Open();
        pool.WaitIdle();
    }
    EXPECT_EQ(ran, 20);
}

TEST(WorkerPoolTest, BusyThreadsBringFurtherOnesUpToTheCount) {
    constexpr int kThreads = 4;
    WorkerPool pool(kThreads);
    Gate gate;
    Arrivals arrivals;
    std::atomic<int> passed{0};
    // Every job waits until all kThreads have started: they can only get there side by side.
    for (int i = 0; i < kThreads + 3; ++i) {
        pool.Submit([&] {
            arrivals.Arrive();
            if (gate.Wait()) ++passed;
        });
    }
    EXPECT_TRUE(arrivals.WaitFor(kThreads));
    EXPECT_EQ(pool.StartedThreads(), static_cast<size_t>(kThreads)); // the extra jobs queue
    gate.Open();
    pool.WaitIdle();
    EXPECT_EQ(passed.load(), kThreads + 3);
    EXPECT_EQ(pool.StartedThreads(), static_cast<size_t>(kThreads));
}

TEST(WorkerPoolTest, DestructionRunsEveryQueuedJobAndTheJobsTheySubmit) {
    struct Case {
        size_t threads;
        int jobs;
        bool holdFirst; // the first job holds its thread until the pool is being destroyed
    };
    for (const Case& c : {Case{1, 50, true}, Case{3, 200, true}, Case{8, 200, false}}) {
        std::atomic<int> ran{0};
        std::atomic<int> followUps{0};
        Gate gate;
        Arrivals arrivals;
        {
            WorkerPool pool(c.threads);
            if (c.holdFirst) {
                pool.Submit([&] {
                    arrivals.Arrive();
                    gate.Wait();
                });
                ASSERT_TRUE(arrivals.WaitFor(1));
            }
            for (int i = 0; i < c.jobs; ++i) {
                pool.Submit([&pool, &ran, &followUps] {
                    ++ran;
                    // A job's own follow-up, submitted while the pool may already be stopping.
                    pool.Submit([&followUps] { ++followUps; });
                });
            }
            gate.Open();
        }
        EXPECT_EQ(ran.load(), c.jobs) << c.threads;
        EXPECT_EQ(followUps.load(), c.jobs) << c.threads;
    }
}

TEST(WorkerPoolTest, AJobThatThrowsIsReportedAndThePoolGoesOn) {
    ScopedLogCapture log;
    WorkerPool pool(1);
    pool.Submit([] { throw std::runtime_error("bad job"); });
    int ran = 0;
    pool.Submit([&ran] { ++ran; });
    pool.WaitIdle();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Contains("worker job failed: bad job")) << log.Text();
}

} // namespace
} // namespace nomlet
