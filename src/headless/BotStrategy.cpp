#include "headless/BotStrategy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "config/ConfigManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/Tools.h"
#include "headless/HeadlessGame.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"
#include "save/SignInDoc.h"
#include "ui/FoodUICtrl.h"
#include "ui/AgeUpgradeUICtrl.h"
#include "ui/GetItemUICtrl.h"
#include "ui/GoldResultUICtrl.h"
#include "ui/OfflineUICtrl.h"

namespace nomlet {

namespace {

constexpr double kSampleEvery = 600;   // play seconds between two samples
constexpr double kDecideEvery = 1;     // play seconds between two looks at the menus
constexpr int kAttributeCount = 7;     // attributes bought with gold
constexpr double kButtonRate = 30.0 / 7; // accepted taps a second on one button (0.2 s cooldown at 30 fps)
constexpr double kBiteRate = 3.0;      // bites a second the eating animation allows

const std::string_view kAttributeNames[] = {"bite", "chew", "digest", "mouth", "chewspeed", "digestspeed", "stomach"};
// The two equipment types each chest kind gives.
constexpr int kChestSlots[4][2] = {{1, 3}, {2, 4}, {5, 6}, {7, 8}};

const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

// The stage figures the throughput estimate works on.
struct Pipeline {
    double bite = 0, chew = 0, digest = 0, mouth = 0, chewSpeed = 0, digestSpeed = 0, stomach = 0, gold = 1;
};

double Throughput(const Pipeline& p, double tapRate, bool autoEat);

// The figures and their throughput, remembered for a run: the tables stay as they are, so an
// attribute's value depends only on its level, its equipment and the age, and the throughput only
// on the figures, and every decision asks for the same ones until something is bought or won.
class RateModel {
public:
    Pipeline Current(bool autoEat, int raised = 0) {
        const AttributeDoc& doc = AttributeDoc::Doc();
        double v[8];
        for (int type = 1; type <= 7; ++type) v[type - 1] = Attribute(type, doc.GetAttributeLevel(type - 1) + (type == raised ? 1 : 0));
        v[7] = Attribute(8, doc.GetAttributeLevel(7));
        const double speed = autoEat ? 5 : 1;
        return {v[0], v[1], v[2], v[3], v[4] * speed, v[5] * speed, v[6], v[7]};
    }

    double Rate(const Pipeline& p, double tapRate, bool autoEat) {
        for (const RateEntry& e : rates_) {
            if (e.valid && e.autoEat == autoEat && Same(e.tapRate, tapRate) && Same(e.p, p)) return e.rate;
        }
        RateEntry& e = rates_[nextRate_++ % rates_.size()];
        e = {p, tapRate, autoEat, Throughput(p, tapRate, autoEat), true};
        return e.rate;
    }

private:
    // The bits, not ==: a NaN figure is a miss that is worked out afresh.
    template <typename T>
    static bool Same(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    // An attribute's value at `level` with the current age and equipment.
    double Attribute(int type, int level) {
        const AttributeDoc& doc = AttributeDoc::Doc();
        const int32_t equip = doc.GetEquip(type);
        const int age = doc.Age();
        // Two per type: the level held and the next one, which the upgrade choice weighs.
        auto& slots = attributes_[static_cast<size_t>(type)];
        for (const AttributeEntry& e : slots) {
            if (e.valid && e.level == level && e.equip == equip && e.age == age) return e.value;
        }
        const auto& tables = ConfigManager::tables();
        const std::vector<float>* formula = Tools::GetAttributeFormular(type);
        const double v = formula ? Tools::FromFomular(static_cast<float>(level), *formula) : 1.0;
        const double e = tables.TbEquip.Get(equip).Attribute;
        const double g = tables.TbAge.Get(age).Attribute.at(static_cast<size_t>(type - 1));
        // An empty slot first, then one for another equipment or age, then the lower level.
        auto rank = [&](const AttributeEntry& e) { return !e.valid ? 0 : (e.equip != equip || e.age != age) ? 1 : 2; };
        const int r0 = rank(slots[0]), r1 = rank(slots[1]);
        AttributeEntry& slot = slots[r0 != r1 ? (r0 < r1 ? 0 : 1) : (slots[0].level <= slots[1].level ? 0 : 1)];
        slot = {level, equip, age, v * e * g, true};
        return slot.value;
    }

    struct AttributeEntry {
        int level = 0;
        int32_t equip = 0;
        int age = 0;
        double value = 0;
        bool valid = false;
    };
    std::array<std::array<AttributeEntry, 2>, 9> attributes_{}; // by type, 1 to 8
    struct RateEntry {
        Pipeline p;
        double tapRate = 0;
        bool autoEat = false;
        double rate = 0;
        bool valid = false;
    };
    std::array<RateEntry, 16> rates_{};
    size_t nextRate_ = 0;
};

// Food moved through the pipeline per second by a player tapping `tapRate` times a second,
// each tap on the button that needs it: the largest amount U for which the taps needed to bite,
// chew and digest U a second (what the stages do not drain by themselves) fit in the tap rate
// and in each button's cooldown. Capacities count when they hold less than two taps' worth.
double Throughput(const Pipeline& p, double tapRate, bool autoEat) {
    const double bite = std::min(p.bite, p.mouth / 2);
    const double chew = std::min(p.chew, p.stomach / 2);
    const double digest = p.digest;
    if (bite <= 0 || chew <= 0 || digest <= 0) return 0;
    auto fits = [&](double u) {
        const double eatTaps = u / bite;
        const double chewTaps = std::max(0.0, u - p.chewSpeed) / chew;
        const double digestTaps = std::max(0.0, u - p.digestSpeed) / digest;
        if (eatTaps > kBiteRate || chewTaps > kButtonRate || digestTaps > kButtonRate) return false;
        return (autoEat ? 0 : eatTaps) + chewTaps + digestTaps <= tapRate;
    };
    double lo = 0, hi = bite * kBiteRate;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

// One game played by the bot.
class BotRun {
public:
    BotRun(HeadlessGame& game, const BotProfile& profile, uint64_t seed, int64_t startMs, BotReport& report)
        : game_(game), player_([this] { Step(); }), profile_(profile), random_(seed ^ 0xB07B07B07ull), startMs_(startMs), report_(report) {}

    void Play(double seconds) {
        gold0_ = GameDoc::Doc().Gold();
        lastAge_ = AttributeDoc::Doc().Age();
        lastFood_ = AttributeDoc::Doc().UnlockFood();
        report_.ages[lastAge_] = Milestone();
        report_.foods[lastFood_] = Milestone();
        Sample();
        for (const auto& [from, to] : Sessions(seconds)) {
            if (from > Now()) Away(from - Now());
            PlayUntil(std::min(to, seconds));
            Sample();
        }
        if (Now() < seconds) Away(seconds - Now());
        if (waiting_) EndWait();
        Sample();
        report_.endDay = Day();
    }

private:
    // One frame of play.
    void Step() {
        game_.Bootstrap().StepFrame();
        playTime_ += GameBootstrap::kFrameSeconds;
    }

    void Away(double seconds) {
        (void)game_.Away(seconds);
        CloseWindows();
    }

    double Now() const { return static_cast<double>(Engine::Current().Device().UtcNowMs() - startMs_) / 1000.0; }

    int Day() const {
        const int64_t startDay = startMs_ / 86'400'000;
        return static_cast<int>(Engine::Current().Device().UtcNowMs() / 86'400'000 - startDay) + 1;
    }

    BotMilestone Milestone() const { return {Now(), playTime_, Day()}; }

    // The sessions of the run, in seconds since the start: the first one, then the day's sessions
    // at their hours, skipping any that would begin before the previous one ended.
    std::vector<std::pair<double, double>> Sessions(double total) const {
        std::vector<std::pair<double, double>> out;
        out.emplace_back(0, profile_.firstSessionMinutes * 60);
        const double startOfDay = -static_cast<double>(startMs_ % 86'400'000) / 1000.0;
        for (int day = 0; startOfDay + day * 86400.0 < total; ++day) {
            for (double hour : profile_.sessionHours) {
                const double from = startOfDay + day * 86400.0 + hour * 3600;
                if (from < out.back().second || from >= total) continue;
                out.emplace_back(from, from + profile_.sessionMinutes * 60);
            }
        }
        return out;
    }

    void PlayUntil(double end) {
        nextTap_ = playTime_;
        nextDecision_ = playTime_;
        while (Now() < end) {
            if (playTime_ >= nextTap_) {
                Tap();
                // A person taps at an uneven pace around the profile's rate.
                nextTap_ += (0.75 + 0.5 * random_.Next01()) / profile_.tapsPerSecond;
            }
            if (playTime_ >= nextDecision_) {
                Decide();
                nextDecision_ += kDecideEvery;
            }
            if (playTime_ >= nextSample_) Sample();
            Step();
        }
    }

    static bool Ready(const Progress& stage) { return stage.clickInterval.elapsed > stage.clickInterval.interval; }

    // The button a player watching the gauges would tap now, or 0 for none.
    int ChooseTap() const {
        ClickerMain& c = ClickerMain::Instance();
        const EatFood& hand = c.eatFoodStage();
        const ChewFood& mouth = c.chewFoodStage();
        const Digest& stomach = c.digestStage();
        const double mouthRoom = mouth.maxCount - mouth.count;
        const double stomachRoom = stomach.maxCount - stomach.count;
        const bool digestOk = Ready(stomach) && stomach.count > 0;
        if (c.InputPaused()) return digestOk ? ClickerMain::kInputDigest : 0;

        const double bite = hand.curFood && hand.curFood->Type == EatFood::kGoldFoodType ? 1 : hand.reducePerClick;
        const bool eatOk = !c.autoEat && Ready(hand) &&
                           (hand.count <= 0 ? c.FoodsOnTable() > 0 : std::min(bite, hand.count) <= mouthRoom);
        const bool chewOk = Ready(mouth) && mouth.count > 0 && std::min(mouth.reducePerClick, mouth.count) <= stomachRoom;
        const double mouthFill = mouth.maxCount > 0 ? mouth.count / mouth.maxCount : 1;
        const double stomachFill = stomach.maxCount > 0 ? stomach.count / stomach.maxCount : 1;

        if (digestOk && (stomachFill > 0.6 || (mouth.count > 0 && !chewOk))) return ClickerMain::kInputDigest;
        if (chewOk && (mouthFill > 0.5 || !eatOk)) return ClickerMain::kInputChew;
        if (eatOk) return ClickerMain::kInputEat;
        if (chewOk) return ClickerMain::kInputChew;
        if (digestOk) return ClickerMain::kInputDigest;
        return 0;
    }

    void Tap() {
        // A window over the main screen is closed at the next look at the menus.
        if (player_.Main().TouchesBlocked() || ScreenPlayer::AnyWindowWaiting()) return;
        if (const int button = ChooseTap()) (void)player_.Tap(button);
    }

    void Decide() {
        ClickerMain& controller = ClickerMain::Instance();
        CloseWindows();
        if (player_.Main().TouchesBlocked() || ScreenPlayer::AnyWindowWaiting()) return;

        if (!SignInDoc::Doc().IsSignInToday()) SignIn();
        ClaimAchievements();
        if (profile_.watchesAdverts) WatchAdverts();
        if (profile_.shops) Shop();
        if (profile_.buysChests) BuyChests();
        Merge();
        while (AgeUICtrl::CanUpgrade()) {
            const int age = AttributeDoc::Doc().Age();
            (void)player_.WithMenu<AgeUICtrl>([this](AgeUICtrl& w) { return Press(w, ScreenPlayer::kAgeUpgradeButton); });
            if (!Changed(AttributeDoc::Doc().Age() != age, "the age screen's UpgradeBtn did not move on to the next age")) break;
            (void)player_.ClosePopped<AgeUpgradeUICtrl>();
        }
        if (GameDoc::Doc().GoldFoodCD() >= Global().goldFoodCD) (void)player_.GoldFood();

        AttributeDoc& doc = AttributeDoc::Doc();
        if (doc.CurFood() < doc.UnlockFood()) ChooseFood(doc.UnlockFood());
        if (!controller.isInChallenge && player_.Main().ChallengeCD <= 0 && ExpectChallengeWin()) (void)player_.ChallengeStart();
        BuyUpgrades();
        Milestones();
    }

    // A tap on a button of an open screen, by its path (ScreenPlayer::PressIn). The bot presses
    // only what it expects to work, so a failed press (a renamed button, one nothing listens to,
    // a covered one) is an error of the game's screens: logged once, never skipped silently.
    Status Press(BaseUI<>& window, const std::string& path) { return Reported(window, player_.PressIn(window, path)); }

    // A press's failure, logged unless a window of the game's own covers the screen.
    Status Reported(BaseUI<>& window, Status pressed) {
        if (pressed) return pressed;
        // A window that came up over the screen meanwhile (a challenge's result) is the game's
        // own doing: the next look closes it.
        const std::vector<std::string> waiting = ScreenPlayer::WaitingWindows();
        const bool covered = !waiting.empty() && window.root() && waiting.back() != window.root()->name();
        if (!covered) Fault(pressed.message());
        return pressed;
    }

    // Whether a press did what it was for; when not, the fault is logged once.
    bool Changed(bool changed, const std::string& what) {
        if (!changed) Fault(what);
        return changed;
    }

    void Fault(const std::string& message) {
        if (faults_.insert(message).second) Log::Error("bot: {0}", message);
    }

    void SignIn() {
        const int day = SignInDoc::Doc().Index();
        (void)player_.WithMenu<SignInUICtrl>(
            [this, day](SignInUICtrl& w) { return Press(w, ScreenPlayer::SignInButton(day)); });
        (void)Changed(SignInDoc::Doc().IsSignInToday(), "the sign-in screen's SignInItem_" + std::to_string(day) + " claimed nothing");
    }

    void ChooseFood(int food) {
        (void)player_.WithMenu<FoodUICtrl>([this, food](FoodUICtrl& w) { return Reported(w, player_.PressFood(w, food)); });
        (void)Changed(AttributeDoc::Doc().CurFood() == food, "the food screen's row for food " + std::to_string(food) + " did not serve it");
    }

    // Closes every window waiting for the player, the queued ones as they come up, taking what
    // they pay.
    void CloseWindows() {
        UIManager& ui = UIManager::Instance();
        for (int guard = 0; guard < 10; ++guard) {
            player_.RunUntil([&ui] { return ui.QueuedWindows(EWinSortingGroup::Normal).empty(); }, 10);
            const std::vector<std::string> waiting = ScreenPlayer::WaitingWindows();
            if (waiting.empty()) return;
            // The topmost first: it covers the ones below.
            const std::string& name = waiting.back();
            if (name == "OfflineUI") report_.offlineGold += ui.Get<OfflineUICtrl>()->gold;
            if (name == "ChallengeResultUI") {
                if (ClickerMain::Instance().challengeSuccess) {
                    ++report_.challengesWon;
                } else {
                    ++report_.challengesLost;
                }
            }
            if (!player_.Close(name)) return;
        }
    }

    void ClaimAchievements() {
        bool any = false;
        for (int idx = 0; idx < Tools::kAchievementCount; ++idx) any = any || AchieveUICtrl::CanClaim(idx);
        if (!any) return;
        (void)player_.WithMenu<AchieveUICtrl>([this](AchieveUICtrl& w) {
            for (int idx = 0; idx < Tools::kAchievementCount; ++idx) {
                const std::string button = ScreenPlayer::AchieveButton(idx);
                while (AchieveUICtrl::CanClaim(idx)) {
                    const int diamonds = GameDoc::Doc().Diamonds();
                    if (!Press(w, button) || !Changed(GameDoc::Doc().Diamonds() != diamonds, "the achievement screen's " + button + " paid nothing")) break;
                }
            }
            return Status::Ok();
        });
    }

    void WatchAdverts() {
        const SignInDoc& signIn = SignInDoc::Doc();
        // At the day's limit an advert would pay only its coupon: the bot leaves it.
        if (Tools::GetAdCooldown(signIn.ClaimDailyGoldTimeStamp()) <= 0 &&
            signIn.DailyGoldClaimCount() < player_.Main().dailyGoldMaxClaimCount && player_.DailyGold()) {
            ++report_.advertsWatched;
            (void)player_.ClosePopped<GoldResultUICtrl>();
        }
        bool any = false;
        for (int kind = 0; kind < ChestUICtrl::kKinds; ++kind) any = any || ChestUICtrl::CanOpenWithAdvert(kind);
        if (!any) return;
        (void)player_.WithMenu<ChestUICtrl>([this](ChestUICtrl& w) {
            for (int kind : ChestKindsByNeed()) {
                // Each advert is watched to its end (the chest opens then) before the next.
                if (ChestUICtrl::CanOpenWithAdvert(kind) && PressChest(w, kind, "BuyAdBtn") && player_.WatchAdvert()) {
                    ++report_.advertsWatched;
                    ++report_.chestsOpened;
                }
            }
            return Status::Ok();
        });
    }

    void Shop() {
        const int coupons = GameDoc::Doc().AdCoupon();
        if (!AttributeDoc::Doc().AutoEat()) {
            if (coupons >= Global().shopNewbiePackage) BuyInShop(0);
            return;
        }
        const auto& packages = Global().shopDiamondPackage;
        for (int idx = static_cast<int>(packages.size()) - 1; idx >= 0; --idx) {
            if (packages[static_cast<size_t>(idx)].size() >= 2 && coupons >= packages[static_cast<size_t>(idx)][1]) {
                BuyInShop(idx + 1);
                return;
            }
        }
    }

    // The buy button of shop row `row` (0 automatic eating, k a diamond package).
    void BuyInShop(int row) {
        const std::string button = "ShopListItem_" + std::to_string(row) + "/Button";
        (void)player_.WithMenu<ShopUICtrl>([this, &button](ShopUICtrl& w) {
            if (!Press(w, button)) return Status::Ok();
            if (!w.LastPress()) Fault("the shop's " + button + " refused: " + w.LastPress().message());
            return Status::Ok();
        });
    }

    bool PressChest(ChestUICtrl& w, int kind, const char* button) { return Reported(w, player_.PressChest(w, kind, button)).ok(); }

    // Chest kinds, the one whose slots lag furthest behind first.
    std::vector<int> ChestKindsByNeed() const {
        const AttributeDoc& doc = AttributeDoc::Doc();
        std::vector<int> kinds = {0, 1, 2, 3};
        auto need = [&](int kind) {
            const int a = doc.GetEquipLevel(kChestSlots[kind][0]);
            const int b = doc.GetEquipLevel(kChestSlots[kind][1]);
            return std::make_pair(std::min(a, b), a + b);
        };
        std::stable_sort(kinds.begin(), kinds.end(), [&](int x, int y) { return need(x) < need(y); });
        return kinds;
    }

    // The largest diamond button the balance pays for, or 0.
    static int AffordableChestButton() {
        const auto& costs = Global().openChestCost;
        const int diamonds = GameDoc::Doc().Diamonds();
        for (int b = 3; b >= 1; --b) {
            if (static_cast<size_t>(b - 1) < costs.size() && diamonds >= costs[static_cast<size_t>(b - 1)]) return b;
        }
        return 0;
    }

    void BuyChests() {
        if (!AffordableChestButton()) return;
        static constexpr int kCounts[] = {1, 10, 20};
        (void)player_.WithMenu<ChestUICtrl>([this](ChestUICtrl& w) {
            for (int guard = 0; guard < 100; ++guard) {
                const int button = AffordableChestButton();
                if (!button) break;
                const int diamonds = GameDoc::Doc().Diamonds();
                const std::string name = "BuyBtn" + std::to_string(button);
                if (!PressChest(w, ChestKindsByNeed().front(), name.c_str()) ||
                    !Changed(GameDoc::Doc().Diamonds() < diamonds, "the chest screen's " + name + " took no diamonds")) {
                    break;
                }
                report_.chestsOpened += kCounts[button - 1];
            }
            return Status::Ok();
        });
    }

    void Merge() {
        if (!EquipUICtrl::CanMerge()) return;
        (void)player_.WithMenu<EquipUICtrl>([this](EquipUICtrl& w) {
            // Something can merge, so the press shows what it made.
            if (Press(w, ScreenPlayer::kMergeAllButton)) (void)player_.ClosePopped<GetItemUICtrl>();
            return Status::Ok();
        });
        (void)Changed(!EquipUICtrl::CanMerge(), "the equipment screen's MergeAllBtn left items to merge");
    }

    double GoldRate(int raised = 0) const {
        const bool autoEat = ClickerMain::Instance().autoEat;
        const Pipeline p = rates_.Current(autoEat, raised);
        return rates_.Rate(p, profile_.tapsPerSecond, autoEat) * p.gold;
    }

    bool ExpectChallengeWin() const {
        const AttributeDoc& doc = AttributeDoc::Doc();
        const int food = doc.CurFood();
        const Food* row = ConfigManager::tables().TbFood.GetOrDefault(food);
        if (!row) return false;
        const int count = Tools::GetChallengeCount(food);
        const bool autoEat = ClickerMain::Instance().autoEat;
        const double rate = rates_.Rate(rates_.Current(autoEat), profile_.tapsPerSecond, autoEat);
        const double seconds = Global().foodChallengeTime + count - 1;
        return row->Gold * count <= 0.6 * rate * seconds;
    }

    // The gold price of attribute row `row`'s next level (Tools::GetAttributeUpgradeCost), worked
    // out once per level: the bot asks for every row's at each look at the menus.
    double UpgradePrice(int row) const {
        const int level = AttributeDoc::Doc().GetAttributeLevel(row);
        PriceMemo& memo = prices_[static_cast<size_t>(row)];
        if (!memo.filled || memo.level != level) memo = {true, level, Tools::GetAttributeUpgradeCost(row + 1)};
        return memo.price;
    }

    void BuyUpgrades() {
        // The attribute screen is opened only when a level is affordable, and once for all.
        double cheapestNow = -1;
        for (int row = 0; row < kAttributeCount; ++row) {
            const double price = UpgradePrice(row);
            if (cheapestNow < 0 || price < cheapestNow) cheapestNow = price;
        }
        if (cheapestNow > GameDoc::Doc().Gold()) {
            NoteWait();
            return;
        }
        (void)player_.WithMenu<AttributeUICtrl>([this](AttributeUICtrl& w) {
            BuyWith(w);
            return Status::Ok();
        });
    }

    // The wait for an affordable upgrade begins (once).
    void NoteWait() {
        if (waiting_) return;
        const AttributeDoc& doc = AttributeDoc::Doc();
        double cheapest = -1;
        int cheapestRow = 0;
        for (int row = 0; row < kAttributeCount; ++row) {
            const double price = UpgradePrice(row);
            if (cheapest < 0 || price < cheapest) {
                cheapest = price;
                cheapestRow = row;
            }
        }
        waiting_ = true;
        waitStart_ = playTime_;
        waitFor_ = std::string(kAttributeNames[cheapestRow]) + " level " + std::to_string(doc.GetAttributeLevel(cheapestRow) + 1) + " (" +
                   Tools::AmountToString(cheapest) + ")";
    }

    void BuyWith(AttributeUICtrl& screen) {
        bool raisedCheapest = false; // at most one such level per look, so gold is not all spent blind
        for (int guard = 0; guard < 1000; ++guard) {
            const double gold = GameDoc::Doc().Gold();
            const double base = GoldRate();
            int best = -1;
            double bestPayback = 0;
            double cheapest = -1;
            int cheapestRow = 0;
            for (int row = 0; row < kAttributeCount; ++row) {
                const double price = UpgradePrice(row);
                if (cheapest < 0 || price < cheapest) {
                    cheapest = price;
                    cheapestRow = row;
                }
                if (price > gold) continue;
                const double payback = (GoldRate(row + 1) - base) / price;
                if (payback > bestPayback) {
                    bestPayback = payback;
                    best = row;
                }
            }
            if (cheapest > gold) {
                NoteWait();
            } else if (waiting_) {
                EndWait();
            }
            // When no level alone raises the rate (two capacities hold it back together), the
            // cheapest one moves things on.
            if (best < 0 && cheapest <= gold && bestPayback <= 0 && !raisedCheapest) {
                best = cheapestRow;
                raisedCheapest = true;
            }
            if (best < 0) return;
            const double price = UpgradePrice(best);
            const int level = AttributeDoc::Doc().GetAttributeLevel(best);
            const std::string button = ScreenPlayer::AttributeButton(best);
            if (!Press(screen, button) ||
                !Changed(AttributeDoc::Doc().GetAttributeLevel(best) > level, "the attribute screen's " + button + " bought no level")) {
                return;
            }
            spent_ += price;
            ++report_.upgradesBought;
        }
    }

    void EndWait() {
        waiting_ = false;
        const double wait = playTime_ - waitStart_;
        if (wait > report_.longestWait) {
            report_.longestWait = wait;
            report_.longestWaitAt = playTime_;
            report_.longestWaitFor = waitFor_;
        }
    }

    void Milestones() {
        const AttributeDoc& doc = AttributeDoc::Doc();
        for (int age = lastAge_ + 1; age <= doc.Age(); ++age) report_.ages[age] = Milestone();
        lastAge_ = std::max(lastAge_, doc.Age());
        for (int food = lastFood_ + 1; food <= doc.UnlockFood(); ++food) report_.foods[food] = Milestone();
        lastFood_ = std::max(lastFood_, doc.UnlockFood());
    }

    void Sample() {
        Milestones();
        const GameDoc& game = GameDoc::Doc();
        const AttributeDoc& doc = AttributeDoc::Doc();
        BotSample s;
        s.time = Now();
        s.playTime = playTime_;
        s.age = doc.Age();
        s.unlockFood = doc.UnlockFood();
        for (int row = 0; row < kAttributeCount; ++row) s.attributeLevels += doc.GetAttributeLevel(row);
        s.gold = game.Gold();
        s.diamonds = game.Diamonds();
        s.adCoupons = game.AdCoupon();
        // Earned by playing: offline earnings are reported on their own.
        const double earned = game.Gold() - gold0_ + spent_ - report_.offlineGold;
        report_.playGold = earned;
        const double played = playTime_ - lastSamplePlay_;
        s.goldPerMinute = played > 0 ? (earned - lastEarned_) / (played / 60) : std::nan("");
        if (!report_.samples.empty() && report_.samples.back().time == s.time) report_.samples.pop_back();
        if (played > 0 || report_.samples.empty()) {
            lastEarned_ = earned;
            lastSamplePlay_ = playTime_;
        }
        report_.samples.push_back(s);
        nextSample_ = playTime_ + kSampleEvery;
    }

    HeadlessGame& game_;
    ScreenPlayer player_;
    const BotProfile& profile_;
    Random random_;
    int64_t startMs_;
    BotReport& report_;
    double playTime_ = 0;
    double nextTap_ = 0, nextDecision_ = 0, nextSample_ = 0;
    double gold0_ = 0, spent_ = 0, lastEarned_ = 0, lastSamplePlay_ = 0;
    int lastAge_ = 1, lastFood_ = 1;
    bool waiting_ = false;
    double waitStart_ = 0;
    std::string waitFor_;
    mutable RateModel rates_;
    struct PriceMemo {
        bool filled = false;
        int32_t level = 0;
        double price = 0;
    };
    mutable std::array<PriceMemo, kAttributeCount> prices_{}; // UpgradePrice's, by row
    std::set<std::string> faults_; // reported once each
};

} // namespace

void BotStrategy::Play(HeadlessGame& game, const BotProfile& profile, uint64_t seed, int64_t startMs, double seconds, BotReport& report) {
    BotRun run(game, profile, seed, startMs, report);
    run.Play(seconds);
}

} // namespace nomlet
