// The clicker controller on the shipped scene, food and table data: the engine with a manual
// clock, the save documents in a temporary folder, the bundles of the build, and recording
// screens and music in place of the windows and the audio layer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "engine/AnimatorAssets.h"
#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/EventListener.h"
#include "framework/GlobalEvent.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/FoodBehaviour.h"
#include "gameplay/IAudio.h"
#include "gameplay/IGameScreens.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"
#include "save/SaveDocManager.h"
#include "services/AssetManager.h"
#include "services/CfgDataLoader.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

using ::testing::ElementsAre;

// Takes the place of the windows. Calls are counted or logged in order and open nothing, so a test
// can check both that a screen was asked for and how often.
struct RecordingScreens : IGameScreens {
    struct Result {
        int foodId, count;
        bool success;
    };
    void OpenMainScreen() override { ++mainOpened; }
    void OfferOfflineEarnings() override { ++offlineOffered; }
    void OpenChallengeResult(int foodId, int count, bool success, std::function<void()> close) override {
        results.push_back({foodId, count, success});
        // Kept, not called: the challenge stays open until the test runs onClose itself. A later
        // result would replace the callback.
        onClose = std::move(close);
    }
    void BlockTouches(bool blocked) override { blocks.push_back(blocked); }
    void OpenDebugConsole() override { ++consoleOpened; }

    int mainOpened = 0;
    int consoleOpened = 0;
    int offlineOffered = 0;
    std::vector<Result> results;
    std::vector<bool> blocks;
    std::function<void()> onClose;
};

// A stop goes into the same list as the track names, so a check of the whole list also catches an
// unexpected stop.
struct RecordingAudio : IAudio {
    Task<Status> Init() override { co_return Status::Ok(); }
    void PlayMusic(std::string_view name) override { music.emplace_back(name); }
    void StopMusic() override { music.emplace_back("(stop)"); }
    std::vector<std::string> music;
};

// Subscribing and unsubscribing share one function and the same four handlers, so the two cannot
// drift apart. The handlers are bound to this object, which must stay alive while it is
// registered.
struct BusRecorder : EventListener {
    void Register(bool on) {
        auto& bus = GlobalEvent::Dispatcher();
        bus.RegisterEvent(EventName::FinishChallenge, MakeHandler<&BusRecorder::OnFinish>(this), on);
        bus.RegisterEventFloat(EventName::RefreshChallengeTime, MakeHandler<&BusRecorder::OnTime>(this), on);
        bus.RegisterEvent(EventName::UnlockNewFood, MakeHandler<&BusRecorder::OnUnlock>(this), on);
        bus.RegisterEvent(EventName::RefreshAttribute, MakeHandler<&BusRecorder::OnAttribute>(this), on);
    }
    void OnFinish() { ++finished; }
    void OnTime(float remain) { times.push_back(remain); }
    void OnUnlock(int food) { unlocked.push_back(food); }
    void OnAttribute() { ++attributeRefreshes; }
    int finished = 0;
    int attributeRefreshes = 0;
    std::vector<float> times;
    std::vector<int> unlocked;
};

class ClickerMainTest : public ::testing::Test {
protected:
    // The order matters: the engine, the asset sources, the save documents and the tables have to
    // be in place before Init, which serves a food from them. The recorder joins the bus first as
    // well, so events raised during start-up are counted.
    void SetUp() override {
        Log::SetEnabled(false);
        engine = std::make_unique<Engine>();
        AssetManager::SetStreamingAssetsRoot(test::BuildDir());
        AnimatorAssets::SetSource(AnimatorAssets::FolderSource(test::SourceDir() / "data"));
        SaveDocManagerConfig config;
        config.docDir = dir / "Doc";
        config.aesKey = std::string(32, 'k');
        config.aesIv = std::string(16, 'i');
        ASSERT_TRUE(SaveDocManager::Instance().Initialize(std::move(config)).ok());
        ConfigManager::SetLoader(CfgDataTableLoader());
        ASSERT_TRUE(ConfigManager::LoadAll().ok());
        bus.Register(true);

        ClickerMain& c = Controller();
        c.SetScreens(&screens);
        c.SetAudio(&audio);
        // The coroutine's lambda shares ownership of the result slot, so a start-up still
        // unfinished when an assertion leaves SetUp does not write to a dead local.
        auto done = std::make_shared<std::optional<Status>>();
        c.StartTask(LambdaTask([&c, done]() -> Task<void> { *done = co_await c.Init(); }));
        // 600 frames are 20 seconds of game time. A start-up that hangs therefore ends in the
        // assertion below and not in an endless loop.
        for (int i = 0; i < 600 && !done->has_value(); ++i) Frame();
        ASSERT_TRUE(done->has_value()) << "the controller did not start";
        // The first star reaches the optional and the second the Status inside it, so has_value
        // must be asserted beforehand.
        ASSERT_TRUE(**done) << (*done)->message();
        Run(0.3); // the tap cooldowns run from the start
    }

    // GoogleTest calls this even when an assertion in SetUp failed. The recorder leaves the bus
    // while the dispatcher still exists, and pending saves finish while the engine and the
    // temporary folder are still there. The static services are then reset so that nothing carries
    // over to the next test.
    void TearDown() override {
        bus.Register(false);
        SaveDocManager::Instance().WaitForWrites();
        engine.reset();
        GlobalEvent::Destroy();
        ConfigManager::Reset();
        AssetManager::Reset();
        AnimatorAssets::SetSource({});
        Log::SetEnabled(true);
    }

    static ClickerMain& Controller() { return ClickerMain::Instance(); }
    // Waiting for the workers before the step means that background work queued earlier is
    // finished when the frame runs, so results do not depend on thread timing. One step is 1/30 s.
    void Frame() {
        engine->Workers().WaitIdle();
        engine->Step(1.0 / 30);
    }
    // Rounds to the nearest whole frame: Run(0.75) is 22.5 frames and steps 23, or about 0.767 s.
    // Checks close to a time limit have to allow for this.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) Frame();
    }
    // Taps like a quick player until `done` holds or `seconds` have passed.
    void TapUntil(const std::function<bool()>& done, double seconds) {
        // The condition is tested before each tap, so nothing is pressed once it holds. The inputs
        // cycle 1, 2, 3, one per frame, and each comes round again after 0.1 s.
        for (int i = 0; i < static_cast<int>(seconds * 30) && !done(); ++i) {
            Controller().ProcessInput(1 + i % 3);
            Frame();
        }
    }
    // Makes the character eat, chew and digest a great deal per tap.
    void MakeStrong() {
        AttributeDoc& doc = AttributeDoc::Doc();
        // Levels are written to the save document; the refresh afterwards makes the running
        // controller pick them up.
        for (int i = 0; i < 7; ++i) doc.SetAttributeLevel(i, 40);
        Controller().RefreshAttrubute();
    }

    // Declared first and so destroyed last, after the members that may still refer to files in it.
    test::TempDir dir;
    std::unique_ptr<Engine> engine;
    RecordingScreens screens;
    RecordingAudio audio;
    BusRecorder bus;
};

TEST_F(ClickerMainTest, BackQuoteKeyOpensTheDebugConsoleInTheFrameItArrives) {
    engine->Input().PushKey(Key::BackQuote);
    Frame();
    EXPECT_EQ(screens.consoleOpened, 1);
    // A key counts in one frame only; other keys do not open it.
    Frame();
    engine->Input().PushKey(Key::Digit1);
    engine->Input().PushKey(Key::Escape);
    Frame();
    EXPECT_EQ(screens.consoleOpened, 1);
    engine->Input().PushKey(Key::BackQuote);
    Frame();
    EXPECT_EQ(screens.consoleOpened, 2);
}

TEST_F(ClickerMainTest, InitServesTheCurrentFoodOpensTheMainScreenAndStartsTheAgesMusic) {
    ClickerMain& c = Controller();
    EXPECT_TRUE(c.Ready());
    // Fatal on purpose, because the next line indexes the first piece.
    ASSERT_EQ(c.FoodsOnTable(), 1u);
    EXPECT_EQ(c.TableFoods()[0]->FoodData().Id, AttributeDoc::Doc().CurFood());
    EXPECT_EQ(screens.offlineOffered, 1);
    EXPECT_EQ(screens.mainOpened, 1);
    EXPECT_THAT(audio.music, ElementsAre("BGM1"));
    EXPECT_GT(c.chewFoodStage().maxCount, 0);
    EXPECT_GT(c.digestStage().maxCount, 0);
    EXPECT_DOUBLE_EQ(c.goldFactor, 1.0);
}

TEST_F(ClickerMainTest, CoverMouthPausesEatingAndChewingButNotDigesting) {
    ClickerMain& c = Controller();
    c.ProcessInput(1); // take the food
    Run(1);
    // With an empty hand the later comparison of counts would hold trivially, whether or not the
    // pause worked.
    ASSERT_GT(c.eatFoodStage().count, 0) << "the food was not taken";
    // Gives the digest tap something to work on; a tap on an empty stomach changes nothing.
    c.digestStage().count = 10;

    c.CoverMouth();
    EXPECT_TRUE(c.InputPaused());
    Run(2);
    // Comes 2 s after the first cover. If it restarted the pause, input would still be held at the
    // 2.6 s check below.
    c.CoverMouth(); // within the pause: does not restart it
    const double inHand = c.eatFoodStage().count;
    c.ProcessInput(1);
    c.ProcessInput(3);
    Run(0.4);
    EXPECT_EQ(c.eatFoodStage().count, inHand) << "an eat tap acted during the pause";
    EXPECT_LT(c.digestStage().count, 10) << "a digest tap was refused during the pause";
    Run(0.2); // 2.6 s after the first cover: the second call did not extend the pause
    EXPECT_FALSE(c.InputPaused());
    c.ProcessInput(1);
    Run(0.5);
    EXPECT_LT(c.eatFoodStage().count, inHand);
}

// While a full mouth holds input back, the player sees and hears why: the character covers its
// mouth for the whole pause and the sound of it plays once.
TEST_F(ClickerMainTest, AFullMouthShowsTheCoverPoseForTheWholePause) {
    struct SfxLog : ISfxPlayer {
        std::vector<std::string> played;
        SfxHandle Play(std::string_view name) override {
            played.emplace_back(name);
            // Handles count up from 1, so each sound gets its own and 0 is not handed out.
            return played.size();
        }
        void Stop(SfxHandle) override {}
    } sounds;
    // The player is a local object, so it has to be unset before the test returns; the checks in
    // between are non-fatal and cannot skip that.
    Sfx::SetPlayer(&sounds);
    ClickerMain& c = Controller();
    Run(0.2);
    c.CoverMouth();
    int pausedFrames = 0;
    // The limit of 200 frames, about 6.7 s, stops the loop if the pause does not end.
    while (c.InputPaused() && pausedFrames < 200) {
        Frame();
        // Asked again after the step, because the frame that ends the pause may already have left
        // the pose.
        if (c.InputPaused()) {
            ++pausedFrames;
            EXPECT_TRUE(c.Actor().actorAnim->IsInState(ActorController::kBodyLayer, "shenti_wuzui")) << "frame " << pausedFrames;
        }
    }
    Sfx::SetPlayer(nullptr);
    // Two frames of slack cover the rounding at both ends: a pause of 2.5 s is 75 frames and needs
    // at least 73 counted here.
    EXPECT_GE(pausedFrames, static_cast<int>(ClickerMain::kCoverMouthPause * 30) - 2);
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), "Vomit"), 1);
}

TEST_F(ClickerMainTest, AutoEatTapsByItselfButNotWhileAChallengeIsSetUp) {
    ClickerMain& c = Controller();
    AttributeDoc::Doc().SetAutoEat(true);
    // Read before the refresh, so the factor of 5 is measured against the speed without automatic
    // eating.
    const double chewSpeed = c.chewFoodStage().reducePerInterval;
    c.RefreshAttrubute();
    EXPECT_TRUE(c.autoEat);
    EXPECT_DOUBLE_EQ(c.chewFoodStage().reducePerInterval, chewSpeed * 5);

    Run(2);
    // This counter goes up with a bite, and the test has sent no tap, so a value above zero proves
    // an automatic one.
    EXPECT_GT(GameDoc::Doc().GoldFoodCD(), 0) << "no automatic bite";

    c.StartChallenge(1, 3);
    Run(0.1);
    ASSERT_TRUE(c.isInChallenge);
    ASSERT_FALSE(c.isChallengeStart);
    Run(2.5); // still setting up (3 s in all)
    EXPECT_EQ(c.eatFoodStage().count, 0) << "an automatic tap during the set-up";
    EXPECT_EQ(c.FoodsOnTable(), 3u);
    Run(1);
    EXPECT_TRUE(c.isChallengeStart);
    Run(1);
    EXPECT_LT(c.FoodsOnTable(), 3u) << "automatic eating did not resume";
}

TEST_F(ClickerMainTest, WonChallengeUnlocksTheNextFoodAndClearingServesIt) {
    ClickerMain& c = Controller();
    MakeStrong();
    c.StartChallenge(1, 7);
    // 23 frames here plus 63 and 6 below: after 86 frames (2.87 s) the set-up must still run, and
    // after 92 (3.07 s) it must be over.
    Run(0.75);
    ASSERT_EQ(c.FoodsOnTable(), 7u);
    EXPECT_THAT(screens.blocks, ElementsAre(true));
    EXPECT_THAT(audio.music.back(), "Challenge");
    // The seven pieces in two rows of five columns, in serving order.
    std::vector<Vector3> placed;
    for (FoodBehaviour* food : c.TableFoods()) placed.push_back(food->gameObject().transform().localPosition);
    // The column is the index modulo 5 and the row the index divided by 5. Index 6 gives column 1,
    // x = -3.5 + 1.75 = -1.75, and row 1, y = 0.3.
    EXPECT_THAT(placed, ElementsAre(Vector3{-3.5f, 0.6f, 0}, Vector3{-1.75f, 0.6f, 0}, Vector3{0, 0.6f, 0},
                                    Vector3{1.75f, 0.6f, 0}, Vector3{3.5f, 0.6f, 0}, Vector3{-3.5f, 0.3f, 0},
                                    Vector3{-1.75f, 0.3f, 0}));
    Run(2.1);
    EXPECT_FALSE(c.isChallengeStart) << "the set-up ended before 0.7 + 2.3 seconds";
    Run(0.2);
    EXPECT_TRUE(c.isChallengeStart);
    EXPECT_THAT(screens.blocks, ElementsAre(true, false));

    TapUntil([&] { return !screens.results.empty(); }, 30);
    ASSERT_EQ(screens.results.size(), 1u);
    EXPECT_EQ(screens.results[0].foodId, 1);
    EXPECT_EQ(screens.results[0].count, 7);
    EXPECT_TRUE(screens.results[0].success);
    EXPECT_TRUE(c.challengeSuccess);
    EXPECT_EQ(AttributeDoc::Doc().UnlockFood(), 2);
    EXPECT_EQ(AttributeDoc::Doc().GetChallengeLevel(1), 1);
    EXPECT_EQ(AttributeDoc::Doc().CurFood(), 2) << "a first win moves on to the next food";
    EXPECT_THAT(bus.unlocked, ElementsAre(2));
    ASSERT_FALSE(bus.times.empty());
    // The first broadcast carries the full time, so a display starts at the limit and not one step
    // below it.
    EXPECT_FLOAT_EQ(bus.times.front(), ConfigManager::tables().TbGlobalSetting.foodChallengeTime());
    EXPECT_TRUE(c.isInChallenge) << "the challenge lasts until its result is closed";

    // No frame is run after this call: closing the result must itself end the challenge, change
    // the music and serve the new food.
    screens.onClose();
    EXPECT_FALSE(c.isInChallenge);
    EXPECT_EQ(bus.finished, 1);
    EXPECT_EQ(audio.music.back(), "BGM1");
    ASSERT_EQ(c.FoodsOnTable(), 1u);
    EXPECT_EQ(c.TableFoods()[0]->FoodData().Id, 2);
    EXPECT_EQ(c.FoodInHandObject(), nullptr);
}

TEST_F(ClickerMainTest, ChallengeLostWhenTimeRunsOutWithFoodLeft) {
    ClickerMain& c = Controller();
    c.StartChallenge(1, 5);
    Run(3.2);
    ASSERT_TRUE(c.isChallengeStart);
    c.ProcessInput(1); // take one piece and bite it once: food stays in the hand and the mouth
    Run(0.5);
    c.ProcessInput(1);
    // The extra second carries the run past the limit, since the countdown had already begun
    // before the taps.
    Run(ConfigManager::tables().TbGlobalSetting.foodChallengeTime() + 1);
    ASSERT_EQ(screens.results.size(), 1u);
    EXPECT_FALSE(screens.results[0].success);
    EXPECT_EQ(AttributeDoc::Doc().UnlockFood(), 1);
    EXPECT_LE(bus.times.back(), 0.0f);
}

TEST_F(ClickerMainTest, GiveUpShowsAnEmptyFailureAndTheRunningChallengeEndsSilently) {
    ClickerMain& c = Controller();
    c.StartChallenge(1, 5);
    Run(3.2);
    ASSERT_TRUE(c.isChallengeStart);
    // The result must appear within the call, before another frame runs. Its food id and count are
    // 0, not the 1 and 5 of the challenge.
    c.GiveUpChallenge();
    ASSERT_EQ(screens.results.size(), 1u);
    EXPECT_EQ(screens.results[0].foodId, 0);
    EXPECT_EQ(screens.results[0].count, 0);
    EXPECT_FALSE(screens.results[0].success);
    // Runs past the moment at which the abandoned countdown would have expired, when a leftover
    // task would add a second result.
    Run(ConfigManager::tables().TbGlobalSetting.foodChallengeTime() + 2);
    EXPECT_EQ(screens.results.size(), 1u) << "the given-up challenge reported a result of its own";
    EXPECT_EQ(AttributeDoc::Doc().UnlockFood(), 1);
    EXPECT_EQ(AttributeDoc::Doc().GetChallengeLevel(1), 0);

    screens.onClose();
    EXPECT_EQ(bus.finished, 1);
    EXPECT_FALSE(c.isInChallenge);
    ASSERT_EQ(c.FoodsOnTable(), 1u);
    EXPECT_EQ(c.TableFoods()[0]->FoodData().Id, 1);
}

TEST_F(ClickerMainTest, GoldFoodLiesAsideAndIsTakenAfterThePiecesBeforeIt) {
    ClickerMain& c = Controller();
    FoodBehaviour* gold = c.SendFood(ClickerMain::kGoldFoodId);
    ASSERT_NE(gold, nullptr);
    // The gold piece has a place of its own outside the rows, but it still queues by arrival, as
    // the ids below show.
    EXPECT_EQ(gold->gameObject().transform().localPosition, (Vector3{-1.8f, -0.1f, 0}));
    std::vector<int> ids;
    for (FoodBehaviour* food : c.TableFoods()) ids.push_back(food->FoodData().Id);
    EXPECT_THAT(ids, ElementsAre(1, ClickerMain::kGoldFoodId));

    c.ProcessInput(1);
    Run(1);
    ASSERT_NE(c.FoodInHandObject(), nullptr);
    EXPECT_EQ(c.FoodInHandObject()->FoodData().Id, 1);
    EXPECT_EQ(c.TableFoods().front()->FoodData().Id, ClickerMain::kGoldFoodId);
}

TEST_F(ClickerMainTest, TakeMomentWithTheHandFullTakesNothing) {
    // Quick taps can queue a second taking animation; its moment must not drop the piece in hand.
    ClickerMain& c = Controller();
    c.ProcessInput(1);
    Run(1);
    FoodBehaviour* held = c.FoodInHandObject();
    ASSERT_NE(held, nullptr);
    // Without a piece waiting on the table the take moment would have nothing to take, and the
    // test would pass for the wrong reason.
    c.SendFood(1);
    const size_t onTable = c.FoodsOnTable();
    const double inHand = c.eatFoodStage().count;
    c.OnAnimEvent("take");
    EXPECT_EQ(c.FoodInHandObject(), held);
    EXPECT_EQ(c.FoodsOnTable(), onTable);
    EXPECT_EQ(c.eatFoodStage().count, inHand);
}

TEST_F(ClickerMainTest, ANewChallengeSupersedesTheRunningOne) {
    ClickerMain& c = Controller();
    MakeStrong();
    c.StartChallenge(1, 3);
    Run(0.15);
    // The two challenges differ in size, so the pieces on the table and the count in the result
    // tell which one is running.
    c.StartChallenge(1, 2);
    Run(3.2);
    EXPECT_EQ(c.FoodsOnTable(), 2u) << "the first challenge went on laying out its pieces";
    TapUntil([&] { return !screens.results.empty(); }, 30);
    // Leaves time for a late result from the first challenge to show up.
    Run(1);
    ASSERT_EQ(screens.results.size(), 1u) << "both challenges reported a result";
    EXPECT_EQ(screens.results[0].count, 2);
    EXPECT_TRUE(screens.results[0].success);
}

// A challenge superseded during its set-up gives its touch block back: every block taken is
// released once, and none is released that was not taken.
TEST_F(ClickerMainTest, ASupersededSetUpReleasesItsTouchBlockOnce) {
    ClickerMain& c = Controller();
    MakeStrong();
    // One moment falls early, while pieces are being laid out, the other just before the set-up
    // ends.
    for (double supersededAfter : {0.15, 2.95}) {
        SCOPED_TRACE(supersededAfter);
        screens.blocks.clear();
        c.StartChallenge(1, 3);
        Run(supersededAfter);
        c.StartChallenge(1, 2);
        Run(3.5);
        int held = 0;
        for (bool blocked : screens.blocks) {
            // A running balance: block, release, block, release gives 1, 0, 1, 0. Two blocks
            // followed by two releases also pass, but a release that comes first gives -1.
            held += blocked ? 1 : -1;
            EXPECT_GE(held, 0) << "a release without a block";
        }
        EXPECT_EQ(held, 0) << "a block left behind";
        // Two blocks and two releases. Without this check an empty log would balance as well.
        EXPECT_EQ(screens.blocks.size(), 4u);
        TapUntil([&] { return !screens.results.empty(); }, 30);
        Run(1);
        ASSERT_EQ(screens.results.size(), 1u);
        // An old result would end the next round's tapping at once and spoil its count.
        screens.results.clear();
        // The callback is taken out before it runs, so the next round cannot call a stale one.
        if (auto close = std::exchange(screens.onClose, nullptr)) close();
        Run(1);
    }
}

} // namespace
} // namespace nomlet
