// What a start of the shipped game sets up beside the screens, and that it does so without a
// single error or warning: the built-in resources are found, every layout's key has its text, the
// selectors localize through the table, the font tool and the screen fade live for the run and are
// gone after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "engine/Log.h"
#include "engine/NullClipboard.h"
#include "engine/Prefab.h"
#include "framework/DateTime.h"
#include "framework/Selector.h"
#include "framework/ScreenFade.h"
#include "framework/SelectText.h"
#include "framework/UIManager.h"
#include "gameplay/Tools.h"
#include "online/GameBootstrap.h"
#include "services/Localization.h"
#include "services/LocalizationBehaviour.h"
#include "services/LocalizationRawImage.h"
#include "services/LocalizationTMPFontTool.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

GameOptions Options(const std::filesystem::path& dataDir) {
    GameOptions options = test::ShippedGameOptions();
    options.dataDir = dataDir;
    options.log = true;
    options.appVersion = "9.8.7";
    return options;
}

// Every warning and error line written while it lives.
class WarningsAndErrors {
public:
    WarningsAndErrors() {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) lines_.emplace_back(line);
        });
    }
    ~WarningsAndErrors() { Log::SetSink({}); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

TEST(GameBootstrapStartTest, AFreshStartAndTwoSecondsOfPlayLogNoErrorOrWarning) {
    test::TempDir dir;
    WarningsAndErrors log;
    {
        GameBootstrap game(Options(dir.path()));
        ASSERT_TRUE(game.Start(nullptr, nullptr).ok());
        for (int frame = 0; frame < 60; ++frame) game.StepFrame();
        ASSERT_TRUE(game.Shutdown().ok());
    }
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
}

// The game's own start (not a test's registration) makes every window's layout load with its
// localization components: each label shows its key's text from the table, each localized
// picture is the built-in texture of the language, and nothing is logged on the way.
TEST(GameBootstrapStartTest, EveryWindowShowsItsTextsAndPicturesFromTheLocalizationData) {
    test::TempDir dir;
    WarningsAndErrors log;
    GameBootstrap game(Options(dir.path()));
    ASSERT_TRUE(game.Start(nullptr, nullptr).ok());
    UIManager& ui = UIManager::Instance();
    size_t labels = 0, pictures = 0;
    for (const std::string& name : UIManager::WindowTypeNames()) {
        // The main screen is open already; the unlock screen closes itself with nothing to show.
        if (name == "UnlockUICtrl" || name == "FlyItemUICtrl") continue;
        SCOPED_TRACE(name);
        const auto* type = UIManager::FindWindowType(name);
        ASSERT_NE(type, nullptr);
        Handle<BaseUI<>> window(type->get(ui));
        type->open(ui);
        for (int frame = 0; frame < 90 && !(window && window->IsOpen()); ++frame) game.StepFrame();
        ASSERT_TRUE(window && window->IsOpen());
        game.StepFrame(); // labels take their text when they first start
        std::vector<LocalizationBehaviour*> texts;
        window->root()->GetComponentsInChildren(texts);
        for (LocalizationBehaviour* label : texts) {
            if (!label->gameObject().activeInHierarchy()) continue;
            ASSERT_NE(label->text(), nullptr) << label->key;
            EXPECT_EQ(label->text()->text(), Localization::GetLocalString(label->key)) << label->key;
            ++labels;
        }
        std::vector<LocalizationRawImage*> images;
        window->root()->GetComponentsInChildren(images);
        for (LocalizationRawImage* picture : images) {
            EXPECT_TRUE(picture->texture()) << picture->resName;
            const Image* image = picture->gameObject().GetComponent<Image>();
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->sprite, "Texture/zh/" + picture->resName);
            ++pictures;
        }
        if (name != "MainUICtrl") window->Close();
        game.StepFrame();
    }
    EXPECT_GE(labels, 100u);
    EXPECT_GE(pictures, 1u);
    ASSERT_TRUE(game.Shutdown().ok());
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
}

// A quality label on the selector values the rules give shows the localization table's text,
// not its key, in the game as it starts (no test installs the look-up).
TEST(GameBootstrapStartTest, ASelectTextShowsTheTablesTextOfItsKey) {
    test::TempDir dir;
    GameBootstrap game(Options(dir.path()));
    ASSERT_TRUE(game.Start(nullptr, nullptr).ok());
    auto prefab = Prefab::Parse(R"({"name": "Item", "components": [{"type": "Selector", "selectors": [{"id": 0, "Name": "quality",
        "Value": "green", "Values": ["green", "blue", "purple", "yellow", "red"]}]}],
      "children": [{"name": "QualityTxt", "components": [{"type": "Text"}, {"type": "SelectText", "selectorId": 0,
        "Values": [{"Key": "green", "Value": "ui_ok"}, {"Key": "red", "Value": "ui_claim"}]}]}]})", "quality label");
    ASSERT_TRUE(prefab) << prefab.message();
    auto made = prefab->Instantiate();
    ASSERT_TRUE(made) << made.message();
    const Text* label = (*made)->Find("QualityTxt")->GetComponent<Text>();
    EXPECT_EQ(label->text(), "确定");
    (*made)->GetComponent<Selector>()->Get("quality")->Select(std::string(Tools::GetQualitySelectorValue(17)));
    EXPECT_EQ(label->text(), "领取");
    GameObject::Destroy(*made);
    ASSERT_TRUE(game.Shutdown().ok());
}

TEST(GameBootstrapStartTest, TheRunsServicesStartWithTheGameAndGoWithIt) {
    test::TempDir dir;
    {
        GameBootstrap game(Options(dir.path()));
        ASSERT_TRUE(game.Start(nullptr, nullptr).ok());
        // Selector texts come from the localization table.
        EXPECT_EQ(SelectText::Localize("ui_ok"), "确定");
        ASSERT_NE(LocalizationTMPFontTool::Instance(), nullptr);
        EXPECT_TRUE(LocalizationTMPFontTool::Instance()->Loaded());
        ASSERT_NE(ScreenFade::Instance(), nullptr);
        EXPECT_FALSE(ScreenFade::Instance()->Fading());
        EXPECT_EQ(ScreenFade::Instance()->Alpha(), 0.0f); // the overlay never hides the game unasked
        EXPECT_NE(UIManager::Instance().UICamera(), nullptr);
        EXPECT_EQ(Tools::GetBuildVersion(), "9.8.7");
        Tools::CopyTextToClipboard("uid 12345");
        auto* clipboard = dynamic_cast<NullClipboard*>(&game.engine().Clipboard());
        ASSERT_NE(clipboard, nullptr);
        EXPECT_EQ(clipboard->Text(), "uid 12345");
        ASSERT_TRUE(game.Shutdown().ok());
    }
    EXPECT_EQ(SelectText::Localize("ui_ok"), "ui_ok");
    EXPECT_EQ(LocalizationTMPFontTool::Instance(), nullptr);
    EXPECT_EQ(ScreenFade::Instance(), nullptr);
    EXPECT_EQ(Tools::GetBuildVersion(), "");
}

// A fade blocks touches while it runs, and a fade that replaces a running one leaves exactly one
// block to lower: when the last fade ends, touches work again.
TEST(GameBootstrapStartTest, ScreenFadesBlockTouchesUntilTheLastOneEnds) {
    test::TempDir dir;
    GameBootstrap game(Options(dir.path()));
    ASSERT_TRUE(game.Start(nullptr, nullptr).ok());
    UIManager& windows = UIManager::Instance();
    const int before = windows.BlockCount();
    int finished = 0;
    Tools::ScreenFadeOut([&] { ++finished; });
    EXPECT_EQ(windows.BlockCount(), before + 1);
    for (int frame = 0; frame < 10; ++frame) game.StepFrame();
    Tools::ScreenFadeIn([&] { finished += 10; }); // replaces the running fade
    EXPECT_EQ(windows.BlockCount(), before + 1);
    for (int frame = 0; frame < 120 && windows.BlockCount() > before; ++frame) game.StepFrame();
    EXPECT_EQ(windows.BlockCount(), before);
    EXPECT_EQ(finished, 10);
    EXPECT_EQ(ScreenFade::Instance()->Alpha(), 0.0f);
    ASSERT_TRUE(game.Shutdown().ok());
}

// The time stamps are the server time as an instant: the same milliseconds since the epoch in
// every device zone.
TEST(GameBootstrapStartTest, TimeStampsAreTheServerTimeInUtcInEveryZone) {
    constexpr int64_t kStart = 1780329540000; // 2026-06-01T15:59:00Z
    for (int offset : {0, 8 * 3600, -5 * 3600}) {
        SCOPED_TRACE(offset);
        test::TempDir dir;
        GameOptions options = Options(dir.path());
        options.startUtcMs = kStart;
        options.utcOffsetSeconds = offset;
        GameBootstrap game(std::move(options));
        ASSERT_TRUE(game.Start(nullptr, nullptr).ok());
        const int64_t ms = Tools::GetTimeStamp();
        EXPECT_GE(ms, kStart);
        EXPECT_LT(ms, kStart + 60'000); // the start's frames
        EXPECT_EQ(Tools::GetTimeStampForSecond(), ms / 1000);
        const DateTime utc = DateTime::FromUnixTimeMilliseconds(kStart);
        EXPECT_EQ(Tools::GetTimeStampForSecond(utc), kStart / 1000);
        EXPECT_EQ(Tools::GetTimeStampForSecond(utc.ToLocalTime()), kStart / 1000);
        ASSERT_TRUE(game.Shutdown().ok());
    }
}

} // namespace
} // namespace nomlet
