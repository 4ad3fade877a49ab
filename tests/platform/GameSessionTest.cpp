// The session the window and the headless game start through: the stand-in advert network it
// installs for the run with its settings, the listener sequence an advert goes through on screen,
// the events file, and what leaving (or dying) during an advert does to its reward.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "framework/UIDriver.h"
#include "framework/UIManager.h"
#include "framework/GlobalEvent.h"
#include "gameplay/ADManager.h"
#include "gameplay/CSJManager.h"
#include "gameplay/Tools.h"
#include "platform/GameSession.h"
#include "save/GameDoc.h"
#include "save/SaveDocManager.h"
#include "save/SignInDoc.h"
#include "ui/AdvertUICtrl.h"
#include "ui/GoldResultUICtrl.h"
#include "ui/MainUICtrl.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// The shipped settings with "ads" replaced (or removed, when `ads` is null), written into `dir`.
std::filesystem::path SettingsWith(const test::TempDir& dir, const std::optional<nlohmann::json>& ads) {
    // Starting from the shipped file keeps the other settings as the game has them, so a test
    // varies only the adverts.
    auto text = ReadWholeFile(test::SourceDir() / "settings/nomlet.json");
    EXPECT_TRUE(text.ok());
    // If the read failed, the expectation above has recorded it; the empty object merely keeps the
    // parser from throwing.
    nlohmann::json settings = nlohmann::json::parse(text.ok() ? *text : "{}");
    // The key is erased in either case. With no value given it stays absent, which is how a test
    // reaches the network's defaults.
    settings.erase("ads");
    if (ads) settings["ads"] = *ads;
    const std::filesystem::path file = dir / "settings.json";
    EXPECT_TRUE(WriteFileAtomically(file, settings.dump()).ok());
    return file;
}

// Builds the options of a run on the test's own folder. Two sessions given the same `dir` share
// `data`, so the second one starts from what the first one saved.
GameOptions Options(const test::TempDir& dir, const std::filesystem::path& settings) {
    GameOptions options;
    options.settingsFile = settings;
    options.streamingAssets = test::BuildDir();
    options.resourcesDir = test::SourceDir() / "data/Resources";
    options.dataDir = dir / "data";
    // A fixed start keeps the daily claims independent of the day on which the tests run.
    options.startUtcMs = 1772442000000; // 2026-03-02 09:00 UTC
    options.log = false;
    return options;
}

// Asks for the instance first, because this is also called after a shutdown and after a start that
// failed.
bool NetworkInstalled() { return ADManager::HasInstance() && ADManager::Instance().Network() != nullptr; }

// Frames until `done`, at most `limit`; -1 when it never came.
int FramesUntil(GameBootstrap& game, const std::function<bool()>& done, int limit = 30 * 100) {
    // The condition is checked before each step, so something already true gives 0, and the result
    // is the number of frames stepped. The default limit of 3000 frames is 100 s of game time.
    for (int frame = 0; frame < limit; ++frame) {
        if (done()) return frame;
        game.StepFrame();
    }
    // One more check for the state left by the last step, which the loop itself did not look at.
    return done() ? limit : -1;
}

int CountLines(const std::filesystem::path& file, const std::string& event) {
    auto text = ReadWholeFile(file);
    // A missing file counts as no events.
    if (!text) return 0;
    int count = 0;
    // Matches the key and value as compact JSON, with no space after the colon. It counts
    // occurrences, which equals the number of lines as long as each line holds one event.
    for (size_t at = text->find("\"event\":\"" + event + "\""); at != std::string::npos; at = text->find("\"event\":\"" + event + "\"", at + 1)) ++count;
    return count;
}

// The daily gold offer, watched to the end of its count-down and closed with the close button.
TEST(GameSessionTest, AnAdvertRewardsAfterItsLengthAndItsCloseLoadsTheNext) {
    struct Row {
        const char* label;
        std::optional<nlohmann::json> ads;
        double seconds;
    } rows[] = {{"no setting", std::nullopt, StandInAdNetwork::kDefaultLengthSeconds},
                {"at once", nlohmann::json{{"standInSeconds", 0}}, 0},
                {"45 s", nlohmann::json{{"standInSeconds", 45}}, 45}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        test::TempDir dir;
        GameSession session(Options(dir, SettingsWith(dir, row.ads)));
        GameBootstrap& game = session.Bootstrap();
        ASSERT_TRUE(game.Start());
        ADManager& ads = ADManager::Instance();
        ASSERT_EQ(ads.Network(), &CSJManager::Instance());
        EXPECT_EQ(session.Adverts().LengthSeconds(), row.seconds);
        ASSERT_GE(FramesUntil(game, [&] { return ads.IsReadyVideoAd(); }), 0) << "the start preloads an advert";
        ASSERT_GE(FramesUntil(game, [] { return UIManager::Instance().Get<MainUICtrl>()->IsOpen(); }), 0);

        // Taken before the show, so the checks after it measure the change and not the balance of
        // a new game.
        const int coupons = GameDoc::Doc().AdCoupon();
        const int claims = SignInDoc::Doc().DailyGoldClaimCount();
        ASSERT_TRUE(ads.ShowVideoAD(AdOffer{MainUICtrl::kDailyGoldOffer}));
        AdvertUICtrl* window = UIManager::Instance().Get<AdvertUICtrl>();
        // The count-down the viewer sees: every whole second from the length down, then the reward.
        std::vector<int> counted;
        // The condition doubles as a sampler. `FramesUntil` calls it once before every step, so
        // each value of the count-down is noted when it first appears, up to the frame of the
        // reward.
        const int frames = FramesUntil(game, [&] {
            if (counted.empty() || counted.back() != window->SecondsLeft()) counted.push_back(window->SecondsLeft());
            return session.Adverts().Rewarded();
        });
        // Allows one and a half frames either way. For 45 s that means 1350 frames, give or take
        // one.
        EXPECT_NEAR(frames / 30.0, row.seconds, 1.5 / 30);
        ASSERT_FALSE(counted.empty());
        EXPECT_EQ(counted.front(), static_cast<int>(row.seconds));
        for (size_t i = 1; i < counted.size(); ++i) EXPECT_EQ(counted[i], counted[i - 1] - 1) << "after " << counted[i - 1];
        // Both ends are counted: 45 s shows 45 down to 0, which is 46 values, and an advert of no
        // length shows the single value 0.
        EXPECT_EQ(counted.size(), static_cast<size_t>(row.seconds) + 1);
        EXPECT_EQ(counted.back(), 0);
        if (row.seconds > 0) { // an advert of no length pays before its window is built
            ASSERT_TRUE(window->view.Get() && window->view->CountDown.Get());
            EXPECT_EQ(window->view->CountDown->text(), Tools::GetLocalString("ui_advert_rewarded"));
        }
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), coupons + 1);
        EXPECT_EQ(SignInDoc::Doc().DailyGoldClaimCount(), claims + 1);
        // Once the reward is granted, no pending advert may remain in the document, or a later
        // start could pay for it again.
        EXPECT_FALSE(GameDoc::Doc().PendingAd());
        game.StepFrame();
        EXPECT_TRUE(window->IsOpen()) << "the advert stays until the viewer closes it";
        // The advert covers the game: a tap on the main screen reaches the advert, not the button.
        auto tap = UIDriver::Click("MainUI:EatBtn");
        ASSERT_TRUE(tap) << tap.message();
        EXPECT_NE(tap->hit.find("AdvertUI"), std::string::npos) << tap->hit;
        EXPECT_TRUE(tap->clicked.empty()) << tap->clicked;
        EXPECT_TRUE(ads.IsShowingVideoAd());

        // Closing ends the showing at once, without a frame in between. The preload that follows
        // needs frames, so it is waited for.
        ASSERT_TRUE(window->OnCloseBtn());
        EXPECT_FALSE(ads.IsShowingVideoAd());
        EXPECT_GE(FramesUntil(game, [&] { return ads.IsReadyVideoAd(); }), 0) << "the close preloads the next";
        // Checked a second time after the close, since the reward belongs to the verdict and
        // closing must not add another.
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), coupons + 1);
        EXPECT_EQ(CountLines(dir / "data" / StandInAnalytics::kFileName, "total_ads"), 1);

        ASSERT_TRUE(game.Shutdown());
        EXPECT_FALSE(NetworkInstalled());
    }
}

// The network's settings and the script's decisions: what the viewer gets, and when the next
// advert is ready.
TEST(GameSessionTest, FillLatencyFailureAndEarlyCloseFollowTheSettings) {
    // One row per setting or script decision. `readyAtStart` is about the stock soon after the
    // start, and `rewarded` about the outcome of the first advert that can be shown.
    struct Row {
        const char* label;
        nlohmann::json ads;
        bool failNext, skipNext;
        bool readyAtStart;    // an advert is in stock half a second after the start
        bool rewarded;        // the advert shown (once one is ready) pays
    } rows[] = {
        {"watched", {{"standInSeconds", 2}}, false, false, true, true},
        {"slow load", {{"standInSeconds", 2}, {"loadSeconds", 5}}, false, false, false, true},
        {"no fill", {{"standInSeconds", 2}, {"fill", 0}}, false, false, false, false},
        {"start fails", {{"standInSeconds", 2}, {"startFails", true}}, false, false, false, true},
        {"viewer leaves after 1 s", {{"standInSeconds", 2}, {"closeEarlySeconds", 1}}, false, false, true, false},
        {"skipped by the script", {{"standInSeconds", 2}}, false, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        test::TempDir dir;
        GameSession session(Options(dir, SettingsWith(dir, row.ads)));
        GameBootstrap& game = session.Bootstrap();
        ASSERT_TRUE(game.Start());
        ADManager& ads = ADManager::Instance();
        // Twenty frames are two thirds of a second: enough for a load with the default latency,
        // far too short for the row that takes 5 s.
        for (int frame = 0; frame < 20; ++frame) game.StepFrame();
        EXPECT_EQ(CSJManager::Instance().rewardAdList.size(), row.readyAtStart ? 1u : 0u);
        // Set after the start and before the show, so it applies to the advert this row is about
        // to present.
        if (row.skipNext) session.Adverts().SkipNextAdvert();
        // A refused press starts the load it lacked; the player presses again later.
        const int ready = FramesUntil(game, [&] { return ads.IsReadyVideoAd(); }, 30 * 10);
        // Reached when no advert came within 300 frames, or 10 s. Only a row that expects no
        // reward may end up here, and the press must be refused with this exact message.
        if (ready < 0) {
            EXPECT_FALSE(row.rewarded);
            EXPECT_EQ(ads.ShowVideoAD(AdOffer{MainUICtrl::kDailyGoldOffer}).message(), "no advert is ready");
            ASSERT_TRUE(game.Shutdown());
            continue;
        }
        const int coupons = GameDoc::Doc().AdCoupon();
        ASSERT_TRUE(ads.ShowVideoAD(AdOffer{MainUICtrl::kDailyGoldOffer}));
        // Waits for whichever comes first, the verdict or the window closing, because the rows
        // where the viewer leaves get no verdict. The 5 s limit is well beyond the 2 s length.
        FramesUntil(game, [&] { return session.Adverts().Rewarded() || !ads.IsShowingVideoAd(); }, 30 * 5);
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), coupons + (row.rewarded ? 1 : 0));
        if (!row.rewarded) {
            EXPECT_FALSE(ads.IsShowingVideoAd()) << "closed by the viewer";
            EXPECT_FALSE(UIManager::Instance().Get<AdvertUICtrl>()->IsOpen());
        }
        // The count is the same for watched and abandoned adverts, so it cannot depend on the
        // reward.
        EXPECT_EQ(CountLines(dir / "data" / StandInAnalytics::kFileName, "total_ads"), 1) << "counted at the show";
        ASSERT_TRUE(game.Shutdown());
    }
}

// A load that fails leaves the stock empty until the next press asks again.
TEST(GameSessionTest, AFailedLoadIsAskedForAgainByTheNextPress) {
    test::TempDir dir;
    GameSession session(Options(dir, SettingsWith(dir, nlohmann::json{{"standInSeconds", 0}})));
    GameBootstrap& game = session.Bootstrap();
    ASSERT_TRUE(game.Start());
    ADManager& ads = ADManager::Instance();
    ASSERT_GE(FramesUntil(game, [&] { return ads.IsReadyVideoAd(); }), 0);
    // Armed only after the first load has arrived, so the load that fails is the one started after
    // this advert.
    session.Adverts().FailNextLoad();
    ASSERT_TRUE(ads.ShowVideoAD(AdOffer{MainUICtrl::kDailyGoldOffer}));
    // Gives the advert window a frame to open before its close button is used.
    game.StepFrame();
    ASSERT_TRUE(UIManager::Instance().Get<AdvertUICtrl>()->OnCloseBtn());
    for (int frame = 0; frame < 30; ++frame) game.StepFrame();
    // One load at the start and one after the advert. A third would mean that a failure retries by
    // itself.
    EXPECT_EQ(session.Adverts().Loads(), 2);
    EXPECT_FALSE(CSJManager::Instance().loadingRewardAd) << "the failed load is over";
    // The press is refused because the stock is empty, yet it has a side effect that the next line
    // checks: it starts a load.
    EXPECT_FALSE(ads.ShowVideoAD(AdOffer{MainUICtrl::kDailyGoldOffer}));
    EXPECT_EQ(session.Adverts().Loads(), 3) << "the refused press asked for one";
    EXPECT_GE(FramesUntil(game, [&] { return ads.IsReadyVideoAd(); }), 0);
    ASSERT_TRUE(game.Shutdown());
}

// A length the network cannot play is an error of the start, before any document is touched.
TEST(GameSessionTest, ABadAdvertSettingStopsTheStart) {
    // The values sit just outside the accepted ranges or have the wrong type; 601 is one above the
    // limit of 600. Where only the key is given, the rest of the message is left open.
    struct Row {
        nlohmann::json ads;
        const char* expected;
    } rows[] = {{{{"standInSeconds", "soon"}}, "setting ads.standInSeconds must be a number"},
                {{{"standInSeconds", -1}}, "setting ads.standInSeconds must be 0 to 600 seconds, not -1"},
                {{{"standInSeconds", 601}}, "setting ads.standInSeconds must be 0 to 600 seconds, not 601"},
                {{{"fill", 1.5}}, "setting ads.fill must be 0 to 1, not 1.5"},
                {{{"loadSeconds", -2}}, "setting ads.loadSeconds must be 0 to 60 seconds, not -2"},
                {{{"startFails", "no"}}, "ads.startFails"},
                {{{"rewardSlotId", 5}}, "ads.rewardSlotId"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ads.dump());
        test::TempDir dir;
        GameSession session(Options(dir, SettingsWith(dir, row.ads)));
        Status started = session.Bootstrap().Start();
        ASSERT_FALSE(started);
        EXPECT_NE(started.message().find(row.expected), std::string::npos) << started.message();
        EXPECT_FALSE(NetworkInstalled());
        // Shutting down must also succeed after a start that was refused.
        EXPECT_TRUE(session.Bootstrap().Shutdown());
        // The player's folder must not exist, which shows that the settings are checked before any
        // save is created.
        EXPECT_FALSE(std::filesystem::exists(dir / "data/Doc/Player"));
    }
}

TEST(GameSessionTest, LeavingDuringAnAdvertDropsItUnrewarded) {
    test::TempDir dir;
    // Uses the default length, and the test relies on it being longer than the one second played
    // below.
    const auto settings = SettingsWith(dir, std::nullopt);
    {
        GameSession session(Options(dir, settings));
        GameBootstrap& game = session.Bootstrap();
        ASSERT_TRUE(game.Start());
        ASSERT_GE(FramesUntil(game, [] { return ADManager::Instance().IsReadyVideoAd(); }), 0);
        ASSERT_TRUE(ADManager::Instance().ShowVideoAD(AdOffer{MainUICtrl::kDailyGoldOffer}));
        // Thirty frames put the shutdown one second into the advert, before its verdict.
        for (int frame = 0; frame < 30; ++frame) game.StepFrame();
        ASSERT_TRUE(game.Shutdown());
        EXPECT_FALSE(session.Adverts().IsShowing());
        EXPECT_FALSE(NetworkInstalled());
    }
    // The first session has ended with its block, because the managers are shared instances. This
    // one opens the same data folder and shows what was really saved.
    GameSession again(Options(dir, settings));
    ASSERT_TRUE(again.Bootstrap().Start());
    EXPECT_EQ(GameDoc::Doc().AdCoupon(), 0) << "an unconfirmed view grants nothing";
    EXPECT_EQ(SignInDoc::Doc().DailyGoldClaimCount(), 0);
    EXPECT_FALSE(GameDoc::Doc().PendingAd());
}

// The game dies (its data folder is copied as it stands on disk) at a moment of an advert; the
// next start from that copy grants the reward once if the view was confirmed, never twice.
TEST(GameSessionTest, AGameKilledAroundTheVerdictGrantsTheRewardOnce) {
    // The four moments lie on either side of the two steps that matter, the verdict and the grant.
    // Only the first comes before the verdict, so only it expects nothing.
    enum class Kill { DuringPlay, AtTheGrant, BeforeTheClose, AfterTheClose };
    struct Row {
        const char* label;
        Kill kill;
        int coupons, claims;
    } rows[] = {{"during the count-down", Kill::DuringPlay, 0, 0},
                {"between the verdict and the grant", Kill::AtTheGrant, 1, 1},
                {"between the verdict and the close", Kill::BeforeTheClose, 1, 1},
                {"after the close", Kill::AfterTheClose, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        test::TempDir dir;
        const auto settings = SettingsWith(dir, nlohmann::json{{"standInSeconds", 2}});
        const std::filesystem::path copy = dir / "killed";
        // Copies what is on disk and leaves the running game alone. Changes held only in memory
        // are missing from the copy, just as they would be after a real kill. It runs once per
        // row, since copying over existing files would fail.
        auto kill = [&] {
            std::filesystem::copy(dir / "data", copy, std::filesystem::copy_options::recursive);
            std::filesystem::remove(copy / StandInAnalytics::kFileName);
        };
        {
            GameSession session(Options(dir, settings));
            GameBootstrap& game = session.Bootstrap();
            ASSERT_TRUE(game.Start());
            ADManager& ads = ADManager::Instance();
            // Takes over the offer's handler so that the copy is made after the verdict but before
            // the grant. The handler then grants the gold itself, so the original run can finish
            // normally.
            if (row.kill == Kill::AtTheGrant) {
                ads.RegisterOffer(MainUICtrl::kDailyGoldOffer, [&](int32_t) {
                    kill();
                    UIManager::Instance().Get<MainUICtrl>()->GrantDailyGold();
                });
            }
            ASSERT_GE(FramesUntil(game, [&] { return ads.IsReadyVideoAd(); }), 0);
            ASSERT_TRUE(ads.ShowVideoAD(AdOffer{MainUICtrl::kDailyGoldOffer}));
            // One second into a 2 s advert. The run then goes on to the reward, but the copy is
            // already made and does not see it.
            if (row.kill == Kill::DuringPlay) {
                for (int frame = 0; frame < 30; ++frame) game.StepFrame();
                kill();
            }
            ASSERT_GE(FramesUntil(game, [&] { return session.Adverts().Rewarded(); }), 0);
            // No frame is stepped between the verdict and this copy, so it relies on the confirmed
            // view being on disk by then.
            if (row.kill == Kill::BeforeTheClose) kill();
            game.StepFrame();
            ASSERT_TRUE(UIManager::Instance().Get<AdvertUICtrl>()->OnCloseBtn());
            game.StepFrame();
            if (row.kill == Kill::AfterTheClose) kill();
            ASSERT_TRUE(game.Shutdown());
        }
        // The same settings with only the data folder changed to the copy, so this start sees
        // exactly the state at the kill.
        GameOptions options = Options(dir, settings);
        options.dataDir = copy;
        GameSession again(options);
        ASSERT_TRUE(again.Bootstrap().Start());
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), row.coupons);
        EXPECT_EQ(SignInDoc::Doc().DailyGoldClaimCount(), row.claims);
        EXPECT_FALSE(GameDoc::Doc().PendingAd());
        // The gold of the claim is offered again until its result window is claimed.
        GoldResultUICtrl* result = UIManager::Instance().Get<GoldResultUICtrl>();
        // Sixty frames, or two seconds, are allowed for the window to open. The row without a
        // claim runs through them to show that it stays closed.
        const bool offered = FramesUntil(again.Bootstrap(), [&] { return result->IsOpen(); }, 60) >= 0;
        EXPECT_EQ(offered, row.claims > 0);
        if (offered) {
            EXPECT_GT(result->gold, 0);
            // The window must offer exactly the amount recorded as unclaimed; claiming it then
            // brings that record to zero.
            EXPECT_EQ(result->gold, GameDoc::Doc().UnclaimedGold());
            ASSERT_TRUE(result->Claim());
            EXPECT_EQ(GameDoc::Doc().UnclaimedGold(), 0);
        }
        ASSERT_TRUE(again.Bootstrap().Shutdown());
    }
}

// The full-screen advert through the stand-in network: loaded on the first request, shown in the
// advert window counting down to its end; it pays nothing, counts no "total_ads" and closes with
// the close button. The build-wide switch keeps it from ever being ready.
TEST(GameSessionTest, AFullScreenAdvertShowsInTheAdvertWindowAndPaysNothing) {
    test::TempDir dir;
    GameSession session(Options(dir, SettingsWith(dir, nlohmann::json{{"standInSeconds", 2}})));
    GameBootstrap& game = session.Bootstrap();
    ASSERT_TRUE(game.Start());
    ADManager& ads = ADManager::Instance();
    // This switch is static and outlives the session, so it is set back below before the rest of
    // the test needs adverts.
    GameConfig::isNoAds = true;
    // The first question is asked with the switch on, so neither this call nor the frames after it
    // may make an advert ready.
    EXPECT_FALSE(ads.IsReadyInterstitialAd());
    for (int frame = 0; frame < 10; ++frame) game.StepFrame();
    EXPECT_FALSE(ads.IsReadyInterstitialAd()) << "switched off: never ready";
    GameConfig::isNoAds = false;
    ASSERT_GE(FramesUntil(game, [&] { return ads.IsReadyInterstitialAd(); }), 0);
    const int coupons = GameDoc::Doc().AdCoupon();
    ads.ShowInterstitialAD();
    AdvertUICtrl* window = UIManager::Instance().Get<AdvertUICtrl>();
    ASSERT_GE(FramesUntil(game, [&] { return window->IsOpen(); }, 10), 0);
    // The same window serves both kinds of advert. This flag tells them apart, and it must turn
    // true again for the rewarded advert at the end.
    EXPECT_FALSE(window->Rewarded());
    EXPECT_TRUE(session.Adverts().IsShowingFullScreen());
    EXPECT_EQ(window->SecondsLeft(), 2);
    // Ninety frames, or three seconds, for a count-down of two.
    ASSERT_GE(FramesUntil(game, [&] { return window->SecondsLeft() == 0; }, 30 * 3), 0);
    EXPECT_TRUE(window->IsOpen()) << "it stays until the viewer closes it";
    ASSERT_TRUE(window->OnCloseBtn());
    EXPECT_FALSE(session.Adverts().IsShowing());
    // The network stops showing as soon as the button is pressed, but the window needs this frame
    // to close.
    game.StepFrame();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(GameDoc::Doc().AdCoupon(), coupons);
    EXPECT_FALSE(GameDoc::Doc().PendingAd());
    EXPECT_EQ(CountLines(dir / "data" / StandInAnalytics::kFileName, "total_ads"), 0);
    EXPECT_EQ(session.Adverts().FullScreenShown(), 1);
    // A rewarded advert shows as one again afterwards.
    ASSERT_GE(FramesUntil(game, [&] { return ads.IsReadyVideoAd(); }), 0);
    ASSERT_TRUE(ads.ShowVideoAD(AdOffer{MainUICtrl::kDailyGoldOffer}));
    game.StepFrame();
    EXPECT_TRUE(window->Rewarded());
    ASSERT_TRUE(game.Shutdown());
}

// Gold on its way to the balance is owed: a game killed while a coin flies (a bite's, or the daily
// gold claimed from its result window) pays it at the next start, once.
TEST(GameSessionTest, AGameKilledWhileACoinFliesPaysItAtTheNextStart) {
    // Two ways to put a coin in the air: an event with a fixed amount, and the claim of a result
    // window.
    enum class Source { Bite, DailyGold };
    struct Row {
        const char* label;
        Source source;
    } rows[] = {{"a bite's coin", Source::Bite}, {"the daily gold's coin", Source::DailyGold}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        test::TempDir dir;
        const auto settings = SettingsWith(dir, std::nullopt);
        const std::filesystem::path copy = dir / "killed";
        // Kept outside the inner block, because the starts from the copy compare against the
        // values of the first run.
        double gold = 0, paid = 0;
        {
            GameSession session(Options(dir, settings));
            GameBootstrap& game = session.Bootstrap();
            ASSERT_TRUE(game.Start());
            MainUICtrl* main = UIManager::Instance().Get<MainUICtrl>();
            ASSERT_GE(FramesUntil(game, [&] { return main->IsOpen(); }), 0);
            // A quiet spell, so that the next change is written in its own frame.
            for (int frame = 0; frame < 60; ++frame) game.StepFrame();
            // The balance before the coin. Every later expectation is this value plus `paid`,
            // counted once.
            gold = GameDoc::Doc().Gold();
            if (row.source == Source::Bite) {
                paid = 250;
                GlobalEvent::Dispatcher().Dispatch(EventName::FlyGold, paid);
            } else {
                main->GrantDailyGold();
                GoldResultUICtrl* result = UIManager::Instance().Get<GoldResultUICtrl>();
                ASSERT_GE(FramesUntil(game, [&] { return result->IsOpen(); }), 0);
                // A second quiet spell, because opening the window may itself have changed the
                // documents.
                for (int frame = 0; frame < 60; ++frame) game.StepFrame();
                // Read before the claim, while the window still holds the amount.
                paid = result->gold;
                ASSERT_TRUE(result->Claim());
            }
            ASSERT_EQ(main->CoinsInFlight(), 1);
            // While the coin flies its amount is recorded separately, which is what a later start
            // can pay from.
            EXPECT_EQ(GameDoc::Doc().GoldInFlight(), paid);
            // Looks into the saved file itself and not the document in memory, because the copy
            // below takes only what has been written. Ten frames are allowed for the write.
            ASSERT_GE(FramesUntil(game, [&] {
                          auto text = SaveDocManager::Instance().ReadFromFile("Game");
                          return text && text->find("GoldInFlight") != std::string::npos;
                      }, 10), 0);
            // If the coin had landed already, the copy could hold the finished balance and the
            // test would prove nothing about gold in flight.
            ASSERT_EQ(main->CoinsInFlight(), 1) << "still flying when the game dies";
            std::filesystem::copy(dir / "data", copy, std::filesystem::copy_options::recursive);
            // The first run goes on after the copy, to check that the ordinary landing pays the
            // same amount and clears the record.
            ASSERT_GE(FramesUntil(game, [&] { return main->CoinsInFlight() == 0; }), 0);
            EXPECT_EQ(GameDoc::Doc().Gold(), gold + paid) << "landed in the run that goes on";
            EXPECT_EQ(GameDoc::Doc().GoldInFlight(), 0);
            ASSERT_TRUE(game.Shutdown());
        }
        GameOptions options = Options(dir, settings);
        options.dataDir = copy;
        // Two starts from the same copy: the first pays the owed gold and the second must not pay
        // it again. With 100 gold and a coin of 250, both must show 350.
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "the start after the kill" : "the start after that");
            GameSession again(options);
            ASSERT_TRUE(again.Bootstrap().Start());
            ASSERT_GE(FramesUntil(again.Bootstrap(), [] { return UIManager::Instance().Get<MainUICtrl>()->IsOpen(); }), 0);
            EXPECT_EQ(GameDoc::Doc().Gold(), gold + paid);
            EXPECT_EQ(GameDoc::Doc().GoldInFlight(), 0);
            // For the daily gold the claim was made before the kill, so the amount may come back
            // only as the coin's payment and not as a new offer as well.
            EXPECT_EQ(GameDoc::Doc().UnclaimedGold(), 0) << "the result was claimed: not offered again";
            EXPECT_FALSE(UIManager::Instance().Get<GoldResultUICtrl>()->IsOpen());
            ASSERT_TRUE(again.Bootstrap().Shutdown());
        }
    }
}

} // namespace
} // namespace nomlet
