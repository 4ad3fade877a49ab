#pragma once
// The windows the clicker controller opens, seen from the controller: the main screen with its
// flying-item layer, the offline earnings offer, the challenge result, the debug console and the
// whole-screen touch blocker of the window manager. The screens layer implements it (the headless
// game has a stand-in); the controller never knows which one it has. Installed before
// ClickerMain::Init by the start-up flow, owned by whoever installed it. Main thread only.

#include <functional>

namespace nomlet {

class IGameScreens {
public:
    virtual ~IGameScreens() = default;

    // Queues the main screen and opens the flying-item layer (once, at the end of the start).
    virtual void OpenMainScreen() = 0;
    // Offers the offline earnings when they are due (once per start of the game, before the main
    // screen is queued).
    virtual void OfferOfflineEarnings() = 0;
    // Opens the challenge result for food `foodId` eaten `count` times; `onClose` runs when the
    // player closes it (the controller then clears the challenge). An abandoned challenge shows
    // (0, 0, false).
    virtual void OpenChallengeResult(int foodId, int count, bool success, std::function<void()> onClose) = 0;
    // Swallows every touch on the screen while blocked (the challenge's set-up): each call with
    // true takes one block, each call with false gives one back.
    virtual void BlockTouches(bool blocked) = 0;
    // The back-quote key was pressed.
    virtual void OpenDebugConsole() = 0;

protected:
    IGameScreens() = default;
    IGameScreens(const IGameScreens&) = default;
    IGameScreens& operator=(const IGameScreens&) = default;
};

} // namespace nomlet
