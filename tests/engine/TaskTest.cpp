#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace nomlet {
namespace {

constexpr double kFrame = 1.0 / 30.0;

Task<int> Answer() { co_return 42; }

Task<int> Chain(int depth) {
    if (depth == 0) co_return 0;
    int below = co_await Chain(depth - 1);
    co_return below + 1;
}

TEST(TaskTest, NextFrameResumesInTheFollowingFrameOnly) {
    Engine engine;
    std::vector<long long> resumedIn;
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        co_await NextFrame{};
        resumedIn.push_back(engine.Frame().FrameCount());
        co_await NextFrame{};
        resumedIn.push_back(engine.Frame().FrameCount());
    }));
    for (int i = 0; i < 4; ++i) engine.Step(kFrame);
    EXPECT_EQ(resumedIn, (std::vector<long long>{1, 2}));
}

TEST(TaskTest, DelayWaitsForGameTime) {
    Engine engine;
    double resumedAt = -1;
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        co_await Delay{0.5};
        resumedAt = engine.Frame().Time();
    }));
    for (int i = 0; i < 30; ++i) engine.Step(0.1);
    EXPECT_GE(resumedAt, 0.5 - 1e-9);
    EXPECT_LT(resumedAt, 0.65);
}

// Each delay resumes in the first frame whose game time has reached its due time, in due order
// (equal times in posting order), whatever order they were posted in: among them a shorter one
// posted after longer ones by a task that another delay has just resumed.
TEST(TaskTest, DelaysResumeInTheFrameTheirTimeComesInDueOrder) {
    Engine engine;
    std::vector<std::pair<char, long long>> resumed; // which, in which frame
    std::function<void(char, double)> wait = [&](char which, double seconds) {
        engine.Tasks().Spawn(LambdaTask([&, which, seconds]() -> Task<void> {
            co_await Delay{seconds};
            resumed.emplace_back(which, engine.Frame().FrameCount());
            if (which == 'C') wait('E', 0.05); // due at 0.25, before D
        }));
    };
    wait('A', 0.55);
    wait('B', 0.55);
    wait('C', 0.15);
    wait('D', 0.35);
    for (int i = 0; i < 8; ++i) engine.Step(0.1);
    EXPECT_EQ(resumed, (std::vector<std::pair<char, long long>>{{'C', 2}, {'E', 3}, {'D', 4}, {'A', 6}, {'B', 6}}));
}

TEST(TaskTest, NestedTasksReturnValuesAndLongRunsOfFinishedTasksDoNotOverflow) {
    Engine engine;
    int value = 0, deep = 0;
    long long sum = 0;
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        value = co_await Answer();
        deep = co_await Chain(500);
        // Each finished task hands control straight back; the stack does not grow with the count.
        for (int i = 0; i < 200000; ++i) sum += co_await Answer();
    }));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(deep, 500);
    EXPECT_EQ(sum, 42LL * 200000);
    EXPECT_EQ(engine.Tasks().Running(), 0u);
}

TEST(TaskTest, WorkerJobRunsOffTheMainThreadAndResumesOnIt) {
    Engine engine;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id jobThread, resumedThread;
    int result = 0;
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        result = co_await RunOnWorker([&] {
            jobThread = std::this_thread::get_id();
            return 7;
        });
        resumedThread = std::this_thread::get_id();
    }));
    for (int i = 0; i < 1000 && result == 0; ++i) {
        engine.Workers().WaitIdle();
        engine.Step(kFrame);
    }
    EXPECT_EQ(result, 7);
    EXPECT_NE(jobThread, mainThread);
    EXPECT_EQ(resumedThread, mainThread);
}

// A job started while a frame runs resumes in the next frame even when it finished before that
// frame's tasks ran, so the frame a job resumes in does not depend on the worker's speed.
TEST(TaskTest, WorkerJobStartedDuringAFrameResumesInTheNextOne) {
    struct Starter : Component {
        std::function<void()> onUpdate;
        void Update() override {
            if (onUpdate) std::exchange(onUpdate, {})();
        }
    };
    Engine engine;
    bool resumed = false;
    Starter* starter = GameObject::Create("Starter")->AddComponent<Starter>();
    starter->onUpdate = [&] {
        engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
            co_await RunOnWorker([] { return 1; });
            resumed = true;
        }));
        engine.Workers().WaitIdle(); // the job is done before this frame's tasks run
    };
    engine.Step(kFrame);
    EXPECT_FALSE(resumed);
    engine.Workers().WaitIdle();
    engine.Step(kFrame);
    EXPECT_TRUE(resumed);
}

TEST(TaskTest, WorkerFailureRethrowsInTheTask) {
    Engine engine;
    std::string caught;
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        try {
            co_await RunOnWorker([]() -> int { throw std::runtime_error("disk full"); });
        } catch (const std::exception& e) {
            caught = e.what();
        }
    }));
    engine.Workers().WaitIdle();
    engine.Step(kFrame);
    EXPECT_EQ(caught, "disk full");
}

TEST(TaskTest, WhenAllRunsTasksConcurrentlyAndKeepsOrder) {
    Engine engine;
    std::vector<int> results;
    auto delayed = [](double seconds, int value) -> Task<int> {
        co_await Delay{seconds};
        co_return value;
    };
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        std::vector<Task<int>> tasks;
        tasks.push_back(delayed(0.3, 1));
        tasks.push_back(delayed(0.1, 2));
        tasks.push_back(Answer());
        results = co_await WhenAll(std::move(tasks));
    }));
    // Concurrent: all done after the longest delay, not the sum.
    for (int i = 0; i < 4; ++i) engine.Step(0.1);
    EXPECT_EQ(results, (std::vector<int>{1, 2, 42}));
}

TEST(TaskTest, FailureOfFireAndForgetTaskIsLogged) {
    Engine engine;
    ScopedLogCapture log;
    engine.Tasks().Spawn(LambdaTask([]() -> Task<void> {
        co_await NextFrame{};
        throw std::runtime_error("table row missing");
    }));
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_TRUE(log.Contains("table row missing")) << log.Text();
    EXPECT_EQ(engine.Tasks().Running(), 0u);
}

struct Counter : Component {
    int* resumes = nullptr;
    void Start() override {
        StartTask([](int* resumes) -> Task<void> {
            for (;;) {
                co_await Delay{0.1};
                ++*resumes;
            }
        }(resumes));
    }
};

TEST(TaskTest, DestroyingTheOwnerCancelsItsTasks) {
    Engine engine;
    int resumes = 0;
    GameObject* object = GameObject::Create("Owner");
    object->AddComponent<Counter>()->resumes = &resumes;
    for (int i = 0; i < 5; ++i) engine.Step(0.11);
    EXPECT_GT(resumes, 0);
    GameObject::Destroy(object);
    engine.Step(0.11); // the object lives to the end of this frame
    const int before = resumes;
    for (int i = 0; i < 5; ++i) engine.Step(0.11);
    EXPECT_EQ(resumes, before);
}

TEST(TaskTest, CancelledWorkerWaitIsNeverResumed) {
    Engine engine;
    std::atomic<bool> release{false};
    bool resumed = false;
    {
        TaskScope scope("short-lived");
        scope.Spawn(LambdaTask([&]() -> Task<void> {
            co_await RunOnWorker([&] {
                while (!release) std::this_thread::yield();
            });
            resumed = true;
        }));
    } // the scope dies while its job still runs
    release = true;
    engine.Workers().WaitIdle();
    engine.Step(kFrame);
    EXPECT_FALSE(resumed);
}

TEST(TaskTest, CancellingWhenAllFreesEveryBranch) {
    Engine engine;
    int finished = 0;
    {
        TaskScope scope("waiting");
        scope.Spawn(LambdaTask([&]() -> Task<void> {
            std::vector<Task<void>> tasks;
            for (int i = 0; i < 3; ++i) {
                tasks.push_back([](int* done) -> Task<void> {
                    co_await Delay{10};
                    ++*done;
                }(&finished));
            }
            co_await WhenAll(std::move(tasks));
        }));
        engine.Step(kFrame);
    }
    for (int i = 0; i < 5; ++i) engine.Step(5);
    EXPECT_EQ(finished, 0);
}

} // namespace
} // namespace nomlet
