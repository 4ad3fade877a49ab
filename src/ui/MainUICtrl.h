#pragma once
// The main screen: the three tap buttons and their guides, the balances, the age button, the
// challenge button with its cooldown and time bar, the gold food, the daily gold bonus, the five
// menu toggles and the service buttons. It is also the game's IGameScreens: the clicker
// controller asks it to queue the main screen, to offer the offline earnings, to show a
// challenge's result, to block touches during a challenge's set-up and to open the debug console.
//
// A window controller (MainMenu layer), owned by UIManager and never closed. Its event handlers
// follow the layout, so it keeps every balance up to date for as long as the game runs. The
// button handlers are public (Status with the reason of a refusal) so that scripts and tests can
// press them; a finger reaches the same handlers through the layout's buttons. Main thread only.

#include <functional>
#include <string>

#include "engine/Result.h"
#include "engine/Vector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/BaseUI.h"
#include "framework/UIProgressBar.h"
#include "framework/UIView.h"
#include "gameplay/IGameScreens.h"

namespace nomlet {

class MainUI : public UIView {
public:
    Handle<Button> EatBtn, ChewBtn, DigestBtn;
    Handle<Text> AdCouponTxt;
    Handle<Button> GmBtn;
    Handle<Text> GoldTxt, AddGoldText, DiamondTxt;
    Handle<Button> AgeBtn, ChallengeBtn;
    Handle<Text> ChallengeCountTxt;
    Handle<Image> ChallengeCD;
    Handle<Text> ChallengeCDTxt;
    Handle<Button> GoldFoodBtn;
    Handle<Image> GoldFoodIcon;
    Handle<Text> GoldFoodProgressTxt;
    Handle<Button> GiveUpChallengeBtn, SettingBtn, SignInBtn, AchieveBtn, RankBtn, DailyGoldBtn;
    Handle<Text> DailyGoldReward, DailyGoldClaim;
    Handle<Image> DailyGoldCD;
    Handle<Text> DailyGoldCDTxt;
    Handle<ToggleGroup> MenuBtnGroup;
    Handle<Toggle> ShopBtn, FoodBtn, InfoBtn, EquipBtn, BoxBtn;
    Handle<Image> ShopLock;
    Handle<UIProgressBar> Slider;
    Handle<Text> ChallengeTimeTxt;
    Handle<GameObject> MouthPos;
    Handle<Image> ChallengeIcon;
    Handle<GameObject> chewFoodState, digestState;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class MainUICtrl : public BaseUI<MainUI>, public IGameScreens {
public:
    static constexpr float CHALLENGECD = 20.0f; // seconds after a lost or abandoned challenge
    int dailyGoldMaxClaimCount = 3;

    float ChallengeTotalTime = 0; // length of the running challenge, for the time bar
    float ChallengeCD = 0;        // seconds before another challenge may start
    float DailyGoldCD = 0;        // seconds before the daily gold may be claimed again

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::MainMenu; }
    void OnInitRoot() override;
    void OnRegister(bool subscribe) override;
    void OnUpdate() override;

    // ---- IGameScreens ----
    void OpenMainScreen() override;
    void OfferOfflineEarnings() override;
    void OpenChallengeResult(int foodId, int count, bool success, std::function<void()> onClose) override;
    void BlockTouches(bool blocked) override;
    void OpenDebugConsole() override;

    // ---- Buttons ----
    // The tap buttons (1 eat, 2 chew, 3 digest), with their guides.
    void OnEatBtn();
    void OnChewBtn();
    void OnDigestBtn();
    Status OnChallengeBtn();
    Status OnGiveUpChallengeBtn();
    Status OnGoldFoodBtn();
    Status OnDailyGoldBtn();
    // The daily gold advert's reward: one claim and its result window, up to the day's limit.
    static constexpr const char* kDailyGoldOffer = "dailyGold";
    void GrantDailyGold();
    // Opens the gold result for the daily gold granted but not yet claimed (also a last run's).
    void OfferUnclaimedGold();
    // Pays the gold of coins that were still flying when the last run ended.
    void PayGoldInFlight();
    // A menu toggle turned on (1 shop, 2 food, 3 attributes, 4 equipment, 5 chests) queues its
    // screen; turned off it does nothing.
    void ShowMenu(bool show, int menu);
    void OnAgeBtn();
    void OnSignInBtn();
    void OnAchieveBtn();
    void OnRankBtn();
    void OnSettingBtn();

    // ---- Displays ----
    void Refresh();
    void RefreshModule();
    // The "Icon" image under the shop (1) or food (2) toggle; nullptr for any other id.
    GameObject* GetModuleIconPos(int id) const;
    double GetDailyGold() const;
    void ShowGuide(int step, bool show);
    // The ingame texts of the two cooldowns ("20s", "02:05").
    static std::string ChallengeCooldownText(float seconds);
    static std::string DailyGoldCooldownText(float seconds);

    // ---- State, for scripts and tests ----
    // "none", "setup", "eating" or "result" (a result waiting to be closed).
    std::string ChallengeStatus() const;
    bool TouchesBlocked() const { return touchBlocks_ > 0; }
    // What the last tap on the challenge, give-up, gold food or daily gold button did (a refusal
    // shows nothing on screen; scripts report it).
    const Status& LastPress() const { return lastPress_; }
    int CoinsInFlight() const { return coinsInFlight_; }
    // The notice shown while documents fail to save (null before the screen's layout loads).
    const Text* SaveFailureNotice() const { return saveNotice_.Get(); }

private:
    void RefreshGold();
    void RefreshDiamond();
    void RefreshAdCoupon();
    void RefreshGoldFood();
    void RefreshChallengeIcon();
    void OnFinishChallenge();
    void OnRefreshChallengeTime(float remain);
    void OnEatUpFood();
    void OnChangeCurFood();
    void OnCloseMainMenu();
    void OnUnlockNewFood(int food);
    void OnEatFood();
    void OnFlyGold(double gold);
    void AddGold(double gold);
    void SelectMode(const std::string& mode);
    bool GuideShown(int step);

    void RefreshSaveFailureNotice();
    void ShowSaveFailures(); // the slow part: something is unsaved or was shown

    Handle<Text> saveNotice_;    // made in code at the top of the screen, shown while saves fail
    std::string saveNoticeKeys_; // the documents it names
    int touchBlocks_ = 0;        // blocks of the window manager's blocker this screen holds
    // The whole seconds the two cooldown texts show, so that a frame rewrites a text only when
    // its second turns over (kNoSecond: not written since the view was made).
    static constexpr int kNoSecond = -1000000;
    int dailyGoldShownSecond_ = kNoSecond;
    int challengeShownSecond_ = kNoSecond;
    bool resultPending_ = false; // a challenge result was asked for and not closed yet
    int coinsInFlight_ = 0;
    Status lastPress_;
};

} // namespace nomlet
