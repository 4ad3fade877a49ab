// Leaving the game resets every layer's process-wide state, so that a second game started in the
// same process (the login flow enters the game again) starts as a fresh process would.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "config/ConfigManager.h"
#include "engine/AnimatorAssets.h"
#include "engine/Log.h"
#include "framework/GlobalEvent.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "online/GameBootstrap.h"
#include "save/JsonWriterSettings.h"
#include "save/SaveClock.h"
#include "services/AssetManager.h"
#include "services/FontPaths.h"
#include "services/Localization.h"
#include "services/ResourceManager.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// 2026-03-02 09:00 UTC.
constexpr int64_t kStartMs = 1772442000000;

// The fixed start time makes both runs of the test begin at the same instant.
GameOptions Options(const std::filesystem::path& dataDir) {
    GameOptions options = test::ShippedGameOptions();
    options.dataDir = dataDir;
    options.startUtcMs = kStartMs;
    options.log = false;
    return options;
}

// Only the address of this player matters to the test: it is what Sfx::Player() must no longer
// return after the shutdown.
struct SilentPlayer final : ISfxPlayer {
    SfxHandle Play(std::string_view) override { return 1; }
    void Stop(SfxHandle) override {}
};

struct RefreshCounter : EventListener {
    int calls = 0;
    void OnRefreshGold() { ++calls; }
};

// The path is a marker: it is recognised either as the font returned or inside the error message.
const std::filesystem::path kMissingFont = "/nonexistent/restart-test-font.ttf";

// One piece of process-wide state per row: how the running game (or a screen, or the audio)
// changes it, and whether it reads as a fresh process has it.
struct StateCase {
    const char* what;
    // Left empty where starting the game already sets the state, as with the tables or the clock.
    std::function<void()> change;
    // Called both while the game runs and after it is gone, so it must work in either state and
    // give the same answer when repeated.
    std::function<bool()> isFresh;
};

TEST(GameBootstrapRestartTest, ShutdownLeavesEveryLayerAsAFreshProcessHasIt) {
    test::TempDir dir;
    // These locals are captured by reference or registered by address, so they are declared
    // outside the loop and outlive both games.
    SilentPlayer player;
    RefreshCounter counter;
    int tipsShown = 0;

    const StateCase cases[] = {
        {"tips handler", [&] { Tools::SetTipsHandler([&](const std::string&) { ++tipsShown; }); },
         [&] {
             // The handler cannot be read back, so a tip is shown and the count compared with the
             // one just before. Earlier probes have raised tipsShown already, so comparing with 0
             // would fail.
             const int before = tipsShown;
             Tools::ShowTips("diamond_lack");
             return tipsShown == before;
         }},
        {"sound player", [&] { Sfx::SetPlayer(&player); }, [] { return Sfx::Player() == nullptr; }},
        {"documents' clock", [] {}, [] { return SaveClock::Now() == DateTime(); }},
        {"JSON writer settings",
         [] {
             JsonWriterSettings pretty;
             pretty.indent = 2;
             JsonWriterSettings::SetCurrent(pretty);
         },
         [] { return JsonWriterSettings::Current().indent == -1; }},
        {"tables", [] {}, [] { return !ConfigManager::IsLoaded(); }},
        {"asset bundles", [] {}, [] { return AssetManager::bundleNames().empty() && !AssetManager::HasInstance(); }},
        {"sprite cache", [] { (void)ResourceManager::LoadSprite("Atlas/Restart", "none"); },
         [] { return ResourceManager::CachedSpriteCount() == 0; }},
        {"configured font", [] { FontPaths::SetChineseFont(kMissingFont); },
         [] {
             // With the setting gone the look-up may still find some font or fail; both count as
             // fresh as long as the marker path does not appear.
             auto font = FontPaths::ChineseTextFont();
             return font ? *font != kMissingFont : font.message().find(kMissingFont.string()) == std::string::npos;
         }},
        {"animation source", [] {}, [] { return !AnimatorAssets::Controller("Animation/Actor").ok(); }},
        {"event bus",
         [&] { GlobalEvent::Dispatcher().RegisterEvent(EventName::RefreshGold, MakeHandler<&RefreshCounter::OnRefreshGold>(&counter), true); },
         [&] {
             // A dispatch that leaves the count alone means that the listener registered during
             // the run is gone.
             const int before = counter.calls;
             GlobalEvent::Dispatcher().Dispatch(EventName::RefreshGold);
             return counter.calls == before;
         }},
    };

    // The second run starts in the process the first one left, on the same data folder, so state
    // that would hinder a new start shows up too.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        {
            // The scope destroys the game before the checks below.
            GameBootstrap game(Options(dir.path()));
            ASSERT_TRUE(game.Start(nullptr, nullptr)) << "the game did not start";
            for (const StateCase& c : cases) c.change();
            // Proves that each probe can tell the difference; one that always answered "fresh"
            // would otherwise pass after the shutdown unnoticed.
            for (const StateCase& c : cases) EXPECT_FALSE(c.isFresh()) << c.what << " was not set while the game ran";
            ASSERT_TRUE(game.Shutdown());
        }
        for (const StateCase& c : cases) EXPECT_TRUE(c.isFresh()) << c.what << " survived the shutdown";
        // A fresh process logs a missing text again.
        ScopedLogCapture log;
        (void)Localization::GetLocalString("restart_test_missing_key");
        // Both runs look up the same key, so the second finds its line only if the record of texts
        // already reported was cleared as well.
        EXPECT_NE(log.Text().find("restart_test_missing_key"), std::string::npos);
    }
}

} // namespace
} // namespace nomlet
