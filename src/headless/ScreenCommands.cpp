// The menu and reward screens: buy, age, equip, merge, chest, shop, setting, signin, achieve, food,
// close.
// Each opens its screen the way the main screen does, presses the screen's button by its path
// (ScreenPlayer::PressIn) and closes what it opened. A refusal is read from what the player sees
// after the press (a level that did not rise, a balance that did not move) and reported; the
// screens' handlers are never called directly.
#include "headless/HeadlessCommands.h"
#include "config/ConfigManager.h"
#include "config/EquipSlots.h"
#include "engine/Excerpt.h"
#include "gameplay/ADManager.h"
#include "gameplay/EatFood.h"
#include "gameplay/Tools.h"
#include "headless/HeadlessGame.h"
#include "save/AchievementDoc.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"
#include "save/GameDoc.h"
#include "save/SignInDoc.h"
#include "ui/AgeUpgradeUICtrl.h"
#include "ui/GetItemUICtrl.h"

namespace nomlet {

using namespace command;
using Action = ScriptInterpreter::Action;

namespace {

// Turns script words into presses on the menu screens. Each callback checks its words and returns
// an Action; most Actions press inside WithMenu and hand the outcome to Note. Where a landed tap
// does not tell whether the game accepted it, the Action compares the saved state before and
// after, so the first reading must come before the press. These checks normally run only after a
// successful press, which keeps the press's own error message. The order of the names below
// matters, because a name's position is the row used for documents and buttons.
const std::vector<std::string_view> kAttributeNames = {"bite", "chew", "digest", "mouth", "chewspeed", "digestspeed", "stomach"};
// The position is the chest's kind in ChestDoc and in the row's node name: "outfit" is 1, so its
// buttons are looked for below ChestListItem_1.
const std::vector<std::string_view> kChestNames = {"kitchen", "outfit", "room", "furniture"};

const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

// Why the advert button of chest row `kind` started no advert, as its row shows it.
Error AdvertRefusal(int kind) {
    const ChestDoc& chests = ChestDoc::Doc();
    // Checked before the cooldown: with no openings left today, telling the player to wait out a
    // cooldown would mislead.
    if (chests.GetAdRemainCount(kind) <= 0) return MakeError("no advert openings left today for this chest");
    if (const float cd = Tools::GetAdCooldown(chests.GetChestOpenTimeStamp(kind)); cd > 0) {
        return MakeError("the chest's advert is cooling down (" + MainUICtrl::DailyGoldCooldownText(cd) + ")");
    }
    // Reached by elimination: openings are left and no cooldown runs, so the missing advert is the
    // remaining reason reported.
    return MakeError("no advert is ready");
}

} // namespace

// The registered callbacks keep a plain pointer to the game, which must outlive them. The inner
// lambdas may capture the player by reference because WithMenu has run them by the time it returns
// their Status.
void RegisterScreenCommands(HeadlessGame& game) {
    ScriptInterpreter& s = game.Interpreter();
    HeadlessGame* g = &game;

    s.Register("buy", "buy bite|chew|digest|mouth|chewspeed|digestspeed|stomach",
               "buys the next level of an attribute with gold (the attribute screen)", [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   auto row = ParseName(args[0], kAttributeNames, "ATTRIBUTE");
                   if (!row) return row.error();
                   return Action([g, r = *row] {
                       ScreenPlayer& player = g->Player();
                       // Read before the press, as the level afterwards says nothing by itself
                       // about whether this press bought it.
                       const int level = AttributeDoc::Doc().GetAttributeLevel(r);
                       // The cost function counts attributes from 1 while the document counts from
                       // 0: for "mouth", row 3, the level is read with 3 and the price with 4. The
                       // price is also taken before the press, so that it belongs to the level
                       // that was asked for.
                       const double price = Tools::GetAttributeUpgradeCost(r + 1);
                       Status bought = player.WithMenu<AttributeUICtrl>([&player, r](AttributeUICtrl& w) {
                           return player.PressIn(w, ScreenPlayer::AttributeButton(r));
                       });
                       // A tap that lands only proves the button was clicked. If the level was 4
                       // and is still 4, the purchase was refused and the message names level 5
                       // and its price. A failed press skips this and keeps its own reason.
                       if (bought && AttributeDoc::Doc().GetAttributeLevel(r) <= level) {
                           bought = MakeError("not enough gold: level " + std::to_string(level + 1) + " costs " + Tools::AmountToString(price));
                       }
                       // The screen has a button per attribute: the note names the one pressed.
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
                       const int age = AttributeDoc::Doc().Age();
                       Status up = player.WithMenu<AgeUICtrl>([&player](AgeUICtrl& w) { return player.PressIn(w, ScreenPlayer::kAgeUpgradeButton); });
                       // The same age after a landed tap means the upgrade was refused: at age 2
                       // the message speaks of age 3.
                       if (up && AttributeDoc::Doc().Age() == age) {
                           up = MakeError("age " + std::to_string(age + 1) + " needs an item of that level in every equipment type");
                       }
                       // Only a successful upgrade has a window to take away, so a refusal skips
                       // this. It runs after WithMenu has returned, unlike merge, which closes its
                       // result inside the menu step.
                       if (up) up = player.ClosePopped<AgeUpgradeUICtrl>();
                       return g->Note(up);
                   });
               });

    s.Register("equip", "equip ID", "wears an owned equipment item (the equipment screen)", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto id = ParseInteger(args[0], "ID");
        if (!id) return id.error();
        // The range is checked before the cast to int below, so the cast cannot change the number.
        // It does not prove that such an item exists; that shows when the button is looked for.
        if (*id < 0 || *id > 100000) return MakeError("ID must be an equipment id, not \"" + Excerpt(args[0]) + "\"");
        return Action([g, i = static_cast<int>(*id)] {
            ScreenPlayer& player = g->Player();
            // What the slot wears, for an id of a slot (the screen lists no other).
            auto worn = [i] { return IsEquipId(i) && AttributeDoc::Doc().GetEquip(EquipSlotOf(i)) == i; };
            // Needed because an item that was worn all along looks the same after the press as one
            // just put on.
            const bool wornBefore = worn();
            Status equipped = player.WithMenu<EquipUICtrl>([&player, i](EquipUICtrl& w) { return player.PressIn(w, ScreenPlayer::EquipItemButton(i)); });
            // This must come before the ownership check. An item worn before gets this error; for
            // any other item a landed press that leaves the slot unchanged is reported as not
            // owned.
            if (equipped && wornBefore) equipped = MakeError("item " + std::to_string(i) + " is already equipped");
            if (equipped && !worn()) equipped = MakeError("item " + std::to_string(i) + " is not owned");
            return g->Note(equipped);
        });
    });

    s.Register("merge", "merge", "merges every three equal items into one of the next level (the equipment screen)",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 0, 0); !n) return n.error();
                   return Action([g] {
                       ScreenPlayer& player = g->Player();
                       return g->Note(player.WithMenu<EquipUICtrl>([&player](EquipUICtrl& w) {
                           // A failed press returns here, so no result window is looked for when
                           // the merge never started.
                           if (Status merged = player.PressIn(w, ScreenPlayer::kMergeAllButton); !merged) return merged;
                           // What the merge made comes up at once; a merge with nothing to combine shows nothing.
                           return player.ClosePopped<GetItemUICtrl>();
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
                       return Action([g, k] {
                           ScreenPlayer& player = g->Player();
                           return g->Note(player.WithMenu<ChestUICtrl>([&player, k](ChestUICtrl& w) {
                               // PressChest first waits until touches are free and closes a result
                               // display left by an earlier opening, then presses. For "chest room
                               // advert" the path is ChestListItem_2/BuyAdBtn.
                               if (Status pressed = player.PressChest(w, k, "BuyAdBtn"); !pressed) return pressed;
                               // The advert plays now (the screen's closing waits for it), or the row refused.
                               return ADManager::Instance().IsShowingVideoAd() ? Status::Ok() : Status(AdvertRefusal(k));
                           }));
                       });
                   }
                   // Zero stands for no valid amount and leads to the error below. The amounts 1,
                   // 10 and 20 become buttons 1, 2 and 3, so "10" presses BuyBtn2 and its price is
                   // openChestCost[1].
                   int button = 0;
                   if (args[1] == "1") button = 1;
                   if (args[1] == "10") button = 2;
                   if (args[1] == "20") button = 3;
                   if (!button) return MakeError("must be advert, 1, 10 or 20, not \"" + Excerpt(args[1]) + "\"");
                   return Action([g, k, button] {
                       ScreenPlayer& player = g->Player();
                       return g->Note(player.WithMenu<ChestUICtrl>([&player, k, button](ChestUICtrl& w) {
                           // Taken just before the press, so that a drop can be put down to this
                           // purchase.
                           const int diamonds = GameDoc::Doc().Diamonds();
                           if (Status pressed = player.PressChest(w, k, "BuyBtn" + std::to_string(button)); !pressed) return pressed;
                           // A lower balance is the proof of purchase; a landed tap that leaves it
                           // unchanged is reported as too few diamonds.
                           if (GameDoc::Doc().Diamonds() < diamonds) return Status::Ok();
                           const auto& costs = Global().openChestCost;
                           const size_t at = static_cast<size_t>(button - 1);
                           // A price list shorter than the button number gives "?" instead of a
                           // read past its end. The Status wrapper is needed because the lambda
                           // declares no return type, so each of its returns must have the same
                           // one.
                           return Status(MakeError("not enough diamonds: " + (at < costs.size() ? std::to_string(costs[at]) : std::string("?")) + " needed"));
                       }));
                   });
               });

    s.Register("shop", "shop autoeat | shop diamonds N", "buys automatic eating or diamond package N (from 1) with ad coupons (the shop)",
               [g](const Args& args) -> Result<Action> {
                   // The right number of words depends on the first, so an empty call has to be
                   // caught before args[0] is read.
                   if (args.empty()) return MakeError("needs what to buy");
                   // Row 0 of the shop is automatic eating, so diamond packages keep their own
                   // number: "shop diamonds 2" presses ShopListItem_2/Button.
                   int row = 0;
                   if (args[0] == "autoeat") {
                       if (Status n = Expect(args, 1, 1); !n) return n.error();
                   } else if (args[0] == "diamonds") {
                       if (Status n = Expect(args, 2, 2); !n) return n.error();
                       auto package = ParseInteger(args[1], "N");
                       if (!package) return package.error();
                       // The upper limit keeps the cast to int exact. A number within it that the
                       // shop does not list fails later, when PressIn finds no such button.
                       if (*package < 1 || *package > 100) return MakeError("N must be a package number from 1");
                       row = static_cast<int>(*package);
                   } else {
                       return MakeError("must be autoeat or diamonds, not \"" + Excerpt(args[0]) + "\"");
                   }
                   return Action([g, row] {
                       ScreenPlayer& player = g->Player();
                       return g->Note(player.WithMenu<ShopUICtrl>([&player, row](ShopUICtrl& w) {
                           if (Status pressed = player.PressIn(w, "ShopListItem_" + std::to_string(row) + "/Button"); !pressed) return pressed;
                           // The shop's handler can refuse a click that landed, so its own answer
                           // decides the result. It is read here, while the window is still in
                           // hand.
                           return w.LastPress();
                       }));
                   });
               });

    s.Register("setting", "setting music|sfx on|off | setting privacy|agreement",
               "switches music or sound effects, or opens the privacy policy or user agreement (the settings screen)",
               [g](const Args& args) -> Result<Action> {
                   // Only a first, loose check that makes args[0] readable; each form checks its
                   // exact count afterwards, so "setting privacy on" is still refused.
                   if (Status n = Expect(args, 1, 2); !n) return n.error();
                   if (args[0] == "privacy" || args[0] == "agreement") {
                       if (Status n = Expect(args, 1, 1); !n) return n.error();
                       // Points at a string literal, which lives as long as the program, so the
                       // Action can keep the bare pointer.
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
                           // A press flips the switch instead of setting it, so it is right only
                           // when the switch stands the other way. The name must pick the same
                           // switch as the one read above.
                           return player.PressIn(w, music ? "MusicToggle" : "SfxToggle");
                       }));
                   });
               });

    s.Register("signin", "signin", "claims today's sign-in diamonds", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([g] {
            ScreenPlayer& player = g->Player();
            // Read before the press, since afterwards a fresh claim and an earlier one both count
            // as signed in today.
            const bool signedIn = SignInDoc::Doc().IsSignInToday();
            // Fixes the day whose button is pressed to the document's index as it stood before the
            // claim.
            const int day = SignInDoc::Doc().Index();
            Status claimed = player.WithMenu<SignInUICtrl>([&player, day](SignInUICtrl& w) { return player.PressIn(w, ScreenPlayer::SignInButton(day)); });
            // Goes before the next check, which cannot notice this case: after an earlier claim
            // IsSignInToday is already true, whatever the press did.
            if (claimed && signedIn) claimed = MakeError("already signed in today");
            if (claimed && !SignInDoc::Doc().IsSignInToday()) claimed = MakeError("today's sign-in claimed nothing");
            return g->Note(claimed);
        });
    });

    s.Register("achieve", "achieve N", "claims the diamonds of achievement N (1 to 6)", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto row = ParseInteger(args[0], "N");
        if (!row) return row.error();
        // Checked before the conversion below, which would otherwise turn 0 into row -1.
        if (*row < 1 || *row > 6) return MakeError("N must be 1 to 6, not \"" + Excerpt(args[0]) + "\"");
        // Players count achievements from 1, the document and the buttons from 0: "achieve 6"
        // works on row 5, and the error message adds the 1 back.
        return Action([g, r = static_cast<int>(*row) - 1] {
            ScreenPlayer& player = g->Player();
            const int level = AchievementDoc::Doc().GetAchievementLevel(r);
            Status claimed = player.WithMenu<AchieveUICtrl>([&player, r](AchieveUICtrl& w) { return player.PressIn(w, ScreenPlayer::AchieveButton(r)); });
            // A claim shows as a changed achievement level; the same level after a landed tap
            // means there was nothing to collect.
            if (claimed && AchievementDoc::Doc().GetAchievementLevel(r) == level) {
                claimed = MakeError("achievement " + std::to_string(r + 1) + " has nothing to claim");
            }
            return g->Note(claimed);
        });
    });

    s.Register("food", "food ID", "chooses the food that is served (the food screen)", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto id = ParseInteger(args[0], "ID");
        if (!id) return id.error();
        // As with equip, this bounds the cast to int and leaves it to the food table and the
        // screen whether the id exists.
        if (*id < 0 || *id > 100000) return MakeError("ID must be a food id, not \"" + Excerpt(args[0]) + "\"");
        return Action([g, i = static_cast<int>(*id)] {
            ScreenPlayer& player = g->Player();
            // The served food's row has no button: choosing it again changes nothing.
            if (AttributeDoc::Doc().CurFood() == i) return g->Note(Status::Ok());
            // PressFood waits for the list to have rows before it looks for the button, because a
            // search in an empty list would report the food as missing.
            Status chosen = player.WithMenu<FoodUICtrl>([&player, i](FoodUICtrl& w) { return player.PressFood(w, i); });
            // A locked row shows its lock instead of a button.
            const Food* food = ConfigManager::tables().TbFood.GetOrDefault(i);
            // The gold food and ids absent from the table are kept out of the lock check, so they
            // keep the error of the press instead of being called locked.
            const bool listed = food && food->Type != EatFood::kGoldFoodType;
            // Does not ask whether the press succeeded, unlike the checks of other commands: a
            // locked row has no button, so the press has already failed with a less helpful
            // message, which this replaces. With foods unlocked up to 5, "food 7" reports that
            // food 7 is not unlocked.
            if (listed && AttributeDoc::Doc().CurFood() != i && AttributeDoc::Doc().UnlockFood() < i) {
                chosen = MakeError("food " + std::to_string(i) + " is not unlocked");
            }
            // Covers the rest: the tap landed, yet another food is still the current one.
            if (chosen && AttributeDoc::Doc().CurFood() != i) chosen = MakeError("the row of food " + std::to_string(i) + " did not serve it");
            return g->Note(chosen);
        });
    });

    s.Register("close", "close WINDOW",
               "closes an open window with its close button (see \"windows\"), taking what it pays: ChallengeResultUI, "
               "OfflineUI, GoldResultUI, UnlockUI...",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   // The window is already open, so no menu is opened around this. Which windows
                   // are open is known only when the Action runs, so a wrong name fails then and
                   // not during parsing. Close accepts the window's name or its root node's name,
                   // clicks the first CloseBtn it finds and runs frames until the window is gone;
                   // a window without such a button is closed directly.
                   return Action([g, name = args[0]] { return g->Note(g->Player().Close(name)); });
               });
}

} // namespace nomlet
