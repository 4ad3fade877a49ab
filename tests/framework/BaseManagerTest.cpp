/*
 * Checks the life cycle of a singleton base class: created on first use, set up separately, and
 * destroyed either directly or by a process-wide reset.
 */
#include <gtest/gtest.h>

#include "engine/ProcessState.h"
#include "framework/BaseManager.h"

namespace nomlet {
namespace {

// These counters live outside the manager so they can still be read after it is destroyed. Each
// test zeroes them first.
int gConstructed = 0;
int gHookCalls = 0;
int gDestructed = 0;

class TestManager : public BaseManager<TestManager> {
public:
    int initialized = 0;
    void Initialize() override { ++initialized; }
    ~TestManager() override { ++gDestructed; }

protected:
    void _OnDestroy() override { ++gHookCalls; }

private:
    // The constructor is private, so the base needs friendship to create the instance.
    friend class BaseManager<TestManager>;
    TestManager() { ++gConstructed; }
};

TEST(BaseManagerTest, OneLazyInstanceUntilDestroy) {
    gConstructed = gHookCalls = gDestructed = 0;
    EXPECT_FALSE(TestManager::HasInstance());
    TestManager& first = TestManager::Instance();
    EXPECT_EQ(&TestManager::Instance(), &first);
    EXPECT_EQ(gConstructed, 1);
    // Set-up is explicit, never implied by Instance().
    EXPECT_EQ(first.initialized, 0);
    first.Initialize();
    EXPECT_EQ(first.initialized, 1);

    // The reference is dangling from here on; a new call to Instance is required.
    first.Destroy();
    EXPECT_EQ(gHookCalls, 1);
    EXPECT_EQ(gDestructed, 1);
    EXPECT_FALSE(TestManager::HasInstance());

    TestManager& second = TestManager::Instance();
    EXPECT_EQ(gConstructed, 2);
    EXPECT_EQ(second.initialized, 0);
    // Leaves no instance behind, as the tests share one process.
    second.Destroy();
}

// A restart of the game in the same process resets the process state: plain singletons start again.
TEST(BaseManagerTest, ProcessResetDestroysTheInstance) {
    gConstructed = gHookCalls = gDestructed = 0;
    TestManager::Instance().Initialize();
    ProcessState::ResetAll();
    EXPECT_FALSE(TestManager::HasInstance());
    EXPECT_EQ(gHookCalls, 1);
    // The counts must stay at one.
    ProcessState::ResetAll(); // nothing left to destroy
    EXPECT_EQ(gDestructed, 1);
    EXPECT_EQ(TestManager::Instance().initialized, 0);
    TestManager::Instance().Destroy();
}

} // namespace
} // namespace nomlet
