/*
 * Exercises a manager that hands out objects by type, numbers them with uids, ticks them once per
 * engine step and keeps recycled ones for reuse. Pieces log their hooks to a shared trace as
 * "uid:hook" and count their living instances, so tests can compare both the order of calls and
 * the moment memory is freed. Step() runs one frame and returns what that frame logged. Several
 * tests change the set of objects from inside an update, where starts and recycle hooks wait until
 * the pass is over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/CoreObjectManager.h"

namespace nomlet {
namespace {

// Set to the fixture's trace in SetUp and back to null in TearDown. Log() checks for null, so a
// hook running while the engine is torn down would write nothing.
std::vector<std::string>* gTrace = nullptr;
// Follows constructors and destructors, so it also counts pieces that are pooled or destroyed but
// not yet freed.
int gAlive = 0;

// Records its hooks; `onUpdate` lets a test script what it does inside the pass.
struct Piece : CoreObject {
    Piece() { ++gAlive; }
    ~Piece() override { --gAlive; }
    void OnStart() override { Log("start"); }
    void OnUpdate() override {
        Log("update");
        if (onUpdate) onUpdate(this);
    }
    void OnRecycle() override { Log("recycle"); }
    void Log(const std::string& what) const {
        if (gTrace) gTrace->push_back(std::to_string(Uid()) + ":" + what);
    }
    // Piece's own hooks never clear this, so a piece taken back from the pool still carries its
    // last script.
    std::function<void(Piece*)> onUpdate;
};

// Overrides nothing, so it stands for a type without per-frame work and gives the tests a second
// type to pool.
struct OtherPiece : CoreObject {};

class CoreObjectManagerTest : public ::testing::Test {
protected:
    CoreObjectManagerTest() : engine(Options()) {}
    static EngineOptions Options() {
        EngineOptions options;
        options.workerThreads = 1;
        return options;
    }
    void SetUp() override {
        gTrace = &trace;
        gAlive = 0;
    }
    void TearDown() override { gTrace = nullptr; }
    CoreObjectManager& Manager() { return CoreObjectManager::Instance(); }
    std::vector<std::string> Step() {
        // Drops what was logged before the frame, such as the "start" that Request writes outside
        // a pass.
        trace.clear();
        engine.Step(0.1);
        return trace;
    }

    std::vector<std::string> trace;
    Engine engine;
};

using Trace = std::vector<std::string>;

TEST_F(CoreObjectManagerTest, RecycledObjectComesBackWithItsUid) {
    Piece* first = Manager().Request<Piece>();
    Piece* second = Manager().Request<Piece>();
    EXPECT_EQ(first->Uid(), 1);
    EXPECT_EQ(second->Uid(), 2);
    EXPECT_TRUE(second->Active);
    EXPECT_EQ(trace, (Trace{"1:start", "2:start"}));

    second->Recycle();
    EXPECT_FALSE(second->Active);
    EXPECT_EQ(Manager().GetAllObject().count(2), 0u);
    // Recycling moves the piece from the registry to its type's pool, and it keeps uid 2 while it
    // waits there.
    EXPECT_EQ(Manager().PooledCount(typeid(Piece)), 1u);

    Piece* again = Manager().Request<Piece>();
    EXPECT_EQ(again, second);
    EXPECT_EQ(again->Uid(), 2);
    EXPECT_TRUE(again->Active);
    EXPECT_EQ(trace.back(), "2:start");
}

TEST_F(CoreObjectManagerTest, PoolHandsOutTheMostRecentlyReleasedFirst) {
    Piece* a = Manager().Request<Piece>();
    Piece* b = Manager().Request<Piece>();
    a->Recycle();
    b->Recycle();
    EXPECT_EQ(Manager().Request<Piece>(), b);
    EXPECT_EQ(Manager().Request<Piece>(), a);
    // Pools are per concrete type.
    EXPECT_EQ(Manager().Request<OtherPiece>()->Uid(), 3);
}

TEST_F(CoreObjectManagerTest, SelfRecycleDuringThePassIsDeferred) {
    Piece* self = Manager().Request<Piece>();
    Manager().Request<Piece>();
    self->onUpdate = [](Piece* p) { p->Recycle(); };
    // Still registered while the pass runs; OnRecycle comes after it.
    EXPECT_EQ(Step(), (Trace{"1:update", "2:update", "1:recycle"}));
    EXPECT_EQ(Manager().GetAllObject().count(1), 0u);
    // The first pass ended with uid 1 in the pool, so uid 2 is ticked alone.
    EXPECT_EQ(Step(), (Trace{"2:update"}));
    Piece* again = Manager().Request<Piece>();
    EXPECT_EQ(again, self);
    EXPECT_EQ(again->Uid(), 1);
}

TEST_F(CoreObjectManagerTest, ChangesDuringThePassWaitForItsEnd) {
    // 1 requests a new piece, recycles 3 (not ticked in this pass: already inactive) and destroys 2
    // (likewise). The new piece starts after the pass and is ticked from the next one.
    Piece* one = Manager().Request<Piece>();
    Piece* two = Manager().Request<Piece>();
    Piece* three = Manager().Request<Piece>();
    CoreObjectManager* manager = &Manager();
    one->onUpdate = [=](Piece* p) {
        manager->Request<Piece>();
        manager->Recycle(three);
        manager->Destroy(two);
        // Keeps the next Step from repeating the changes. It has to come last, because the
        // assignment destroys the running closure and with it the captured pointers used above.
        p->onUpdate = nullptr;
    };
    EXPECT_EQ(Step(), (Trace{"1:update", "4:start", "3:recycle"}));
    // Alive are 1, the recycled 3 and the new 4.
    EXPECT_EQ(gAlive, 3); // two is freed
    EXPECT_EQ(Step(), (Trace{"1:update", "4:update"}));
    // The destroyed piece never comes back; the recycled one does.
    EXPECT_EQ(Manager().Request<Piece>(), three);
    // The pool is empty again and uid 2 went with the destroyed piece, so numbering goes on after
    // 4.
    EXPECT_EQ(Manager().Request<Piece>()->Uid(), 5);
}

TEST_F(CoreObjectManagerTest, ObjectsWithoutPerFrameWorkLeaveTheOthersTickingInOrder) {
    // OtherPiece keeps the base OnUpdate: the pass leaves it out after its first call, and the
    // pieces around it go on ticking in uid order, as do pieces that come after.
    Manager().Request<Piece>();
    Manager().Request<OtherPiece>();
    Manager().Request<Piece>();
    EXPECT_EQ(Step(), (Trace{"1:update", "3:update"}));
    EXPECT_EQ(Step(), (Trace{"1:update", "3:update"}));
    // This object takes uid 4 and goes to the pool; the next request gets it back with the same
    // uid, so the piece after it is number 5.
    Manager().Request<OtherPiece>()->Recycle();
    Manager().Request<OtherPiece>();
    EXPECT_EQ(Manager().Request<Piece>()->Uid(), 5);
    EXPECT_EQ(Step(), (Trace{"1:update", "3:update", "5:update"}));
    EXPECT_EQ(Step(), (Trace{"1:update", "3:update", "5:update"}));
}

TEST_F(CoreObjectManagerTest, AClearDuringThePassEndsItAndTheNextPassSeesWhatCameAfter) {
    Piece* one = Manager().Request<Piece>();
    Manager().Request<Piece>();
    CoreObjectManager* manager = &Manager();
    one->onUpdate = [=](Piece*) {
        // The script and its captured pointer are stored inside `one`, so Clear() must leave that
        // piece's memory alone until the script returns.
        manager->Clear();
        manager->Request<Piece>(); // uid 1 again, registered after the pass
    };
    // Uid 2 would have been next, but the Clear removes it before its turn. The "1:start" belongs
    // to the new piece, which waits for the end of the pass.
    EXPECT_EQ(Step(), (Trace{"1:update", "1:start"}));
    EXPECT_EQ(Step(), (Trace{"1:update"}));
    EXPECT_EQ(gAlive, 1);
}

TEST_F(CoreObjectManagerTest, DestroyOutsideThePassUnregistersAtOnceAndFreesLater) {
    Piece* piece = Manager().Request<Piece>();
    Manager().Destroy(piece);
    EXPECT_EQ(Manager().GetAllObject().size(), 0u);
    // Accepts either no pool or an empty one; the count is asked for only when the pool exists.
    EXPECT_FALSE(Manager().HasPool(typeid(Piece)) && Manager().PooledCount(typeid(Piece)) != 0);
    EXPECT_EQ(gAlive, 1); // the caller may still be inside the object
    Step();
    EXPECT_EQ(gAlive, 0);
}

TEST_F(CoreObjectManagerTest, RecycleAndDestroyInOnePassFreesTheObject) {
    Piece* piece = Manager().Request<Piece>();
    piece->onUpdate = [](Piece* p) {
        // Unlike a closure with captures, this one can be dropped first, as the lines below use
        // nothing but the parameter.
        p->onUpdate = nullptr;
        p->Recycle();
        p->Destroy();
    };
    Step();
    EXPECT_EQ(gAlive, 0);
    // Destroy wins over the earlier Recycle: the piece is freed instead of pooled, so the next
    // request builds a new one with uid 2.
    EXPECT_EQ(Manager().PooledCount(typeid(Piece)), 0u);
    EXPECT_EQ(Manager().Request<Piece>()->Uid(), 2);
}

TEST_F(CoreObjectManagerTest, AdoptedObjectsGetAUidAndClearStartsOver) {
    // Ownership passes to the manager through the unique_ptr; the returned pointer is for access,
    // and the object draws its uid from the same sequence as requested ones.
    CoreObject* adopted = Manager().AddObject(std::make_unique<Piece>());
    EXPECT_EQ(adopted->Uid(), 1);
    Manager().Request<Piece>();
    Manager().Request<Piece>()->Recycle(); // one registered, one pooled
    EXPECT_EQ(gAlive, 3);

    Manager().Clear();
    EXPECT_TRUE(Manager().GetAllObject().empty());
    EXPECT_FALSE(Manager().HasPool(typeid(Piece)));
    Step();
    EXPECT_EQ(gAlive, 0);
    EXPECT_EQ(Manager().Request<Piece>()->Uid(), 1);
}

TEST_F(CoreObjectManagerTest, ManagerFreesEverythingItOwns) {
    // One registered, one pooled, one destroyed but not yet freed.
    Manager().Request<Piece>();
    Piece* pooled = Manager().Request<Piece>();
    Piece* destroyed = Manager().Request<Piece>();
    pooled->Recycle();
    Manager().Destroy(destroyed);
    EXPECT_EQ(gAlive, 3);
    // Without an argument this destroys the manager itself, and its objects in all three states
    // must be gone after the next Step.
    Manager().Destroy();
    Step();
    EXPECT_EQ(gAlive, 0);
}

#ifndef NDEBUG
using CoreObjectManagerDeathTest = CoreObjectManagerTest;

TEST_F(CoreObjectManagerDeathTest, ReleasingTwiceIsAnError) {
    // In this style the child process runs the test binary again instead of continuing from a
    // fork, which matters because the engine may already have a worker thread running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Piece* piece = Manager().Request<Piece>();
            piece->onUpdate = [](Piece* p) {
                p->Recycle();
                p->Recycle();
            };
            engine.Step(0.1);
        },
        "released into its pool twice");
}

TEST_F(CoreObjectManagerDeathTest, RecyclingATypeWithoutPoolIsAnError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // AddObject registers the object but makes no pool for its type, so Recycle has nowhere to put
    // it.
    EXPECT_DEATH(Manager().Recycle(Manager().AddObject(std::make_unique<OtherPiece>())), "never went through Request");
}
#endif

} // namespace
} // namespace nomlet
