/*
 * Exercises the window manager through its life cycle: queued and immediate opening, layering,
 * closing, destruction, touch blocking and failed loads. Open puts a window in its layer's queue
 * and a later frame starts it, while Pop starts it at once. A fake layout source can delay or fail
 * loads and counts them. The windows write their callbacks to a shared trace, so the tests can
 * check the order of events as well as the resulting lists.
 */
#include "UITestWindows.h"

#include "engine/Log.h"
#include "engine/ui/SpriteRenderer.h"
#include "framework/UIDriver.h"

namespace nomlet {
namespace {

using test::TestAUICtrl;
using test::TestBrokenUICtrl;
using test::TestBUICtrl;
using test::TestMainUICtrl;
using test::TestMissingUICtrl;
using test::TestTopUICtrl;
using test::Trace;
using G = EWinSortingGroup;

class UIManagerTest : public test::UIFixture {};

TEST_F(UIManagerTest, InitialiseBuildsNineLayerRootsAndAHiddenBlocker) {
    GameObject* root = ui().Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "UIRoot");
    EXPECT_TRUE(root->Persistent());
    EXPECT_EQ(root->Find("Template"), nullptr);
    // The names are in enum order, since k is cast to the group below. Orders run from 0 to 800,
    // so BlockRaycast at 700 lies above Top at 600, and GM at 800 stays above the blocker.
    const char* names[] = {"Scene", "MainMenu", "SubMenu", "Normal", "PopUp", "Tutorial", "Top", "BlockRaycast", "GM"};
    for (int k = 0; k < 9; ++k) {
        GameObject* layer = ui().GetRoot(static_cast<G>(k));
        ASSERT_NE(layer, nullptr) << k;
        EXPECT_EQ(layer->name(), names[k]);
        EXPECT_EQ(layer->GetComponent<Canvas>()->sortingOrder, k * 100);
    }
    EXPECT_EQ(ui().GetRoot(G::Count), nullptr);
    ASSERT_NE(ui().TouchBlocker(), nullptr);
    EXPECT_EQ(ui().TouchBlocker()->parent(), ui().GetRoot(G::BlockRaycast));
    EXPECT_FALSE(ui().TouchBlocker()->activeSelf());
}

TEST_F(UIManagerTest, QueuedWindowsOfOneLayerOpenOnePerFrameInQueueOrder) {
    auto* a = ui().Open<TestAUICtrl>();
    // A repeated request returns the same controller and adds no second queue entry, so the count
    // below is 2 for A and B.
    EXPECT_EQ(ui().Open<TestAUICtrl>(), a); // queued once
    auto* b = ui().Open<TestBUICtrl>();
    auto* top = ui().Open<TestTopUICtrl>();
    EXPECT_EQ(ui().QueuedWindows(G::Normal).size(), 2u);
    EXPECT_FALSE(a->IsOpen());

    Frames(1); // A's layout loads at once: open within the frame
    EXPECT_TRUE(a->IsOpen());
    EXPECT_FALSE(b->IsOpen());
    EXPECT_FALSE(top->IsOpen()); // one queued window per frame, lowest layer first
    Frames(1);
    EXPECT_TRUE(top->IsOpen());
    Frames(3);
    EXPECT_FALSE(b->IsOpen()); // waits while A is open
    EXPECT_EQ(ui().Open<TestAUICtrl>(), a); // an open window is returned unchanged
    EXPECT_TRUE(ui().QueuedWindows(G::Normal).size() == 1u);

    a->Close();
    Frames(1);
    EXPECT_TRUE(b->IsOpen());
    EXPECT_EQ(OpenNames(G::Normal), (std::vector<std::string>{"TestBUICtrl"}));
    // B was requested before the top window but opens after it, because B had to wait for A to
    // close. Each window runs init, register and open in that order.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A:init", "A:register1", "A:open", "T:init", "T:register1", "T:open", "A:close",
                                                 "B:init", "B:register1", "B:open"}));
}

// The manager rests in frames with nothing queued; a window queued after them opens as ever.
TEST_F(UIManagerTest, AWindowQueuedAfterQuietFramesOpensInTheNextFrame) {
    Frames(3);
    auto* a = ui().Open<TestAUICtrl>();
    EXPECT_FALSE(a->IsOpen());
    Frames(1);
    EXPECT_TRUE(a->IsOpen());
    a->Close();
    Frames(3);
    // The manager must wake a second time, after frames that followed a closing.
    auto* top = ui().Open<TestTopUICtrl>();
    Frames(1);
    EXPECT_TRUE(top->IsOpen());
}

TEST_F(UIManagerTest, QueuedWindowDoesNotWaitForAnotherLayer) {
    ui().Open<TestMainUICtrl>();
    Frames(1);
    ui().Open<TestAUICtrl>();
    Frames(1);
    EXPECT_EQ(OpenNames(G::MainMenu), (std::vector<std::string>{"TestMainUICtrl"}));
    // The main window is still open on its own layer, and only an open window of the same layer
    // holds a queued one back.
    EXPECT_EQ(OpenNames(G::Normal), (std::vector<std::string>{"TestAUICtrl"}));
}

TEST_F(UIManagerTest, PopOpensAtOnceAboveAnOpenWindowOfItsLayer) {
    auto* a = ui().Open<TestAUICtrl>();
    Frames(1);
    auto* b = ui().Pop<TestBUICtrl>();
    // No frame is stepped between Pop and this check, so the window opened inside the call.
    EXPECT_TRUE(b->IsOpen());
    EXPECT_EQ(OpenNames(G::Normal), (std::vector<std::string>{"TestAUICtrl", "TestBUICtrl"}));
    EXPECT_GT(b->canvas()->sortingOrder, a->canvas()->sortingOrder);
    // B covers A: a tap at the centre reaches B's button.
    auto click = UIDriver::Click("TestAUICtrl:OkBtn");
    ASSERT_TRUE(click) << click.message();
    // The target is A's button, but clicked reports the node that really received the tap.
    EXPECT_EQ(click->clicked, b->root()->Find("OkBtn")->Path());
    EXPECT_EQ(Trace().back(), "B:ok");
}

TEST_F(UIManagerTest, CanvasOrderRisesWithEachOpening) {
    auto* a = ui().Open<TestAUICtrl>();
    Frames(1);
    // The number taken at an opening is not given back on closing, so the same window gets 32 the
    // second time.
    EXPECT_EQ(a->canvas()->sortingOrder, 31);
    a->Close();
    ui().Open<TestAUICtrl>();
    Frames(1);
    EXPECT_EQ(a->canvas()->sortingOrder, 32);
    // Renderers of the layout follow the canvas order.
    EXPECT_EQ(a->root()->Find("Effect")->GetComponent<SpriteRenderer>()->sortingOrder, 32);
}

TEST_F(UIManagerTest, BlocksNestAndTheBlockerSwallowsTaps) {
    ui().Open<TestMainUICtrl>();
    Frames(1);
    // Blocks are counted: two on and one off leave one, so the blocker stays up until the last is
    // released.
    ui().BlockTouch(true);
    ui().BlockTouch(true);
    ui().BlockTouch(false);
    EXPECT_TRUE(ui().TouchBlocker()->activeSelf());
    auto click = UIDriver::Click("EatBtn");
    ASSERT_TRUE(click) << click.message();
    EXPECT_TRUE(click->blocked);
    EXPECT_EQ(click->clicked, "");
    // The last trace entry is still the opening, which shows that the button's handler never ran.
    EXPECT_EQ(Trace().back(), "M:open");
    ui().BlockTouch(false);
    EXPECT_FALSE(ui().TouchBlocker()->activeSelf());
    click = UIDriver::Click("EatBtn");
    ASSERT_TRUE(click);
    EXPECT_FALSE(click->blocked);
    EXPECT_EQ(click->clicked, ui().Get<TestMainUICtrl>()->root()->Find("EatBtn")->Path());
}

TEST_F(UIManagerTest, BlockerIsUpWhileALayoutLoads) {
    ui().Open<TestMainUICtrl>();
    Frames(1);
    // The delay is set after the main window has opened, so it affects only A's load.
    source->delayFrames = 3;
    auto* a = ui().Open<TestAUICtrl>();
    Frames(1);
    EXPECT_FALSE(a->IsOpen());
    // The load in progress holds one block. It is released when the window opens three frames
    // later.
    EXPECT_EQ(ui().BlockCount(), 1);
    // A tap on the main screen during the load is swallowed.
    auto click = UIDriver::Click("EatBtn");
    ASSERT_TRUE(click);
    EXPECT_TRUE(click->blocked);
    // The window is in neither list while it loads.
    EXPECT_TRUE(ui().OpenWindows(G::Normal).empty());
    EXPECT_TRUE(ui().QueuedWindows(G::Normal).empty());
    Frames(3);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_EQ(ui().BlockCount(), 0);
}

TEST_F(UIManagerTest, ClosingRestoresWhatWasUnderneathAndKeepsTheLayout) {
    ui().Open<TestMainUICtrl>();
    Frames(1);
    auto* a = ui().Open<TestAUICtrl>();
    Frames(1);
    auto covered = UIDriver::Click("TestMainUICtrl:EatBtn");
    ASSERT_TRUE(covered);
    // A covers the main screen: the tap lands on A's button in the same place.
    EXPECT_EQ(covered->clicked, a->root()->Find("OkBtn")->Path());
    // Kept so that the layout can be compared by address after the window is opened again.
    GameObject* layout = a->root();

    a->Close();
    auto restored = UIDriver::Click("EatBtn");
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->window, "TestMainUICtrl");
    EXPECT_EQ(restored->clicked, restored->target);
    ASSERT_TRUE(UIDriver::Click("OkBtn")); // A is closed: the main screen's button is found
    EXPECT_EQ(Trace().back(), "M:ok");
    // Closing wrote its entry just before the tap, so it is second from the end.
    EXPECT_EQ(Trace()[Trace().size() - 2], "A:close");

    ui().Open<TestAUICtrl>();
    Frames(1);
    EXPECT_EQ(a->root(), layout); // the same layout, loaded once
    EXPECT_EQ(source->loads, 2);  // the main screen's and A's
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "A:init"), 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "A:register1"), 1);
}

TEST_F(UIManagerTest, CloseOfAQueuedWindowTakesItOutOfTheQueue) {
    ui().Open<TestAUICtrl>();
    Frames(1);
    ui().Open<TestBUICtrl>();
    ui().Close<TestBUICtrl>();
    EXPECT_TRUE(ui().QueuedWindows(G::Normal).empty());
    ui().Close<TestAUICtrl>();
    // Closing A freed the layer, so B would open during these frames if it were still queued.
    Frames(3);
    EXPECT_FALSE(ui().Get<TestBUICtrl>()->IsOpen());
    ui().Close<TestBUICtrl>(); // neither open nor queued: nothing
}

TEST_F(UIManagerTest, DestroyUIDropsLayoutAndControllerAndTheNextOpenStartsAfresh) {
    auto* a = ui().Open<TestAUICtrl>();
    Frames(1);
    // The handles are taken before the destruction, since the plain pointers must not be used
    // after it. They turn false once their objects are gone.
    Handle<GameObject> layout(a->root());
    Handle<BaseUI<>> controller(a);
    ui().DestroyUI<TestAUICtrl>();
    EXPECT_EQ(Trace().back(), "A:register0"); // unsubscribed, and no OnClose
    EXPECT_TRUE(ui().OpenWindows(G::Normal).empty());
    // The objects go away as frames pass, so the handles are checked only afterwards.
    Frames(2);
    EXPECT_FALSE(layout);
    EXPECT_FALSE(controller);

    auto* again = ui().Open<TestAUICtrl>();
    Frames(1);
    EXPECT_TRUE(again->IsOpen());
    // Unlike a closed window, a destroyed one keeps nothing: its layout is loaded and initialised
    // a second time.
    EXPECT_EQ(source->loads, 2);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "A:init"), 2);
}

TEST_F(UIManagerTest, DestroyUIOfANeverRequestedClassLoadsNothing) {
    ui().DestroyUI<TestBUICtrl>();
    EXPECT_EQ(source->loads, 0);
    // The unsubscribe call runs even though the window never subscribed, so a controller must
    // tolerate that. No init entry appears, as there was no layout.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"B:register0"}));
    Frames(1);
}

TEST_F(UIManagerTest, CloseAllClosesOrdinaryLayersAndEmptiesQueues) {
    ui().Open<TestAUICtrl>();
    Frames(1);
    ui().Open<TestTopUICtrl>();
    Frames(1);
    ui().Open<TestBUICtrl>();
    // At this point A and the top window are open and B waits behind A. The call closes A and
    // drops B, but leaves the Top layer alone, which DestroyUIGroup then empties.
    ui().CloseAll();
    EXPECT_TRUE(ui().OpenWindows(G::Normal).empty());
    EXPECT_EQ(OpenNames(G::Top), (std::vector<std::string>{"TestTopUICtrl"}));
    EXPECT_TRUE(ui().QueuedWindows(G::Normal).empty());
    ui().DestroyUIGroup(G::Top);
    EXPECT_TRUE(ui().OpenWindows(G::Top).empty());
}

TEST_F(UIManagerTest, MissingWidgetFailsTheOpeningNamingLayoutAndNode) {
    ScopedLogCapture log;
    auto* broken = ui().Pop<TestBrokenUICtrl>();
    Frames(1);
    EXPECT_FALSE(broken->IsOpen());
    // The layout was loaded, but a required node is absent, so the root is dropped again and the
    // block released. The check comes before OnInitRoot, so the controller never runs with missing
    // widgets.
    EXPECT_EQ(broken->root(), nullptr);
    EXPECT_TRUE(ui().OpenWindows(G::Normal).empty());
    EXPECT_EQ(ui().BlockCount(), 0);
    EXPECT_TRUE(log.Contains("Prefab/UI/Test/TestBrokenUI: no node named 'OkBtn'")) << log.Text();
    EXPECT_TRUE(Trace().empty()); // OnInitRoot never ran
}

TEST_F(UIManagerTest, LayoutLoadFailureLeavesTheWindowClosedAndTheNextRequestTriesAgain) {
    ScopedLogCapture log;
    // Makes the source refuse this layout until the set is cleared below.
    source->failing.insert("Prefab/UI/Test/TestAUI");
    auto* a = ui().Open<TestAUICtrl>();
    Frames(2);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_EQ(ui().BlockCount(), 0);
    EXPECT_TRUE(log.Contains("cannot open TestAUICtrl")) << log.Text();
    auto* missing = ui().Pop<TestMissingUICtrl>();
    Frames(1);
    EXPECT_FALSE(missing->IsOpen());
    EXPECT_TRUE(log.Contains("Prefab/UI/Test/NoSuchLayout")) << log.Text();

    source->failing.clear();
    ui().Open<TestAUICtrl>();
    Frames(1);
    // The failure is not remembered: the same controller opens once its layout can be loaded.
    EXPECT_TRUE(a->IsOpen());
}

TEST_F(UIManagerTest, NextQueuedWindowStartsWhileTheFirstStillLoads) {
    source->delayFrames = 2;
    auto* a = ui().Open<TestAUICtrl>();
    auto* b = ui().Open<TestBUICtrl>();
    Frames(1); // A starts loading
    Frames(1); // the layer has no open window yet: B starts too
    EXPECT_TRUE(ui().QueuedWindows(G::Normal).empty());
    // A loading window does not count as open, so both loads overlap and both windows end up open
    // on one layer. The block count must still return to 0.
    Frames(3);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_TRUE(b->IsOpen());
    EXPECT_EQ(ui().BlockCount(), 0);
}

TEST_F(UIManagerTest, AWindowIsNotOpenedTwiceWhileItLoads) {
    source->delayFrames = 3;
    auto* a = ui().Open<TestAUICtrl>();
    Frames(1);
    ui().Open<TestAUICtrl>(); // queued again while loading
    ui().Pop<TestAUICtrl>();
    // Five frames outlast the three-frame delay, so the repeated requests have also been dealt
    // with. One load, one init and one child show that they joined the first opening.
    Frames(5);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_EQ(source->loads, 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "A:init"), 1);
    EXPECT_EQ(ui().GetRoot(G::Normal)->ChildCount(), 1u);
    EXPECT_EQ(ui().BlockCount(), 0);
}

TEST_F(UIManagerTest, DestroyedWhileLoadingNeverResumesIntoTheController) {
    source->delayFrames = 2;
    ui().Pop<TestAUICtrl>();
    Frames(1);
    // The load is still running here. When it ends, its layout must not be attached, as the child
    // count of 0 shows, and its block must still be released.
    ui().DestroyUI<TestAUICtrl>();
    Frames(4);
    EXPECT_EQ(ui().BlockCount(), 0);
    EXPECT_TRUE(ui().OpenWindows(G::Normal).empty());
    EXPECT_EQ(ui().GetRoot(G::Normal)->ChildCount(), 0u);
}

TEST_F(UIManagerTest, WindowThatDestroysItselfInOnOpenEndsInNoList) {
    // Get returns the controller without opening it, so the flag can be set before OnOpen runs.
    auto* a = ui().Get<TestAUICtrl>();
    a->destroyOnOpen = true;
    ui().Pop<TestAUICtrl>();
    // The window is destroyed in the middle of its own opening, so the manager must not list it
    // afterwards. The test does not touch the pointer again after Pop.
    EXPECT_TRUE(ui().OpenWindows(G::Normal).empty());
    EXPECT_EQ(ui().BlockCount(), 0);
    Frames(2);
}

} // namespace
} // namespace nomlet
