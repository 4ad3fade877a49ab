#pragma once
// The screens of the headless game until the real windows exist: what the main screen, the
// offline-earnings window, the challenge result and the menu screens do with the game, without
// any layout. The main screen's part pays every FlyGold request when its coin would land (after
// kFlyTime), gives a challenge one more second per finished piece, keeps the challenge button's
// 20-second cooldown after a lost challenge and serves the charged gold food. Windows are entries
// in a list that the player closes by name; closing pays what the window holds, as the real ones
// do. The menu screens' actions (attributes, age, equipment, chests, shop, sign-in) follow the
// rules of those screens and report why they refuse.
//
// Owned by the headless game; installed in the controller for the bootstrap's lifetime. Every
// refusal is an expected outcome (a result with the reason), never a change. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "engine/TaskScope.h"
#include "framework/DateTime.h"
#include "framework/EventListener.h"
#include "gameplay/IGameScreens.h"

namespace nomlet {

class HeadlessScreens final : public IGameScreens, public EventListener {
public:
    static constexpr float kFlyTime = 0.6f;         // seconds a coin flies from the mouth to the balance
    static constexpr float kChallengeCooldown = 20; // seconds after a lost challenge
    static constexpr float kAdCooldown = 900;       // seconds between two rewarded claims of one offer
    static constexpr int kDailyGoldMaxClaimCount = 3;

    struct Window {
        std::string name;     // "ChallengeResultUI", "OfflineUI", "GoldResultUI"
        double gold = 0;      // what closing it pays
        std::function<void()> onClose;
    };

    HeadlessScreens();
    ~HeadlessScreens() override;

    // IGameScreens
    void OpenMainScreen() override;
    void OfferOfflineEarnings() override;
    void OpenChallengeResult(int foodId, int count, bool success, std::function<void()> onClose) override;
    void BlockTouches(bool blocked) override { touchesBlocked_ = blocked; }
    void OpenDebugConsole() override {}

    bool MainScreenOpen() const { return mainOpen_; }
    bool TouchesBlocked() const { return touchesBlocked_; }
    const std::vector<Window>& Windows() const { return windows_; }
    bool HasWindow(const std::string& name) const;
    // Coins in flight, not yet paid.
    int CoinsInFlight() const { return coinsInFlight_; }
    double GoldInFlight() const { return goldInFlight_; }

    // ---- The main screen's buttons ----
    // The three tap buttons (1 eat, 2 chew, 3 digest); swallowed while touches are blocked.
    void Tap(int type);
    Status ChallengeButton();
    Status GiveUpButton();
    Status GoldFoodButton();
    // Seconds before the challenge button works again; 0 when it does.
    float ChallengeCooldown() const;
    // The daily gold bonus after a rewarded advert.
    Status DailyGoldButton();
    double DailyGold() const;

    // ---- Windows ----
    // Closes the first open window called `name`, paying what it holds.
    Status Close(const std::string& name);
    // Offers the offline earnings as the game does at start: `away` seconds after the last
    // stamp. Returns whether a window opened.
    bool CheckOfflineReward();

    // ---- Menu screens ----
    Status BuyAttribute(int typeIdx);  // attribute screen, row typeIdx (0 to 6)
    Status AgeUp();                    // age screen
    bool CanAgeUp() const;
    Status Equip(int id);              // equipment screen, item id
    Status MergeAll(std::map<int, int>* produced = nullptr); // equipment screen, merge all
    Status OpenChestWithDiamonds(int typeIdx, int button); // chest screen: button 1, 2, 3
    Status OpenChestWithAdvert(int typeIdx);               // chest screen: advert button
    Status BuyAutoEat();               // shop row 0
    Status BuyDiamonds(int idx);       // shop row idx + 1
    Status SignIn();                   // sign-in window, today's day
    Status SelectFood(int id);         // food screen
    Status ClaimAchievement(int idx);  // achievement window, row idx (0 to 5)
    bool CanClaimAchievement(int idx) const;

    // Seconds of advert cooldown left for an offer last claimed at `stamp` (server clock).
    static float GetAdCooldown(const DateTime& stamp);

private:
    void OnFlyGold(double gold);
    void OnEatUpFood();
    void OnFinishChallenge();
    void Register(bool subscribe);
    void AddGold(double gold);
    Status WatchAdvert(const std::function<void()>& reward);

    bool mainOpen_ = false;
    bool touchesBlocked_ = false;
    bool registered_ = false;
    double challengeCooldownUntil_ = 0; // game time at which the challenge button works again
    std::vector<Window> windows_;
    int coinsInFlight_ = 0;
    double goldInFlight_ = 0;
    TaskScope coins_{"HeadlessScreens"}; // the coins in flight
};

} // namespace nomlet
