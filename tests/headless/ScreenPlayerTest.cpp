// The player's finger of scripts and the bot: buttons pressed by their names in a window, with a
// renamed, unwired or covered button a clear error; and the service screens' commands, whose
// switches a restart remembers.
#include <gtest/gtest.h>

#include <sstream>

#include "config/ConfigManager.h"
#include "engine/Engine.h"
#include "headless/HeadlessGame.h"
#include "save/GameDoc.h"
#include "services/AudioManager.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"
#include "ui/SettingUICtrl.h"
#include "ui/ShopUICtrl.h"

namespace nomlet {
namespace {

GameOptions Options(const std::filesystem::path& dataDir) {
    GameOptions options = test::ShippedGameOptions();
    options.dataDir = dataDir;
    options.seed = 1;
    options.startUtcMs = 1772442000000; // 2026-03-02 09:00 UTC
    options.log = false;
    return options;
}

struct Game {
    explicit Game(const std::filesystem::path& dir) : game(Options(dir), out, err) { EXPECT_TRUE(game.Start().ok()); }
    Status Run(const std::string& script) {
        std::istringstream in(script);
        return game.RunScript(in);
    }
    std::ostringstream out, err;
    HeadlessGame game;
};

// The shop's menu button opens once the third food is unlocked; the screens that announce it are
// closed as a player closes them.
void UnlockShop(Game& g) {
    ASSERT_TRUE(g.Run("cheat food\ncheat food\nwait 1\n"));
    for (int guard = 0; guard < 10 && !ScreenPlayer::WaitingWindows().empty(); ++guard) {
        ASSERT_TRUE(g.game.Player().Close(ScreenPlayer::WaitingWindows().back()));
        g.game.Wait(0.5);
    }
}

TEST(ScreenPlayerTest, PressInFindsAButtonByItsNameAndAMissingHiddenOrUnwiredOneIsAClearError) {
    test::TempDir dir;
    Game g(dir.path());
    UnlockShop(g);
    ScreenPlayer& player = g.game.Player();
    GameDoc::Doc().SetAdCoupon(1000);

    Status closed = player.PressIn<ShopUICtrl>("ShopListItem_0/Button");
    EXPECT_FALSE(closed);
    EXPECT_NE(closed.message().find("not open"), std::string::npos) << closed.message();

    Result<ShopUICtrl*> opened = player.OpenMenu<ShopUICtrl>();
    ASSERT_TRUE(opened) << opened.message();
    ShopUICtrl& shop = **opened;
    // A row below the visible part of the list is scrolled into view before the tap.
    const int coupons = GameDoc::Doc().AdCoupon();
    EXPECT_TRUE(player.PressIn(shop, "ShopListItem_4/Button"));
    EXPECT_TRUE(shop.LastPress()) << shop.LastPress().message();
    EXPECT_EQ(GameDoc::Doc().AdCoupon(), coupons - ConfigManager::tables().TbGlobalSetting.Data().shopDiamondPackage.at(3)[1]);

    Status renamed = player.PressIn(shop, "ShopListItem_0/BuyButton");
    EXPECT_FALSE(renamed);
    EXPECT_NE(renamed.message().find("Prefab/UI/Shop/ShopUI has no button ShopListItem_0/BuyButton"), std::string::npos) << renamed.message();
    // The spare row, without a package, is hidden and its button wired to nothing.
    Status spare = player.PressIn(shop, "ShopListItem_5/Button");
    EXPECT_FALSE(spare);
    EXPECT_NE(spare.message().find("Panel/Scroll/Content/ShopListItem_5/Button: nothing listens"), std::string::npos) << spare.message();
    shop.Items()[0]->gameObject().SetActive(false);
    Status hidden = player.PressIn(shop, "ShopListItem_0/Button");
    shop.Items()[0]->gameObject().SetActive(true);
    EXPECT_FALSE(hidden);
    EXPECT_NE(hidden.message().find("is not shown"), std::string::npos) << hidden.message();
    shop.Close();

    // A button nothing listens to (the settings' name editing) is refused before any tap.
    Result<SettingUICtrl*> settings = player.OpenMenu<SettingUICtrl>();
    ASSERT_TRUE(settings) << settings.message();
    Status dead = player.PressIn(**settings, "EditBtn");
    EXPECT_FALSE(dead);
    EXPECT_NE(dead.message().find("nothing listens"), std::string::npos) << dead.message();
}

TEST(ScreenPlayerTest, ShopAndSettingCommandsPressTheButtonsAndTheSwitchesOutliveARestart) {
    test::TempDir dir;
    {
        Game g(dir.path());
        UnlockShop(g);
        ASSERT_TRUE(g.Run("cheat coupon 14\nshop autoeat\ncheat coupon 1\nshop autoeat\nsetting music off\nsetting sfx off\n"
                          "setting sfx on\nsetting privacy\nstate\n"));
        EXPECT_NE(g.err.str().find("not enough ad coupons"), std::string::npos) << g.err.str();
        EXPECT_NE(g.out.str().find("\"autoEat\":true"), std::string::npos) << g.out.str();
        EXPECT_NE(g.out.str().find("browser: a web page was opened"), std::string::npos) << g.out.str() << g.err.str();
        EXPECT_EQ(g.out.str().find("nomlet.example"), std::string::npos) << "the address is never shown";
        EXPECT_FALSE(AudioManager::IsEnableMusic());
        EXPECT_TRUE(AudioManager::IsEnableSfx());
        ASSERT_TRUE(g.game.Quit());
    }
    Game again(dir.path());
    EXPECT_FALSE(AudioManager::IsEnableMusic()) << "the music switch is remembered";
    EXPECT_TRUE(AudioManager::IsEnableSfx());
    ASSERT_TRUE(again.Run("open SettingUICtrl\nwait 0.5\ntree SettingUICtrl\n"));
    EXPECT_NE(again.out.str().find("MusicToggle [Image(Sprite/UI/switch_off), Toggle(off)]"), std::string::npos) << again.out.str();
    EXPECT_NE(again.out.str().find("SfxToggle [Image(Sprite/UI/switch_off), Toggle(on)]"), std::string::npos) << again.out.str();
}

} // namespace
} // namespace nomlet
