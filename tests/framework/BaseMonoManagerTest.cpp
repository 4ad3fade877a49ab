/*
 * Checks the life of a manager reached through a static Instance(): made on first access, carried
 * by a persistent scene object, ticked by the engine's frame loop and made anew after it is
 * destroyed. The fixture owns the Engine, and tests move time on with engine.Step(). Counters in
 * the test manager show which hooks ran, and root objects are counted by name to catch a missing
 * or doubled carrier.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "framework/BaseMonoManager.h"

namespace nomlet {
namespace {

class TickingManager : public BaseMonoManager<TickingManager> {
public:
    int initialized = 0;
    int updates = 0;
    int hookCalls = 0;
    // Lets a test ask whether an instance is live without calling Instance(), which would create
    // one.
    static bool Exists() { return !_isDestroyed(); }

protected:
    void OnInitialize() override { ++initialized; }
    void _OnDestroy() override { ++hookCalls; }
    void Update() override { ++updates; }
};

class BaseMonoManagerTest : public ::testing::Test {
protected:
    BaseMonoManagerTest() : engine(Options()) {}
    static EngineOptions Options() {
        EngineOptions options;
        options.workerThreads = 1;
        return options;
    }
    size_t ObjectsNamed(std::string_view name) {
        size_t n = 0;
        for (size_t i = 0; i < engine.GetScene().RootCount(); ++i) n += engine.GetScene().Root(i)->name() == name;
        return n;
    }
    Engine engine;
};

TEST_F(BaseMonoManagerTest, InstanceLivesOnOnePersistentSceneObject) {
    EXPECT_FALSE(TickingManager::Exists());
    TickingManager& manager = TickingManager::Instance();
    EXPECT_EQ(&TickingManager::Instance(), &manager);
    EXPECT_TRUE(TickingManager::Exists());
    EXPECT_EQ(ObjectsNamed("[TickingManager]"), 1u);
    EXPECT_TRUE(manager.gameObject().Persistent());
    // Creation alone does not run OnInitialize; the explicit Initialize() call takes the count
    // from 0 to 1.
    EXPECT_EQ(manager.initialized, 0);
    manager.Initialize();
    EXPECT_EQ(manager.initialized, 1);

    // Ticked by the frame loop; survives a change of scene.
    engine.Step(0.1);
    engine.GetScene().Unload();
    engine.Step(0.1);
    EXPECT_EQ(&TickingManager::Instance(), &manager);
    EXPECT_EQ(manager.updates, 2);
}

TEST_F(BaseMonoManagerTest, DestroyRunsTheHookAndTheNextAccessMakesAFreshOne) {
    TickingManager& first = TickingManager::Instance();
    first.Destroy();
    // The hook runs inside Destroy(), while the memory lasts until the next Step, so `first` may
    // be read here but not after it.
    EXPECT_EQ(first.hookCalls, 1);
    EXPECT_FALSE(TickingManager::Exists());
    engine.Step(0.1); // the old object is freed at the end of the frame
    EXPECT_EQ(ObjectsNamed("[TickingManager]"), 0u);

    TickingManager& second = TickingManager::Instance();
    EXPECT_EQ(second.hookCalls, 0);
    EXPECT_EQ(ObjectsNamed("[TickingManager]"), 1u);
}

TEST_F(BaseMonoManagerTest, ObjectDestroyedBehindItsBackIsReplaced) {
    TickingManager& first = TickingManager::Instance();
    GameObject::Destroy(&first.gameObject());
    EXPECT_FALSE(TickingManager::Exists());
    engine.Step(0.1);
    TickingManager& second = TickingManager::Instance();
    // Starting from 0 makes the check exact: one Step must give one update.
    second.updates = 0;
    engine.Step(0.1);
    EXPECT_EQ(second.updates, 1);
    EXPECT_EQ(ObjectsNamed("[TickingManager]"), 1u);
}

} // namespace
} // namespace nomlet
