#pragma once
// The player's finger on the game's screens, for scripts and the balance bot. Taps and the main
// screen's buttons are clicks through UIDriver (hit testing and the window manager's blocker, so
// a covered or blocked button does not get them). A menu screen is opened the way the main
// screen opens it (its toggle or button), then frames run until it is open and its button is
// tapped; a screen this player opened for one action is closed again afterwards. An
// advert a press starts is watched to its end (frames run while it plays), as a player watches it.
//
// Buttons of a window are pressed by their path below its root (PressIn): the list a button is in
// is scrolled to show it first, as a finger would, and a path the layout does not have, a button
// another node covers or nothing listens to, is an error naming the window and the path, so a
// renamed button fails loudly instead of being skipped.
//
// Frames pass through the step function it is given, so a caller that counts frames (the bot's
// play time) sees every one. Works on the running game's UIManager; main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "framework/UIManager.h"
#include "platform/StandInAdNetwork.h"
#include "ui/AchieveUICtrl.h"
#include "ui/AgeUICtrl.h"
#include "ui/AttributeUICtrl.h"
#include "ui/ChestUICtrl.h"
#include "ui/EquipUICtrl.h"
#include "ui/FoodUICtrl.h"
#include "ui/MainUICtrl.h"
#include "ui/RankUICtrl.h"
#include "ui/SettingUICtrl.h"
#include "ui/ShopUICtrl.h"
#include "ui/SignInUICtrl.h"

namespace nomlet {

class ScreenPlayer {
public:
    using StepFrame = std::function<void()>;
    static constexpr int kMaxOpenFrames = 90;   // a window that takes longer (3 s) did not open
    static constexpr int kMaxCloseFrames = 60;  // a closing that takes longer (2 s) is reported
    // An advert that plays longer than the stand-in network's longest (and 10 s more) did not end.
    static constexpr int kMaxAdvertFrames = static_cast<int>((StandInAdNetwork::kMaxLengthSeconds + 10) * 30);

    explicit ScreenPlayer(StepFrame step) : step_(std::move(step)) {}

    MainUICtrl& Main() const;

    // A click on the node at `path` ("Window:Path"), which must be the one whose handlers run.
    Status Click(std::string_view path);
    // The eat (1), chew (2) or digest (3) button.
    Status Tap(int type);
    Status ChallengeStart();
    Status ChallengeGiveUp();
    Status GoldFood();
    // The daily gold's advert, watched to its end.
    Status DailyGold();
    // Runs frames while an advert plays, as a player watches it to the end (its reward comes then).
    Status WatchAdvert();

    // A tap on the button at `path` below the root of the open window `window`: the path's first
    // name is found at any depth ("AttributeTypeItem_2/Button"), the rest below it.
    Status PressIn(BaseUI<>& window, std::string_view path);
    // A tap on `node`, a button of the open window `window` (rows that share one name).
    Status PressNode(BaseUI<>& window, GameObject& node);
    template <typename T>
    Status PressIn(std::string_view path) {
        return PressIn(*UIManager::Instance().Get<T>(), path);
    }

    // The menu screens' buttons, by path below their window (PressIn).
    static std::string AttributeButton(int row) { return "AttributeTypeItem_" + std::to_string(row) + "/Button"; }
    static std::string EquipItemButton(int id) { return "EquipItem_" + std::to_string(id) + "/Button"; }
    static std::string FoodButton(int id) { return "FoodTypeItem_" + std::to_string(id) + "/Button"; }
    static std::string SignInButton(int day) { return "SignInItem_" + std::to_string(day) + "/Button"; }
    static std::string AchieveButton(int idx) { return "AchieveItem_" + std::to_string(idx) + "/Button"; }
    static constexpr const char* kAgeUpgradeButton = "UpgradeBtn";
    static constexpr const char* kMergeAllButton = "MergeAllBtn";
    // A chest row's button (BuyAdBtn, BuyBtn1, BuyBtn2, BuyBtn3); a prize display left open over
    // the rows is tapped away first.
    Status PressChest(ChestUICtrl& window, int kind, std::string_view button);
    // A food row's button, once the screen has made its rows (they load when it first opens).
    Status PressFood(FoodUICtrl& window, int food);

    // After a press that opens window T at once (Pop), lets it come up and closes it as a player
    // does after a look; none coming is fine.
    template <typename T>
    Status ClosePopped() {
        T* popped = UIManager::Instance().Get<T>();
        if (!RunUntil([popped] { return popped->IsOpen(); }, kMaxOpenFrames)) return Status::Ok();
        return Close(UIManager::NameOf(*popped));
    }

    // Opens menu screen T the way the main screen does (its toggle or button) and runs frames
    // until it is open; an open one is used as it is.
    template <typename T>
    Result<T*> OpenMenu() {
        T* window = UIManager::Instance().Get<T>();
        if (window->IsOpen()) return window;
        if (Status pressed = Click(std::string("MainUI:") + MenuButton<T>()); !pressed) return pressed.error();
        if (!RunUntil([window] { return window->IsOpen(); }, kMaxOpenFrames)) return NotOpened(UIManager::NameOf(*window));
        return window;
    }
    // Opens T, runs `press` on it, and closes T again when it was opened for this.
    template <typename T, typename Press>
    Status WithMenu(Press press) {
        const bool wasOpen = UIManager::Instance().Get<T>()->IsOpen();
        Result<T*> window = OpenMenu<T>();
        if (!window) return window.status();
        Status result = press(**window);
        // An advert the press started is watched before the screen is closed.
        if (Status watched = WatchAdvert(); !watched && result) result = watched;
        if (!wasOpen && (*window)->IsOpen()) (*window)->Close();
        return result;
    }

    // Closes an open window by its close button (a result screen pays what it holds), then runs
    // frames until it is gone. `window` is a controller class or a layout name.
    Status Close(std::string_view window);
    // The open windows that wait for the player (every layer but the main screen's, the flying
    // items' and the tips'), by layout name, bottom first.
    static std::vector<std::string> WaitingWindows();
    // Whether any window waits for the player (WaitingWindows is not empty).
    static bool AnyWindowWaiting();

    // Runs frames until `done` (checked first), at most `maxFrames`; returns whether it came.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

private:
    template <typename T>
    static const char* MenuButton();
    static Error NotOpened(const std::string& window);

    StepFrame step_;
};

template <> inline const char* ScreenPlayer::MenuButton<SettingUICtrl>() { return "SettingBtn"; }
template <> inline const char* ScreenPlayer::MenuButton<RankUICtrl>() { return "RankBtn"; }
template <> inline const char* ScreenPlayer::MenuButton<ShopUICtrl>() { return "MenuBtnGroup/ShopBtn"; }
template <> inline const char* ScreenPlayer::MenuButton<FoodUICtrl>() { return "MenuBtnGroup/FoodBtn"; }
template <> inline const char* ScreenPlayer::MenuButton<AttributeUICtrl>() { return "MenuBtnGroup/InfoBtn"; }
template <> inline const char* ScreenPlayer::MenuButton<EquipUICtrl>() { return "MenuBtnGroup/EquipBtn"; }
template <> inline const char* ScreenPlayer::MenuButton<ChestUICtrl>() { return "MenuBtnGroup/BoxBtn"; }
template <> inline const char* ScreenPlayer::MenuButton<AgeUICtrl>() { return "AgeBtn"; }
template <> inline const char* ScreenPlayer::MenuButton<SignInUICtrl>() { return "SignInBtn"; }
template <> inline const char* ScreenPlayer::MenuButton<AchieveUICtrl>() { return "AchieveBtn"; }

} // namespace nomlet
