/*
 * Runs an Engine frame by frame with Step and checks what components see: the order of their
 * hooks, when they join or leave the update walks, and when objects really go away. Many tests
 * compare a trace of strings that components, input handlers, tasks and hooks append to, so an
 * expected list fixes both the order and the absence of further calls. Awake and enable are
 * recorded as soon as a component is added, which is why tests often clear the trace before the
 * frame they examine. Objects are created without naming an engine, so each test makes its Engine
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SortingRenderer.h"

namespace nomlet {
namespace {

// Components reach the running test's trace through this pointer. The fixture sets it before the
// test body and clears it afterwards, so a recording component must not outlive its test.
std::vector<std::string>* gTrace = nullptr;

// Writes one "tag:hook" entry for each hook it receives, so several instances can be told apart in
// one trace.
struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t) : tag(std::move(t)) {}
    void Awake() override { gTrace->push_back(tag + ":awake"); }
    void OnEnable() override { gTrace->push_back(tag + ":enable"); }
    void Start() override { gTrace->push_back(tag + ":start"); }
    void Update() override { gTrace->push_back(tag + ":update"); }
    void LateUpdate() override { gTrace->push_back(tag + ":late"); }
    void OnDisable() override { gTrace->push_back(tag + ":disable"); }
    void OnDestroy() override { gTrace->push_back(tag + ":destroy"); }
    void OnApplicationFocus(bool hasFocus) override { gTrace->push_back(tag + (hasFocus ? ":focus" : ":blur")); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { gTrace = &trace; }
    // The Engine is a local of the test body and is gone by now, so hooks called while it is torn
    // down still find a valid trace.
    void TearDown() override { gTrace = nullptr; }
    std::vector<std::string> trace;
};

TEST_F(EngineTest, FrameRunsInputUpdatesTasksLateUpdatesHooksInOrder) {
    Engine engine;
    engine.Input().SetHandler([&](const PointerEvent&) { trace.push_back("input"); });
    GameObject::Create("A")->AddComponent<Recorder>("a");
    GameObject::Create("B")->AddComponent<Recorder>("b");
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        co_await NextFrame{};
        trace.push_back("task");
    }));
    auto hook = engine.AddEndOfFrameHook([&] { trace.push_back("end"); });
    // Drops the awake and enable entries made by the two AddComponent calls.
    trace.clear();
    engine.Input().Push({PointerPhase::Down, {1, 2}});
    engine.Step(0.1);
    // Start comes directly before the same component's first update, not in a pass of its own: a
    // starts and updates before b starts. Late updates form a second walk, after the tasks.
    EXPECT_EQ(trace, (std::vector<std::string>{"input", "a:start", "a:update", "b:start", "b:update", "task", "a:late",
                                               "b:late", "end"}));
}

// Components that override only one hook, or none, still start and still get the hook they have,
// every frame, in creation order, after the walks have learnt to pass over the empty ones.
struct StartOnly : Component {
    void Start() override { gTrace->push_back("s:start"); }
};
struct LateOnly : Component {
    void LateUpdate() override { gTrace->push_back("l:late"); }
};
struct UpdateOnly : Component {
    void Update() override { gTrace->push_back("u:update"); }
};

TEST_F(EngineTest, WalksSkipOnlyTheHooksAComponentLacks) {
    Engine engine;
    GameObject::Create("S")->AddComponent<StartOnly>();
    GameObject::Create("L")->AddComponent<LateOnly>();
    GameObject::Create("U")->AddComponent<UpdateOnly>();
    GameObject::Create("R")->AddComponent<Recorder>("r");
    for (int frame = 0; frame < 3; ++frame) {
        trace.clear();
        engine.Step(0.1);
        std::vector<std::string> expected;
        // The start-only component appears in the first frame and never again. L was created
        // before U, but its late update still follows the whole update walk.
        if (frame == 0) expected = {"s:start", "u:update", "r:start", "r:update", "l:late", "r:late"};
        else expected = {"u:update", "r:update", "l:late", "r:late"};
        EXPECT_EQ(trace, expected) << "frame " << frame;
    }
    // A component added once the walks know the others is walked from its first frame.
    GameObject* second = GameObject::Create("L2");
    second->AddComponent<LateOnly>();
    trace.clear();
    engine.Step(0.1);
    // The new component was created last, so its late update comes after that of r.
    EXPECT_EQ(trace, (std::vector<std::string>{"u:update", "r:update", "l:late", "r:late", "l:late"}));
    // Components leave the walks when destroyed, whether they were still in them or not.
    GameObject::Destroy(engine.GetScene().Find("S"));
    GameObject::Destroy(engine.GetScene().Find("L"));
    // Destruction is carried out by this frame; the next one shows the walks without the two
    // objects.
    engine.Step(0.1);
    trace.clear();
    engine.Step(0.1);
    // The remaining l:late belongs to L2, which is why it follows r:late.
    EXPECT_EQ(trace, (std::vector<std::string>{"u:update", "r:update", "r:late", "l:late"}));
}

TEST_F(EngineTest, LifecycleFollowsActiveFlagAndDeferredDestroy) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    child->AddComponent<Recorder>("c");
    EXPECT_EQ(trace, (std::vector<std::string>{"c:awake", "c:enable"}));
    trace.clear();

    // The child's own flag is untouched, yet its component is disabled through the parent. The
    // frame that follows adds neither start nor update.
    root->SetActive(false);
    engine.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"c:disable"}));
    trace.clear();

    root->SetActive(true);
    GameObject::Destroy(root);
    // Still usable until the end of the frame.
    EXPECT_EQ(root->Find("Child"), child);
    engine.Step(0.1);
    // No start or update stands between enable and disable: once destroyed, an object gets no more
    // updates, although it can still be found until the frame ends.
    EXPECT_EQ(trace, (std::vector<std::string>{"c:enable", "c:disable", "c:destroy"}));
    EXPECT_EQ(engine.GetScene().RootCount(), 0u);
}

TEST_F(EngineTest, ShowingAParentLeavesItsHiddenChildrenAlone) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* shown = GameObject::Create("Shown", root);
    GameObject* hidden = GameObject::Create("Hidden", root);
    GameObject::Create("Below", hidden)->AddComponent<Recorder>("b");
    shown->AddComponent<Recorder>("s");
    hidden->SetActive(false);
    trace.clear();
    root->SetActive(false);
    root->SetActive(true);
    // Below never appears, because the flag of its own parent, Hidden, is still off when Root
    // comes back.
    EXPECT_EQ(trace, (std::vector<std::string>{"s:disable", "s:enable"}));
    EXPECT_FALSE(hidden->Find("Below")->activeInHierarchy());
    trace.clear();
    root->SetActive(false);
    // This sets only the flag. The enable call for Below is held back until Root is shown again,
    // when both branches get theirs in creation order.
    hidden->SetActive(true); // under a hidden parent: still nothing runs
    EXPECT_TRUE(trace.size() == 1 && trace[0] == "s:disable");
    root->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"s:disable", "s:enable", "b:enable"}));
}

TEST_F(EngineTest, SubtreesCountTheirCanvasesAndSortingRenderers) {
    Engine engine;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* mid = GameObject::Create("Mid", a);
    GameObject* leaf = GameObject::Create("Leaf", mid);
    auto* first = mid->AddComponent<SortingRenderer>();
    auto* second = leaf->AddComponent<SortingRenderer>();
    // Compares the counted search with the plain walk over the subtree; they must agree in order
    // as well as in content.
    auto renderers = [](const GameObject& at) {
        std::vector<SortingRenderer*> fast, plain;
        at.GetSortingRenderersInChildren(fast);
        at.GetComponentsInChildren(plain);
        EXPECT_EQ(fast, plain);
        return fast;
    };
    EXPECT_EQ(renderers(*a), (std::vector<SortingRenderer*>{first, second}));
    EXPECT_EQ(a->CountBelow(Component::Counted::SortingRenderer), 2u);
    // Moving the leaf carries its count along: A goes from 2 to 1 and B from 0 to 1.
    leaf->SetParent(b);
    EXPECT_EQ(renderers(*a), (std::vector<SortingRenderer*>{first}));
    EXPECT_EQ(renderers(*b), (std::vector<SortingRenderer*>{second}));
    GameObject::Destroy(mid);
    // A frame of zero length still carries out pending destruction. Leaf survives, having left
    // Mid's subtree beforehand.
    engine.Step(0);
    EXPECT_EQ(a->CountBelow(Component::Counted::SortingRenderer), 0u);
    EXPECT_EQ(b->CountBelow(Component::Counted::SortingRenderer), 1u);
    EXPECT_EQ(b->CanvasCount(), 0u);
}

TEST_F(EngineTest, HandlesKnowWhenTheObjectIsGone) {
    Engine engine;
    GameObject* object = GameObject::Create("Temp");
    Handle<GameObject> handle(object);
    EXPECT_EQ(handle.Get(), object);
    GameObject::Destroy(object);
    engine.Step(0.1);
    // Destroy alone is not enough to rely on here: the check is made after the frame that removes
    // the object.
    EXPECT_FALSE(handle);
}

TEST_F(EngineTest, FindByPathAndPersistenceAcrossSceneChanges) {
    Engine engine;
    GameObject* root = GameObject::Create("Game");
    GameObject* actor = GameObject::Create("Actor", root);
    GameObject* spine = GameObject::Create("ActorSpine", actor);
    GameObject* manager = GameObject::Create("[UIManager]");
    manager->DontDestroyOnLoad();

    // A search from an object leaves out that object's own name, while a search from the scene
    // begins with the name of a root.
    EXPECT_EQ(root->Find("Actor/ActorSpine"), spine);
    EXPECT_EQ(root->Find("Actor/Missing"), nullptr);
    EXPECT_EQ(engine.GetScene().Find("Game/Actor/ActorSpine"), spine);
    EXPECT_EQ(spine->Path(), "Game/Actor/ActorSpine");
    EXPECT_EQ(root->Path(), "Game");
    EXPECT_EQ(GameObject::Create("Tip", GameObject::Create("", spine))->Path(), "Game/Actor/ActorSpine//Tip");

    // Unload needs no frame to take effect. The manager was marked to persist, so it is still
    // found afterwards.
    engine.GetScene().Unload();
    EXPECT_EQ(engine.GetScene().Find("Game"), nullptr);
    EXPECT_EQ(engine.GetScene().Find("[UIManager]"), manager);
}

TEST_F(EngineTest, DestroyingAnObjectAndItsParentInOneFrameIsSafe) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    child->AddComponent<Recorder>("c");
    // The child is now due to go twice, by its own request and as part of its parent. Both counts
    // must still come out at zero.
    GameObject::Destroy(child);
    GameObject::Destroy(root);
    engine.Step(0.1);
    EXPECT_EQ(engine.GetScene().RootCount(), 0u);
    EXPECT_EQ(engine.GetScene().LiveComponentCount(), 0u);
}

TEST_F(EngineTest, ComponentAddedDuringUpdateStartsNextFrame) {
    Engine engine;
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            gameObject().AddComponent<Recorder>("late-born");
        }
    };
    GameObject::Create("S")->AddComponent<Spawner>();
    engine.Step(0.1);
    // Awake and enable run inside AddComponent, but the rest waits: even the late update of this
    // same frame passes the newcomer by.
    EXPECT_EQ(trace, (std::vector<std::string>{"late-born:awake", "late-born:enable"}));
    trace.clear();
    engine.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"late-born:start", "late-born:update", "late-born:late"}));
}

// Inactive components leave the walks and come back at their place when enabled: one enabled
// mid-walk behind the walk waits for the next frame, one ahead of it still runs this frame.
TEST_F(EngineTest, ComponentsEnabledDuringTheWalkKeepTheirPlace) {
    Engine engine;
    GameObject* behind = GameObject::Create("Behind");
    behind->AddComponent<Recorder>("a");
    // The two recorders are taken out in different ways, this one through its object and the other
    // through its own enabled flag.
    behind->SetActive(false);
    struct Switcher : Component {
        GameObject* behind = nullptr;
        Component* ahead = nullptr;
        int frame = 0;
        void Update() override {
            // Acts in the third frame only, after two frames in which the walks have run without
            // the inactive components.
            if (++frame != 3) return;
            behind->SetActive(true);
            ahead->SetEnabled(true);
        }
    };
    auto* switcher = GameObject::Create("Switcher")->AddComponent<Switcher>();
    auto* ahead = GameObject::Create("Ahead")->AddComponent<Recorder>("b");
    ahead->SetEnabled(false);
    switcher->behind = behind;
    switcher->ahead = ahead;
    engine.Step(0.1);
    engine.Step(0.1);
    trace.clear();
    engine.Step(0.1);
    // Both are enabled at once, but only b, ahead of the walk, starts and updates. The component
    // behind has no late update in this frame either, since it has not started.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:enable", "b:enable", "b:start", "b:update", "b:late"}));
    trace.clear();
    engine.Step(0.1);
    // a is back before b, at the place its creation gave it and not at the end.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:start", "a:update", "b:update", "a:late", "b:late"}));
    // Parked again, and destroyed while parked (at the end of the frame, as always).
    behind->SetActive(false);
    engine.Step(0.1);
    GameObject::Destroy(behind);
    trace.clear();
    engine.Step(0.1);
    // There is no second a:disable, because the component was already disabled when its object was
    // switched off.
    EXPECT_EQ(trace, (std::vector<std::string>{"b:update", "b:late", "a:destroy"}));
}

// A component may leave the update walk while it has nothing to do and come back at its place:
// resumed from ahead of it in the walk it still runs in this frame, resumed from behind it waits
// for the next one. A paused component stays out when its object goes off and on again, comes
// back once however often it is resumed, and may be destroyed while out.
TEST_F(EngineTest, PausedComponentsComeBackAtTheirPlace) {
    Engine engine;
    // Pauses itself after each update by default, so it runs once per resume. The using
    // declaration makes ResumeUpdate callable from Waker.
    struct Sleeper : Component {
        std::string tag;
        bool pause = true;
        bool resumeSelf = false; // pause and resume within one Update
        explicit Sleeper(std::string t) : tag(std::move(t)) {}
        void Update() override {
            gTrace->push_back(tag);
            if (pause) PauseUpdate();
            if (resumeSelf) ResumeUpdate();
        }
        using Component::ResumeUpdate;
    };
    struct Waker : Component {
        std::vector<Sleeper*> sleepers;
        bool wake = false;
        void Update() override {
            // Reads the flag and clears it in one step, so each request wakes the sleepers in a
            // single frame.
            if (!std::exchange(wake, false)) return;
            for (Sleeper* s : sleepers) {
                s->pause = false;
                // Resuming twice must not enter the component twice; the next frames would then
                // show its tag repeated.
                s->ResumeUpdate();
                s->ResumeUpdate();
            }
        }
    };
    GameObject* behindObject = GameObject::Create("Behind");
    auto* behind = behindObject->AddComponent<Sleeper>("behind");
    auto* waker = GameObject::Create("Waker")->AddComponent<Waker>();
    GameObject* aheadObject = GameObject::Create("Ahead");
    auto* ahead = aheadObject->AddComponent<Sleeper>("ahead");
    waker->sleepers = {behind, ahead};
    auto frame = [&] {
        trace.clear();
        engine.Step(0.1);
        return trace;
    };
    using Trace = std::vector<std::string>;
    EXPECT_EQ(frame(), (Trace{"behind", "ahead"}));
    EXPECT_EQ(frame(), Trace{}) << "both paused";
    waker->wake = true;
    // Waker was created between the two sleepers, so the walk has already passed behind when it is
    // resumed.
    EXPECT_EQ(frame(), Trace{"ahead"}) << "only the one ahead of the walk runs in this frame";
    EXPECT_EQ(frame(), (Trace{"behind", "ahead"})) << "each back once, in creation order";

    // The flags take effect inside Update, so both run once more before they are out.
    behind->pause = ahead->pause = true;
    EXPECT_EQ(frame(), (Trace{"behind", "ahead"}));
    behindObject->SetActive(false);
    behindObject->SetActive(true);
    EXPECT_EQ(frame(), Trace{}) << "becoming active does not end a pause";
    behindObject->SetActive(false);
    behind->pause = false;
    // Two conditions keep it out, the pause and the inactive object. This lifts the first, and
    // SetActive below lifts the second.
    behind->ResumeUpdate();
    EXPECT_EQ(frame(), Trace{}) << "resumed while inactive: parked";
    behindObject->SetActive(true);
    EXPECT_EQ(frame(), Trace{"behind"});

    // The pause flag is still set, so each update now pauses and then resumes. The net effect must
    // be that it stays in the walk exactly once.
    ahead->resumeSelf = true;
    ahead->ResumeUpdate();
    EXPECT_EQ(frame(), (Trace{"behind", "ahead"}));
    EXPECT_EQ(frame(), (Trace{"behind", "ahead"})) << "paused and resumed by itself: still there, once";
    // The next update pauses without resuming, so the component is out of the walk when its object
    // is destroyed.
    ahead->resumeSelf = false;
    EXPECT_EQ(frame(), (Trace{"behind", "ahead"}));
    GameObject::Destroy(aheadObject);
    EXPECT_EQ(frame(), Trace{"behind"}) << "destroyed while paused";
    EXPECT_EQ(frame(), Trace{"behind"});
}

TEST_F(EngineTest, ManualDeviceClockFollowsFrameTime) {
    Engine engine;
    const int64_t start = engine.Device().UtcNowMs();
    // A step is 33.33 ms. Dropping the fraction each time would give 30 * 33 = 990 ms and miss the
    // tolerance of 1 ms, so the clock has to carry it.
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 30.0);
    EXPECT_NEAR(static_cast<double>(engine.Device().UtcNowMs() - start), 1000.0, 1.0);
}

TEST_F(EngineTest, FocusChangesReachActiveComponentsInTheInputPhaseOnce) {
    Engine engine;
    engine.Input().SetHandler([&](const PointerEvent&) { trace.push_back("input"); });
    GameObject::Create("A")->AddComponent<Recorder>("a");
    GameObject* sleeping = GameObject::Create("B");
    sleeping->AddComponent<Recorder>("b");
    sleeping->SetActive(false);
    // Lets a start here, so that its start entry stays out of the lists below.
    engine.Step(0.1);
    trace.clear();

    // Queued in arrival order with the pointer, told before the updates; a repeated notice and
    // the focus the application starts with are no change.
    engine.SetFocus(true);
    engine.Input().Push({PointerPhase::Down, {1, 2}});
    engine.SetFocus(false);
    engine.SetFocus(false);
    // SetFocus only queues the change; HasFocus goes on answering the old state until a frame
    // delivers it.
    EXPECT_TRUE(engine.HasFocus());
    engine.Step(0.1);
    // Two blur notices give one call, after the pointer pushed before them. The inactive b hears
    // nothing.
    EXPECT_EQ(trace, (std::vector<std::string>{"input", "a:blur", "a:update", "a:late"}));
    EXPECT_FALSE(engine.HasFocus());
    trace.clear();
    engine.SetFocus(true);
    engine.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:focus", "a:update", "a:late"}));
    EXPECT_TRUE(engine.HasFocus());
}

TEST_F(EngineTest, KeyDownAnswersForTheFrameAfterThePressOnly) {
    Engine engine;
    struct KeyWatcher : Component {
        std::vector<bool> seen;
        // Asks during the update, when the frame's input has already been delivered.
        void Update() override { seen.push_back(Engine::Current().Input().KeyDown(Key::BackQuote)); }
    };
    auto* watcher = GameObject::Create("W")->AddComponent<KeyWatcher>();
    engine.Input().PushKey(Key::BackQuote);
    EXPECT_FALSE(engine.Input().KeyDown(Key::BackQuote)) << "a key counts from the frame that delivers it";
    engine.Step(0.1);
    engine.Step(0.1);
    engine.Input().PushKey(Key::Digit7);
    engine.Step(0.1);
    // The answer also holds after Step returns, until the next frame replaces it.
    EXPECT_TRUE(engine.Input().KeyDown(Key::Digit7));
    EXPECT_FALSE(engine.Input().KeyDown(Key::Digit8));
    // True only in the first frame. The third is false because a different key was pressed there.
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false, false}));
}

TEST_F(EngineTest, EndOfFrameHookCanRemoveItselfWhileRunning) {
    Engine engine;
    int runs = 0;
    // Declared ahead of the assignment because the callback refers to it. By the time Step runs
    // the callback, hook holds the registration that Reset gives up.
    EndOfFrameHook hook;
    hook = engine.AddEndOfFrameHook([&] {
        ++runs;
        hook.Reset();
    });
    engine.Step(0.1);
    engine.Step(0.1);
    // The second frame finds the hook gone, so the count stays at 1.
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace nomlet
