// The menu and reward screens: buy, age, equip, merge, chest, shop, setting, signin, achieve, food,
// close.
// Each opens its screen the way the main screen does, presses the screen's button and closes
// what it opened.
#include "headless/HeadlessCommands.h"
#include "engine/Excerpt.h"
#include "headless/HeadlessGame.h"
#include "ui/AgeUpgradeUICtrl.h"
#include "ui/GetItemUICtrl.h"

namespace nomlet {

using namespace command;
using Action = ScriptInterpreter::Action;

namespace {

const std::vector<std::string_view> kAttributeNames = {"bite", "chew", "digest", "mouth", "chewspeed", "digestspeed", "stomach"};
const std::vector<std::string_view> kChestNames = {"kitchen", "outfit", "room", "furniture"};

// After a press that opens window T at once (Pop), lets it open and closes it as the player
// would after a look.
template <typename T>
Status DismissPopped(ScreenPlayer& player) {
    T* popped = UIManager::Instance().Get<T>();
    if (!player.RunUntil([popped] { return popped->IsOpen(); }, ScreenPlayer::kMaxOpenFrames)) return Status::Ok();
    return player.Close(UIManager::NameOf(*popped));
}

} // namespace

void RegisterScreenCommands(HeadlessGame& game) {
    ScriptInterpreter& s = game.Interpreter();
    HeadlessGame* g = &game;

    s.Register("buy", "buy bite|chew|digest|mouth|chewspeed|digestspeed|stomach",
               "buys the next level of an attribute with gold (the attribute screen)", [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   auto row = ParseName(args[0], kAttributeNames, "ATTRIBUTE");
                   if (!row) return row.error();
                   return Action([g, r = *row] {
                       Status bought = g->Player().WithMenu<AttributeUICtrl>([r](AttributeUICtrl& w) { return w.OnClickUpgrade(r); });
                       // The screen's refusal does not say which of its buttons was pressed.
                       if (!bought) bought = MakeError("buy " + std::string(kAttributeNames[static_cast<size_t>(r)]) + ": " + bought.message());
                       return g->Note(bought);
                   });
               });

    s.Register("age", "age up", "moves on to the next age when every equipment type allows it (the age screen)",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   if (args[0] != "up") return MakeError("must be up, not \"" + Excerpt(args[0]) + "\"");
                   return Action([g] {
                       ScreenPlayer& player = g->Player();
                       Status up = player.WithMenu<AgeUICtrl>([](AgeUICtrl& w) { return w.OnClickUpgrade(); });
                       if (up) up = DismissPopped<AgeUpgradeUICtrl>(player);
                       return g->Note(up);
                   });
               });

    s.Register("equip", "equip ID", "wears an owned equipment item (the equipment screen)", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto id = ParseInteger(args[0], "ID");
        if (!id) return id.error();
        if (*id < 0 || *id > 100000) return MakeError("ID must be an equipment id, not \"" + Excerpt(args[0]) + "\"");
        return Action([g, i = static_cast<int>(*id)] {
            return g->Note(g->Player().WithMenu<EquipUICtrl>([i](EquipUICtrl& w) { return w.OnItemClick(i); }));
        });
    });

    s.Register("merge", "merge", "merges every three equal items into one of the next level (the equipment screen)",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 0, 0); !n) return n.error();
                   return Action([g] {
                       ScreenPlayer& player = g->Player();
                       return g->Note(player.WithMenu<EquipUICtrl>([&player](EquipUICtrl& w) {
                           std::map<int, int> produced;
                           if (Status merged = w.OnClickMergeAll(&produced); !merged) return merged;
                           return produced.empty() ? Status::Ok() : DismissPopped<GetItemUICtrl>(player);
                       }));
                   });
               });

    s.Register("chest", "chest kitchen|outfit|room|furniture advert|1|10|20",
               "opens chests by advert or with diamonds (1, 10 or 20; the chest screen)", [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 2, 2); !n) return n.error();
                   auto kind = ParseName(args[0], kChestNames, "the chest");
                   if (!kind) return kind.error();
                   const int k = *kind;
                   if (args[1] == "advert") {
                       return Action([g, k] { return g->Note(g->Player().WithMenu<ChestUICtrl>([k](ChestUICtrl& w) { return w.OnClickAd(k); })); });
                   }
                   int button = 0;
                   if (args[1] == "1") button = 1;
                   if (args[1] == "10") button = 2;
                   if (args[1] == "20") button = 3;
                   if (!button) return MakeError("must be advert, 1, 10 or 20, not \"" + Excerpt(args[1]) + "\"");
                   return Action([g, k, button] {
                       return g->Note(g->Player().WithMenu<ChestUICtrl>([k, button](ChestUICtrl& w) { return w.OnClickBuy(k, button); }));
                   });
               });

    s.Register("shop", "shop autoeat | shop diamonds N", "buys automatic eating or diamond package N (from 1) with ad coupons (the shop)",
               [g](const Args& args) -> Result<Action> {
                   if (args.empty()) return MakeError("needs what to buy");
                   int row = 0;
                   if (args[0] == "autoeat") {
                       if (Status n = Expect(args, 1, 1); !n) return n.error();
                   } else if (args[0] == "diamonds") {
                       if (Status n = Expect(args, 2, 2); !n) return n.error();
                       auto package = ParseInteger(args[1], "N");
                       if (!package) return package.error();
                       if (*package < 1 || *package > 100) return MakeError("N must be a package number from 1");
                       row = static_cast<int>(*package);
                   } else {
                       return MakeError("must be autoeat or diamonds, not \"" + Excerpt(args[0]) + "\"");
                   }
                   return Action([g, row] {
                       ScreenPlayer& player = g->Player();
                       return g->Note(player.WithMenu<ShopUICtrl>([&player, row](ShopUICtrl& w) {
                           if (Status pressed = player.PressIn(w, "ShopListItem_" + std::to_string(row) + "/Button"); !pressed) return pressed;
                           return w.LastPress();
                       }));
                   });
               });

    s.Register("setting", "setting music|sfx on|off | setting privacy|agreement",
               "switches music or sound effects, or opens the privacy policy or user agreement (the settings screen)",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 2); !n) return n.error();
                   if (args[0] == "privacy" || args[0] == "agreement") {
                       if (Status n = Expect(args, 1, 1); !n) return n.error();
                       const char* button = args[0] == "privacy" ? "PrivacyBtn" : "ServiceBtn";
                       return Action([g, button] {
                           ScreenPlayer& player = g->Player();
                           return g->Note(player.WithMenu<SettingUICtrl>([&player, button](SettingUICtrl& w) {
                               if (Status pressed = player.PressIn(w, button); !pressed) return pressed;
                               return w.LastPress();
                           }));
                       });
                   }
                   if (args[0] != "music" && args[0] != "sfx") return MakeError("must be music, sfx, privacy or agreement, not \"" + Excerpt(args[0]) + "\"");
                   if (Status n = Expect(args, 2, 2); !n) return n.error();
                   if (args[1] != "on" && args[1] != "off") return MakeError("must be on or off, not \"" + Excerpt(args[1]) + "\"");
                   const bool music = args[0] == "music";
                   const bool on = args[1] == "on";
                   return Action([g, music, on] {
                       ScreenPlayer& player = g->Player();
                       return g->Note(player.WithMenu<SettingUICtrl>([&player, music, on](SettingUICtrl& w) {
                           const Handle<Toggle>& toggle = music ? w.view->MusicToggle : w.view->SfxToggle;
                           // A switch already in place is left alone, as a player would.
                           if (toggle->isOn() == on) return Status::Ok();
                           return player.PressIn(w, music ? "MusicToggle" : "SfxToggle");
                       }));
                   });
               });

    s.Register("signin", "signin", "claims today's sign-in diamonds", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([g] { return g->Note(g->Player().WithMenu<SignInUICtrl>([](SignInUICtrl& w) { return w.ClaimToday(); })); });
    });

    s.Register("achieve", "achieve N", "claims the diamonds of achievement N (1 to 6)", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto row = ParseInteger(args[0], "N");
        if (!row) return row.error();
        if (*row < 1 || *row > 6) return MakeError("N must be 1 to 6, not \"" + Excerpt(args[0]) + "\"");
        return Action([g, r = static_cast<int>(*row) - 1] {
            return g->Note(g->Player().WithMenu<AchieveUICtrl>([r](AchieveUICtrl& w) { return w.OnClickClaim(r); }));
        });
    });

    s.Register("food", "food ID", "chooses the food that is served (the food screen)", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto id = ParseInteger(args[0], "ID");
        if (!id) return id.error();
        if (*id < 0 || *id > 100000) return MakeError("ID must be a food id, not \"" + Excerpt(args[0]) + "\"");
        return Action([g, i = static_cast<int>(*id)] {
            return g->Note(g->Player().WithMenu<FoodUICtrl>([i](FoodUICtrl& w) { return w.OnSelectFood(i); }));
        });
    });

    s.Register("close", "close WINDOW",
               "closes an open window with its close button (see \"windows\"), taking what it pays: ChallengeResultUI, "
               "OfflineUI, GoldResultUI, UnlockUI...",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   return Action([g, name = args[0]] { return g->Note(g->Player().Close(name)); });
               });
}

} // namespace nomlet
