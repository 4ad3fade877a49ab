#pragma once
// The game's screens on the shipped layouts, tables, scene and bundles of the build: the engine
// with a manual clock, fresh documents in a temporary folder, the window manager with every
// window registered, and the main screen as the clicker controller's screens. A recording advert
// network stands in for the platform's. SetUp runs frames until the main screen is open.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/ConfigManager.h"
#include "engine/AnimatorAssets.h"
#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/GlobalEvent.h"
#include "framework/UIDriver.h"
#include "framework/UIManager.h"
#include "gameplay/ADManager.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/Tools.h"
#include "save/SaveDocManager.h"
#include "services/AssetLayoutSource.h"
#include "services/AssetManager.h"
#include "services/CfgDataLoader.h"
#include "support/TempDir.h"
#include "ui/FlyItemUICtrl.h"
#include "ui/MainUICtrl.h"
#include "ui/Screens.h"
#include "ui/TipsUICtrl.h"

namespace nomlet::test {

struct RecordingAds : IRewardedAds {
    bool IsRewardAdReady() override { return ready; }
    void ShowRewardAd(std::function<void(bool)> result) override {
        ++shown;
        result(rewards);
    }
    bool ready = true;
    bool rewards = true;
    int shown = 0;
};

class ScreensFixture : public ::testing::Test {
public:
    void SetUp() override {
        Log::SetEnabled(false);
        engine = std::make_unique<Engine>();
        AssetManager::SetStreamingAssetsRoot(BuildDir());
        AssetManager::SetResourcesRoot(SourceDir() / "data/Resources");
        AnimatorAssets::SetSource(AnimatorAssets::FolderSource(SourceDir() / "data"));
        SaveDocManagerConfig config;
        config.docDir = dir / "Doc";
        config.aesKey = std::string(32, 'k');
        config.aesIv = std::string(16, 'i');
        ASSERT_TRUE(SaveDocManager::Instance().Initialize(std::move(config)).ok());
        ConfigManager::SetLoader(CfgDataTableLoader());
        ASSERT_TRUE(ConfigManager::LoadAll().ok());
        ADManager::Instance().SetNetwork(&ads);

        RegisterScreens();
        UIManager& ui = UIManager::Instance();
        ui.SetLayoutSource(std::make_shared<AssetLayoutSource>());
        ui.Initialize();
        TipsUICtrl::InstallTipsHandler();

        ClickerMain& c = ClickerMain::Instance();
        c.SetScreens(ui.Get<MainUICtrl>());
        auto done = std::make_shared<std::optional<Status>>();
        c.StartTask(LambdaTask([&c, done]() -> Task<void> { *done = co_await c.Init(); }));
        for (int i = 0; i < 600 && !done->has_value(); ++i) Frame();
        ASSERT_TRUE(done->has_value()) << "the controller did not start";
        ASSERT_TRUE(**done) << (*done)->message();
        ASSERT_TRUE(RunUntil([&ui] { return ui.Get<MainUICtrl>()->IsOpen() && ui.Get<FlyItemUICtrl>()->TemplateLoaded(); }, 300))
            << "the main screen did not open";
        Run(0.3); // the tap cooldowns run from the start
    }

    void TearDown() override {
        SaveDocManager::Instance().WaitForWrites();
        engine.reset();
        ADManager::Instance().SetNetwork(nullptr);
        GlobalEvent::Destroy();
        ConfigManager::Reset();
        AssetManager::Reset();
        AnimatorAssets::SetSource({});
        Tools::SetTipsHandler({});
        Log::SetEnabled(true);
    }

    void Frame() {
        engine->Workers().WaitIdle();
        engine->Step(1.0 / 30);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) Frame();
    }
    bool RunUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) Frame();
        return done();
    }
    // A finger's tap on a node of the main screen ("EatBtn"); the result says what it reached.
    UIDriver::ClickResult Tap(const std::string& path) {
        auto clicked = UIDriver::Click("MainUI:" + path);
        EXPECT_TRUE(clicked.ok()) << (clicked.ok() ? "" : clicked.message());
        return clicked.ok() ? *clicked : UIDriver::ClickResult{};
    }
    static MainUICtrl& Main() { return *UIManager::Instance().Get<MainUICtrl>(); }
    static ClickerMain& Controller() { return ClickerMain::Instance(); }
    static std::string TextOf(const Handle<Text>& text) { return text ? text->PlainText() : std::string(); }

    TempDir dir;
    std::unique_ptr<Engine> engine;
    RecordingAds ads;
};

} // namespace nomlet::test
