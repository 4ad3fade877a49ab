// The session the window and the headless game start through: the advert network it installs for
// the run, with the length of the build setting, and what leaving the game does to an advert.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "gameplay/ADManager.h"
#include "platform/GameSession.h"
#include "save/GameDoc.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// The shipped settings with "ads" replaced (or removed, when `ads` is null), written into `dir`.
std::filesystem::path SettingsWith(const test::TempDir& dir, const std::optional<nlohmann::json>& ads) {
    auto text = ReadWholeFile(test::SourceDir() / "settings/nomlet.json");
    EXPECT_TRUE(text.ok());
    nlohmann::json settings = nlohmann::json::parse(text.ok() ? *text : "{}");
    settings.erase("ads");
    if (ads) settings["ads"] = *ads;
    const std::filesystem::path file = dir / "settings.json";
    EXPECT_TRUE(WriteFileAtomically(file, settings.dump()).ok());
    return file;
}

GameOptions Options(const test::TempDir& dir, const std::filesystem::path& settings) {
    GameOptions options;
    options.settingsFile = settings;
    options.streamingAssets = test::BuildDir();
    options.resourcesDir = test::SourceDir() / "data/Resources";
    options.dataDir = dir / "data";
    options.startUtcMs = 1772442000000; // 2026-03-02 09:00 UTC
    options.log = false;
    return options;
}

bool NetworkInstalled() { return ADManager::HasInstance() && ADManager::Instance().Network() != nullptr; }

TEST(GameSessionTest, AnAdvertPaysAfterTheSettingsLengthOfFrames) {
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
        ASSERT_EQ(ads.Network(), &session.Adverts());
        EXPECT_EQ(session.Adverts().LengthSeconds(), row.seconds);

        const int coupons = GameDoc::Doc().AdCoupon();
        bool rewarded = false;
        ASSERT_TRUE(ads.ShowVideoAD([&rewarded] { rewarded = true; }));
        int frames = 0;
        for (; !rewarded && frames < 30 * 100; ++frames) {
            EXPECT_FALSE(ads.IsReadyVideoAd()) << "a second advert while one plays";
            game.StepFrame();
        }
        EXPECT_TRUE(rewarded);
        EXPECT_NEAR(frames / 30.0, row.seconds, 1.5 / 30);
        EXPECT_EQ(GameDoc::Doc().AdCoupon(), coupons + 1);
        EXPECT_TRUE(ads.IsReadyVideoAd());

        ASSERT_TRUE(game.Shutdown());
        EXPECT_FALSE(NetworkInstalled());
    }
}

// A length the network cannot play is an error of the start, before any document is touched.
TEST(GameSessionTest, ABadAdvertLengthStopsTheStart) {
    struct Row {
        nlohmann::json seconds;
        const char* expected;
    } rows[] = {{"soon", "setting ads.standInSeconds must be a number"},
                {-1, "setting ads.standInSeconds must be 0 to 600 seconds, not -1"},
                {601, "setting ads.standInSeconds must be 0 to 600 seconds, not 601"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds.dump());
        test::TempDir dir;
        GameSession session(Options(dir, SettingsWith(dir, nlohmann::json{{"standInSeconds", row.seconds}})));
        Status started = session.Bootstrap().Start();
        ASSERT_FALSE(started);
        EXPECT_NE(started.message().find(row.expected), std::string::npos) << started.message();
        EXPECT_FALSE(NetworkInstalled());
        EXPECT_TRUE(session.Bootstrap().Shutdown());
        EXPECT_FALSE(std::filesystem::exists(dir / "data/Doc/Player"));
    }
}

TEST(GameSessionTest, LeavingDuringAnAdvertDropsItUnrewarded) {
    test::TempDir dir;
    GameSession session(Options(dir, SettingsWith(dir, std::nullopt)));
    GameBootstrap& game = session.Bootstrap();
    ASSERT_TRUE(game.Start());
    bool rewarded = false;
    ASSERT_TRUE(ADManager::Instance().ShowVideoAD([&rewarded] { rewarded = true; }));
    for (int frame = 0; frame < 30; ++frame) game.StepFrame();
    ASSERT_TRUE(game.Shutdown());
    EXPECT_FALSE(rewarded);
    EXPECT_FALSE(session.Adverts().IsShowing());
    EXPECT_FALSE(NetworkInstalled());
}

} // namespace
} // namespace nomlet
