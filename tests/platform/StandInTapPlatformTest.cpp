// The stand-in TapTap platform in a running game: its login dialog and what its buttons and a
// script's decisions answer, and its settings at the start.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "framework/UIDriver.h"
#include "framework/UIManager.h"
#include "platform/GameSession.h"
#include "platform/TapSDKManager.h"
#include "protocol/PlatformIdentity.h"
#include "ui/TapLoginUICtrl.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// Writes the project's own settings with `tap` merged over their "tap" part, and returns the new
// file's path. merge_patch works member by member: {"standIn":{"unionId":"x"}} replaces that one
// value and keeps the other standIn members, while a null would remove one. The file is inside
// `dir`, so `dir` must outlive the session that reads it.
std::filesystem::path SettingsWith(const test::TempDir& dir, const nlohmann::json& tap) {
    auto text = ReadWholeFile(test::SourceDir() / "settings/nomlet.json");
    EXPECT_TRUE(text.ok());
    // An unreadable file has already failed the test above; parsing "{}" instead keeps the helper
    // from throwing, since ASSERT cannot be used in a function that returns a value.
    nlohmann::json settings = nlohmann::json::parse(text.ok() ? *text : "{}");
    settings["tap"].merge_patch(tap);
    const std::filesystem::path file = dir / "settings.json";
    EXPECT_TRUE(WriteFileAtomically(file, settings.dump()).ok());
    return file;
}

GameOptions Options(const test::TempDir& dir, const std::filesystem::path& settings) {
    GameOptions options;
    options.settingsFile = settings;
    options.streamingAssets = test::BuildDir();
    options.resourcesDir = test::SourceDir() / "data/Resources";
    // The data directory is under the test's own temporary directory, so one test's game does not
    // start from the data of another.
    options.dataDir = dir / "data";
    options.startUtcMs = 1772442000000; // 2026-03-02 09:00 UTC
    options.log = false;
    return options;
}

// Steps the game until `done` holds, or for `limit` frames. The condition is tested before each
// step, so one that already holds costs no frame, and it is asked once more for the result: it
// must have no side effects.
bool FramesUntil(GameBootstrap& game, const std::function<bool()>& done, int limit = 300) {
    for (int frame = 0; frame < limit && !done(); ++frame) game.StepFrame();
    return done();
}

// What one login answered. Both callbacks raise `calls`, so a login that answers twice, or through
// both callbacks, shows as 2.
struct Outcome {
    int calls = 0;
    std::string identity, failure;
};

// The callbacks keep a reference to `outcome`, so it must live until the login has answered.
void StartLogin(Outcome& outcome) {
    TapSDKManager::Instance().Login([&outcome](const std::string& id) { ++outcome.calls, outcome.identity = id; },
                                    [&outcome](const std::string& text) { ++outcome.calls, outcome.failure = text; });
}

TEST(StandInTapPlatformTest, TheDialogsButtonsAndTheScriptAnswerTheLogin) {
    test::TempDir dir;
    GameSession session(Options(dir, SettingsWith(dir, nlohmann::json::object())));
    GameBootstrap& game = session.Bootstrap();
    ASSERT_TRUE(game.Start());
    TapSDKManager::Instance().Init();
    // The SDK starts with the build's client settings, logging on, mainland China, Simplified Chinese.
    const TapConfig& config = session.TapPlatform().Config();
    EXPECT_EQ(config.clientId, "nomletdevclientidx");
    EXPECT_EQ(config.clientToken.size(), 40u);
    EXPECT_TRUE(config.enableLog);
    EXPECT_EQ(config.region, 0);
    EXPECT_EQ(config.language, 1);
    EXPECT_TRUE(config.showSwitchAccount);
    EXPECT_FALSE(config.useAgeRange);
    TapLoginUICtrl* dialog = UIManager::Instance().Get<TapLoginUICtrl>();
    const std::string offered = session.TapPlatform().OfferedUnionId();
    ASSERT_TRUE(protocol::IsValidUnionId(offered));

    // Confirm: the offered account, with an identity under the key file the platform made.
    Outcome confirmed;
    StartLogin(confirmed);
    ASSERT_TRUE(FramesUntil(game, [&] { return dialog->IsOpen(); }));
    EXPECT_EQ(dialog->AccountShown(), offered);
    auto click = UIDriver::Click("TapLoginUI:Panel/ConfirmBtn");
    ASSERT_TRUE(click) << click.message();
    ASSERT_TRUE(FramesUntil(game, [&] { return confirmed.calls > 0; }));
    EXPECT_FALSE(dialog->IsOpen());
    // The key read here also verifies the scripted login below, so the platform must keep the same
    // key between logins.
    Result<std::string> key = protocol::ReadPlatformKey(session.TapPlatform().KeyFile());
    ASSERT_TRUE(key) << key.message();
    // The time comes from the engine's device clock, because the game runs from startUtcMs and not
    // from the machine's time.
    Result<protocol::PlatformIdentity> verified =
        protocol::VerifyPlatformIdentity(confirmed.identity, *key, game.engine().Device().UtcNowMs(), {});
    ASSERT_TRUE(verified) << verified.message();
    EXPECT_EQ(verified->unionId, offered);

    // Cancel.
    Outcome cancelled;
    StartLogin(cancelled);
    ASSERT_TRUE(FramesUntil(game, [&] { return dialog->IsOpen(); }));
    ASSERT_TRUE(UIDriver::Click("TapLoginUI:Panel/CancelBtn"));
    ASSERT_TRUE(FramesUntil(game, [&] { return cancelled.calls > 0; }));
    EXPECT_EQ(cancelled.failure, TapSDKManager::kCancelledText);

    // A script's decision answers the login on screen and takes the dialog away.
    Outcome scripted;
    StartLogin(scripted);
    ASSERT_TRUE(FramesUntil(game, [&] { return dialog->IsOpen(); }));
    // The dialog is already open, so this account answers the waiting login and not a later one.
    ASSERT_TRUE(session.TapPlatform().NextAccount("scripted_1"));
    ASSERT_TRUE(FramesUntil(game, [&] { return scripted.calls > 0; }));
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(protocol::VerifyPlatformIdentity(scripted.identity, *key, game.engine().Device().UtcNowMs(), {})->unionId, "scripted_1");
    // Counted after all three logins, so a late second callback of an earlier one would make the
    // sum more than 3.
    EXPECT_EQ(confirmed.calls + cancelled.calls + scripted.calls, 3);
    ASSERT_TRUE(game.Shutdown());
    // The manager is shared by the whole process, so after the shutdown it must not keep a pointer
    // to this session's platform.
    EXPECT_EQ(TapSDKManager::Instance().Platform(), nullptr);
}

TEST(StandInTapPlatformTest, ABadPlatformSettingStopsTheStart) {
    // Each row breaks one value and leaves the rest valid: a client id in capitals, a code given
    // as a text, a negative number of seconds, a union id with a space.
    for (const char* bad : {R"({"clientId":"NOT-LOWER-CASE-ID"})", R"({"standIn":{"complianceCode":"500"}})",
                            R"({"standIn":{"complianceSeconds":-1}})", R"({"standIn":{"unionId":"has space"}})"}) {
        SCOPED_TRACE(bad);
        test::TempDir dir;
        GameSession session(Options(dir, SettingsWith(dir, nlohmann::json::parse(bad))));
        Status started = session.Bootstrap().Start();
        ASSERT_FALSE(started);
        // The message has to name a "tap." setting, so a start that failed for some other reason
        // does not pass.
        EXPECT_NE(started.message().find("tap."), std::string::npos) << started.message();
    }
}

} // namespace
} // namespace nomlet
