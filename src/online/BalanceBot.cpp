/*
 * Plays the headless game as a scripted player and measures how fast it progresses against an
 * intended curve. BalanceBot::Run starts a game, in a temporary data folder unless one is given,
 * and hands it to a BotRun, which alternates sessions of played frames with time away. In a
 * session, taps follow the stage gauges, and a regular look at the menus spends what has been
 * earned. BotRun fills the BotReport as it goes; the report then derives its tables, CSV and curve
 * deviations from it. Progress is read from the game's global documents, so the game must be
 * started first.
 */
#include "online/BalanceBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <streambuf>

#include "config/ConfigManager.h"
#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "framework/DateTime.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/Tools.h"
#include "online/HeadlessGame.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"
#include "save/GameDoc.h"
#include "save/SignInDoc.h"

namespace nomlet {

namespace {

namespace fs = std::filesystem;

// 2026-01-01 08:00 UTC: a bot run starts in the morning of day 1 unless told otherwise.
constexpr int64_t kDefaultStartMs = 1767254400000;
constexpr double kSampleEvery = 600;   // play seconds between two samples
constexpr double kDecideEvery = 1;     // play seconds between two looks at the menus
constexpr int kAttributeCount = 7;     // attributes bought with gold
// The cooldown test in Ready is strict: after 6 frames exactly 0.2 s have passed, which is not yet
// more than 0.2 s, so a tap is accepted every 7th frame, about 4.3 a second.
constexpr double kButtonRate = 30.0 / 7; // accepted taps a second on one button (0.2 s cooldown at 30 fps)
constexpr double kBiteRate = 3.0;      // bites a second the eating animation allows

const std::string_view kAttributeNames[] = {"bite", "chew", "digest", "mouth", "chewspeed", "digestspeed", "stomach"};
// The two equipment types each chest kind gives.
constexpr int kChestSlots[4][2] = {{1, 3}, {2, 4}, {5, 6}, {7, 8}};

// Swallows what the headless game writes; the bot reports on its own.
class NullBuffer final : public std::streambuf {
protected:
    // Returning the character counts as success. The base class returns end of file here, which
    // would put the stream into a failed state at the first write.
    int overflow(int c) override { return c; }
};

const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

// An attribute's value at `level` with the current age and equipment.
double AttributeAt(int type, int level) {
    // The value is a product of three factors: the level's formula, the worn equipment and the
    // age. An attribute without a formula counts as 1, so equipment and age still act on it. Types
    // count from 1 and the age's list from 0, hence the minus one; at() throws for a type outside
    // the list.
    const AttributeDoc& doc = AttributeDoc::Doc();
    const auto& tables = ConfigManager::tables();
    const std::vector<float>* formula = Tools::GetAttributeFormular(type);
    const double v = formula ? Tools::FromFomular(static_cast<float>(level), *formula) : 1.0;
    const double e = tables.TbEquip.Get(doc.GetEquip(type)).Attribute;
    const double g = tables.TbAge.Get(doc.Age()).Attribute.at(static_cast<size_t>(type - 1));
    return v * e * g;
}

// The stage figures the throughput estimate works on.
struct Pipeline {
    double bite = 0, chew = 0, digest = 0, mouth = 0, chewSpeed = 0, digestSpeed = 0, stomach = 0, gold = 1;
};

// With `raised` set to a type from 1 to 7, that attribute is worked out one level higher without
// touching the save, which lets GoldRate price an upgrade before it is bought. The default 0
// matches no type. Type 8, the gold factor, is read apart and cannot be raised here.
Pipeline CurrentPipeline(bool autoEat, int raised = 0) {
    const AttributeDoc& doc = AttributeDoc::Doc();
    double v[8];
    for (int type = 1; type <= 7; ++type) v[type - 1] = AttributeAt(type, doc.GetAttributeLevel(type - 1) + (type == raised ? 1 : 0));
    v[7] = AttributeAt(8, doc.GetAttributeLevel(7));
    // Auto eat speeds up the two stages that drain by themselves, chewing and digesting, by five;
    // the amounts per tap stay as they are.
    const double speed = autoEat ? 5 : 1;
    return {v[0], v[1], v[2], v[3], v[4] * speed, v[5] * speed, v[6], v[7]};
}

// Food moved through the pipeline per second by a player tapping `tapRate` times a second,
// each tap on the button that needs it: the largest amount U for which the taps needed to bite,
// chew and digest U a second (what the stages do not drain by themselves) fit in the tap rate
// and in each button's cooldown. Capacities count when they hold less than two taps' worth.
double Throughput(const Pipeline& p, double tapRate, bool autoEat) {
    // A bite of 10 with a mouth of 12 counts as 6, while with a mouth of 20 or more it counts in
    // full.
    const double bite = std::min(p.bite, p.mouth / 2);
    const double chew = std::min(p.chew, p.stomach / 2);
    const double digest = p.digest;
    // Each of these is a divisor below, and a stage that moves nothing stops the whole pipeline
    // anyway.
    if (bite <= 0 || chew <= 0 || digest <= 0) return 0;
    // With 10 per tap in all three stages, no self-draining and 5 taps a second, an amount u needs
    // 3u/10 taps, so about 16.7 a second fits. With auto eat the bites cost no taps, 2u/10 remains
    // and 25 fits. Bites still have to stay within kBiteRate.
    auto fits = [&](double u) {
        const double eatTaps = u / bite;
        const double chewTaps = std::max(0.0, u - p.chewSpeed) / chew;
        const double digestTaps = std::max(0.0, u - p.digestSpeed) / digest;
        if (eatTaps > kBiteRate || chewTaps > kButtonRate || digestTaps > kButtonRate) return false;
        return (autoEat ? 0 : eatTaps) + chewTaps + digestTaps <= tapRate;
    };
    // Above bite * kBiteRate the bite limit fails, so the answer lies in this range. More food
    // needs at least as many taps, so halving the range works: lo moves to amounts that fit, hi to
    // ones that do not. Sixty halvings take the gap down to about the precision of a double.
    double lo = 0, hi = bite * kBiteRate;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

std::string Clock(double seconds) {
    // Fractions of a second are dropped. 3725 gives "1:02:05"; from one day on the seconds are
    // left out, so 93784 gives "1d 02:03".
    const long long s = static_cast<long long>(seconds);
    char buf[32];
    if (s >= 86400) {
        std::snprintf(buf, sizeof buf, "%lldd %02lld:%02lld", s / 86400, s % 86400 / 3600, s % 3600 / 60);
    } else {
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s % 3600 / 60, s % 60);
    }
    return buf;
}

std::string Pad(std::string text, size_t width) {
    // Widths count bytes; the report's texts are ASCII.
    if (text.size() < width) text.append(width - text.size(), ' ');
    // Text longer than the width is returned uncut, so an overlong cell pushes its row to the
    // right instead of losing characters.
    return text;
}

std::string Fixed(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string CurveText(const CurvePoint& point) {
    // A target in minutes of play wins over the day fields, the same choice CurveDeviations makes.
    if (point.playMinutes) return Fixed(*point.playMinutes, 0) + " min of play";
    if (point.dayTo != point.dayFrom) return "day " + std::to_string(point.dayFrom) + "-" + std::to_string(point.dayTo);
    return "day " + std::to_string(point.dayFrom);
}

// One game played by the bot.
class BotRun {
public:
    // The profile and the report are kept by reference and must outlive the run. The seed is
    // altered so that the bot's own draws do not start from the same seed as the one in the game's
    // options.
    BotRun(HeadlessGame& game, const BotProfile& profile, uint64_t seed, int64_t startMs, BotReport& report)
        : game_(game), profile_(profile), random_(seed ^ 0xB07B07B07ull), startMs_(startMs), report_(report) {}

    void Play(double seconds) {
        // The starting gold is the base from which Sample works out earnings, so it is taken
        // before the first frame. The age and food the save starts with get a milestone here,
        // since Milestones records only later ones.
        gold0_ = GameDoc::Doc().Gold();
        lastAge_ = AttributeDoc::Doc().Age();
        lastFood_ = AttributeDoc::Doc().UnlockFood();
        report_.ages[lastAge_] = Milestone();
        report_.foods[lastFood_] = Milestone();
        Sample();
        for (const auto& [from, to] : Sessions(seconds)) {
            // Gaps between sessions are passed on the game clock without adding play time. A
            // session that begins where the clock already stands needs no gap.
            if (from > Now()) game_.Away(from - Now());
            PlayUntil(std::min(to, seconds));
            Sample();
        }
        if (Now() < seconds) game_.Away(seconds - Now());
        // A wait still open at the end is closed here, otherwise the longest wait of a run that
        // ended while saving up would be missing.
        if (waiting_) EndWait();
        Sample();
        report_.endDay = Day();
    }

private:
    // Two clocks run side by side: this one follows the device's time and includes the time away,
    // while playTime_ grows with the frames PlayUntil steps.
    double Now() const { return static_cast<double>(Engine::Current().Device().UtcNowMs() - startMs_) / 1000.0; }

    int Day() const {
        // Days change at midnight UTC, not 24 hours after the start. A run begun at 08:00 is on
        // day 2 after 16 hours.
        const int64_t startDay = startMs_ / 86'400'000;
        return static_cast<int>(Engine::Current().Device().UtcNowMs() / 86'400'000 - startDay) + 1;
    }

    BotMilestone Milestone() const { return {Now(), playTime_, Day()}; }

    // The sessions of the run, in seconds since the start: the first one, then the day's sessions
    // at their hours, skipping any that would begin before the previous one ended.
    std::vector<std::pair<double, double>> Sessions(double total) const {
        std::vector<std::pair<double, double>> out;
        out.emplace_back(0, profile_.firstSessionMinutes * 60);
        // This is the midnight before the start, as a negative offset. Starting at 08:00 it is
        // -28800, so a session at hour 12 begins at -28800 + 43200 = 14400, four hours into the
        // run. The profile's hours are therefore UTC hours.
        const double startOfDay = -static_cast<double>(startMs_ % 86'400'000) / 1000.0;
        for (int day = 0; startOfDay + day * 86400.0 < total; ++day) {
            for (double hour : profile_.sessionHours) {
                const double from = startOfDay + day * 86400.0 + hour * 3600;
                // Hours of the first day that lie before the start come out negative and are
                // dropped by the first test. An end beyond the total is left in; Play cuts it.
                if (from < out.back().second || from >= total) continue;
                out.emplace_back(from, from + profile_.sessionMinutes * 60);
            }
        }
        return out;
    }

    void PlayUntil(double end) {
        // Both timers restart at the current play time, so a session opens with a tap and a look
        // at the menus in its first frame.
        nextTap_ = playTime_;
        nextDecision_ = playTime_;
        while (Now() < end) {
            // At most one tap is made per frame. The next one is due from the previous due time,
            // not from now, so rounding up to whole frames does not slow the average rate. At 5
            // taps a second, draws of 0 and 1 give gaps of 0.15 s and 0.25 s.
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
            // The frame runs after the tap and the menu look, so what they did takes part in this
            // frame.
            game_.Bootstrap().StepFrame();
            playTime_ += GameBootstrap::kFrameSeconds;
        }
    }

    // The comparison is strict; kButtonRate relies on it.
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
        // While the game pauses input, digesting is the one button worth a tap.
        if (c.InputPaused()) return digestOk ? ClickerMain::kInputDigest : 0;

        // A bite of gold food counts as 1 whatever the bite attribute says, so the test for room
        // in the mouth uses 1 for it.
        const double bite = hand.curFood && hand.curFood->Type == EatFood::kGoldFoodType ? 1 : hand.reducePerClick;
        // An empty hand needs food on the table. With food in hand, the next bite must fit: 3 left
        // in hand and a bite of 5 need room for 3. With auto eat the bot leaves the eat button
        // alone.
        const bool eatOk = !c.autoEat && Ready(hand) &&
                           (hand.count <= 0 ? c.FoodsOnTable() > 0 : std::min(bite, hand.count) <= mouthRoom);
        const bool chewOk = Ready(mouth) && mouth.count > 0 && std::min(mouth.reducePerClick, mouth.count) <= stomachRoom;
        // A stage without capacity counts as full, which also avoids dividing by zero.
        const double mouthFill = mouth.maxCount > 0 ? mouth.count / mouth.maxCount : 1;
        const double stomachFill = stomach.maxCount > 0 ? stomach.count / stomach.maxCount : 1;

        // The stages are relieved from the back, since a full stomach blocks chewing and a full
        // mouth blocks eating. A stomach at 7 of 10 is digested first; at 5 of 10 it waits, unless
        // the mouth holds food that cannot be chewed now. Then a mouth more than half full is
        // chewed before another bite.
        if (digestOk && (stomachFill > 0.6 || (mouth.count > 0 && !chewOk))) return ClickerMain::kInputDigest;
        if (chewOk && (mouthFill > 0.5 || !eatOk)) return ClickerMain::kInputChew;
        if (eatOk) return ClickerMain::kInputEat;
        if (chewOk) return ClickerMain::kInputChew;
        if (digestOk) return ClickerMain::kInputDigest;
        return 0;
    }

    void Tap() {
        // A blocked tap is lost, not kept for later, because PlayUntil moves on to the next due
        // time regardless.
        if (game_.Screens().TouchesBlocked()) return;
        if (const int button = ChooseTap()) game_.Screens().Tap(button);
    }

    void Decide() {
        HeadlessScreens& screens = game_.Screens();
        ClickerMain& controller = ClickerMain::Instance();
        // Open windows are dealt with first. If touches are still blocked after that, the whole
        // look is skipped and tried again at the next one.
        CloseWindows();
        if (screens.TouchesBlocked()) return;

        if (!SignInDoc::Doc().IsSignInToday()) (void)screens.SignIn();
        for (int idx = 0; idx < 6; ++idx) {
            while (screens.CanClaimAchievement(idx)) {
                // Leaving the loop on a refused claim keeps it from spinning on an achievement
                // that stays claimable; the age loop below does the same.
                if (!screens.ClaimAchievement(idx)) break;
            }
        }
        if (profile_.watchesAdverts) WatchAdverts();
        // The shop comes before the chests, so diamonds bought with coupons can be spent on chests
        // in the same look.
        if (profile_.shops) Shop();
        if (profile_.buysChests) BuyChests();
        (void)screens.MergeAll();
        while (screens.CanAgeUp()) {
            if (!screens.AgeUp()) break;
        }
        if (GameDoc::Doc().GoldFoodCD() >= Global().goldFoodCD) (void)screens.GoldFoodButton();

        AttributeDoc& doc = AttributeDoc::Doc();
        // The newest food is selected before the challenge is weighed, because ExpectChallengeWin
        // judges the current food.
        if (doc.CurFood() < doc.UnlockFood()) (void)screens.SelectFood(doc.UnlockFood());
        if (!controller.isInChallenge && screens.ChallengeCooldown() <= 0 && ExpectChallengeWin()) {
            (void)screens.ChallengeButton();
        }
        BuyUpgrades();
        // Recording at the end catches the ages and foods reached during this look at the present
        // time.
        Milestones();
    }

    void CloseWindows() {
        HeadlessScreens& screens = game_.Screens();
        while (!screens.Windows().empty()) {
            const HeadlessScreens::Window& window = screens.Windows().front();
            // The name is copied because closing may remove the window the reference points to.
            // For the same reason the offline gold and the challenge result are noted before
            // Close.
            const std::string name = window.name;
            if (name == "OfflineUI") report_.offlineGold += window.gold;
            if (name == "ChallengeResultUI") {
                if (ClickerMain::Instance().challengeSuccess) {
                    ++report_.challengesWon;
                } else {
                    ++report_.challengesLost;
                }
            }
            // A window that refuses to close would otherwise stay at the front and keep this loop
            // going.
            if (!screens.Close(name)) break;
        }
    }

    void WatchAdverts() {
        HeadlessScreens& screens = game_.Screens();
        if (screens.DailyGoldButton()) ++report_.advertsWatched;
        // The order of the chest kinds is worked out once, before the first chest is opened, and
        // each kind gets one try. Those that are refused are not counted.
        for (int kind : ChestKindsByNeed()) {
            if (screens.OpenChestWithAdvert(kind)) {
                ++report_.advertsWatched;
                ++report_.chestsOpened;
            }
        }
    }

    void Shop() {
        HeadlessScreens& screens = game_.Screens();
        const int coupons = GameDoc::Doc().AdCoupon();
        if (!AttributeDoc::Doc().AutoEat()) {
            // Until auto eat is owned, coupons are saved for it: the function returns even when
            // they would already pay for a diamond package.
            if (coupons >= Global().shopNewbiePackage) (void)screens.BuyAutoEat();
            return;
        }
        const auto& packages = Global().shopDiamondPackage;
        // The packages are tried from the last one down and the first that the coupons cover is
        // bought, at most one per look. A package's second entry is its coupon price, so shorter
        // entries are passed over.
        for (int idx = static_cast<int>(packages.size()) - 1; idx >= 0; --idx) {
            if (packages[static_cast<size_t>(idx)].size() >= 2 && coupons >= packages[static_cast<size_t>(idx)][1]) {
                (void)screens.BuyDiamonds(idx);
                return;
            }
        }
    }

    // Chest kinds, the one whose slots lag furthest behind first.
    std::vector<int> ChestKindsByNeed() const {
        const AttributeDoc& doc = AttributeDoc::Doc();
        std::vector<int> kinds = {0, 1, 2, 3};
        auto need = [&](int kind) {
            const int a = doc.GetEquipLevel(kChestSlots[kind][0]);
            const int b = doc.GetEquipLevel(kChestSlots[kind][1]);
            // Kinds compare by their weaker slot first, then by the sum of both. Levels 3 and 5
            // give (3, 8), levels 3 and 4 give (3, 7), so the second kind comes first. On a tie
            // the stable sort keeps the lower kind number ahead.
            return std::make_pair(std::min(a, b), a + b);
        };
        std::stable_sort(kinds.begin(), kinds.end(), [&](int x, int y) { return need(x) < need(y); });
        return kinds;
    }

    void BuyChests() {
        HeadlessScreens& screens = game_.Screens();
        const auto& costs = Global().openChestCost;
        static constexpr int kCounts[] = {1, 10, 20};
        // Each pass reads the diamonds again and ranks the kinds anew, since the chests just
        // opened may have changed both. The loop ends when no button is affordable or a purchase
        // is refused; the counter bounds it in case neither happens.
        for (int guard = 0; guard < 100; ++guard) {
            const int diamonds = GameDoc::Doc().Diamonds();
            int button = 0;
            // Button 3 is tried first, then 2 and 1, and a button without a cost in the settings
            // is skipped. The buttons open 20, 10 and 1 chests, as kCounts records.
            for (int b = 3; b >= 1; --b) {
                if (static_cast<size_t>(b - 1) < costs.size() && diamonds >= costs[static_cast<size_t>(b - 1)]) {
                    button = b;
                    break;
                }
            }
            if (!button) return;
            if (!screens.OpenChestWithDiamonds(ChestKindsByNeed().front(), button)) return;
            report_.chestsOpened += kCounts[button - 1];
            (void)screens.MergeAll();
        }
    }

    double GoldRate(int raised = 0) const {
        const bool autoEat = ClickerMain::Instance().autoEat;
        const Pipeline p = CurrentPipeline(autoEat, raised);
        // Gold per second is food per second times the gold factor. It is an estimate to compare
        // upgrades with, not what the game has paid out.
        return Throughput(p, profile_.tapsPerSecond, autoEat) * p.gold;
    }

    bool ExpectChallengeWin() const {
        const AttributeDoc& doc = AttributeDoc::Doc();
        const int food = doc.CurFood();
        const Food* row = ConfigManager::tables().TbFood.GetOrDefault(food);
        if (!row) return false;
        const int count = Tools::GetChallengeCount(food);
        const bool autoEat = ClickerMain::Instance().autoEat;
        const double rate = Throughput(CurrentPipeline(autoEat), profile_.tapsPerSecond, autoEat);
        // The time allowed grows by one second for each food after the first. With a base of 30 s
        // and 5 foods it is 34 s; at a rate of 10 the limit is 0.6 * 10 * 34 = 204, so foods worth
        // 40 (200 in all) are attempted and foods worth 41 (205) are not.
        const double seconds = Global().foodChallengeTime + count - 1;
        return row->Gold * count <= 0.6 * rate * seconds;
    }

    void BuyUpgrades() {
        HeadlessScreens& screens = game_.Screens();
        AttributeDoc& doc = AttributeDoc::Doc();
        // One upgrade is bought per pass, because each purchase changes both the gold left and
        // which stage holds the others back. The counter bounds the loop.
        for (int guard = 0; guard < 1000; ++guard) {
            const double gold = GameDoc::Doc().Gold();
            const double base = GoldRate();
            int best = -1;
            double bestPayback = 0;
            double cheapest = -1;
            int cheapestRow = 0;
            for (int row = 0; row < kAttributeCount; ++row) {
                const double price = Tools::GetAttributeUpgradeCost(row + 1);
                // The cheapest row is tracked over all rows, affordable or not, since it decides
                // whether the player is waiting for gold.
                if (cheapest < 0 || price < cheapest) {
                    cheapest = price;
                    cheapestRow = row;
                }
                if (price > gold) continue;
                // This is the gain in gold per second for each gold paid, so higher is better: 3
                // more for 100 (0.03) beats 5 more for 250 (0.02). Because bestPayback starts at
                // 0, an upgrade of a stage that is not the bottleneck, which gains nothing, is not
                // bought.
                const double payback = (GoldRate(row + 1) - base) / price;
                if (payback > bestPayback) {
                    bestPayback = payback;
                    best = row;
                }
            }
            // A wait starts when even the cheapest upgrade is out of reach and ends once one is
            // affordable, whether or not it is worth buying. The label keeps the upgrade that was
            // cheapest when the wait began.
            if (cheapest > gold) {
                if (!waiting_) {
                    waiting_ = true;
                    waitStart_ = playTime_;
                    waitFor_ = std::string(kAttributeNames[cheapestRow]) + " level " +
                               std::to_string(doc.GetAttributeLevel(cheapestRow) + 1) + " (" + Tools::AmountToString(cheapest) + ")";
                }
            } else if (waiting_) {
                EndWait();
            }
            if (best < 0) return;
            // The price is read before buying, as afterwards the same call gives the cost of the
            // next level. The sum in spent_ lets Sample add it back to the gold.
            const double price = Tools::GetAttributeUpgradeCost(best + 1);
            if (!screens.BuyAttribute(best)) return;
            spent_ += price;
            ++report_.upgradesBought;
        }
    }

    void EndWait() {
        waiting_ = false;
        // Waits are measured in play time, so a night away does not lengthen them. Of two equal
        // waits the earlier one stays in the report.
        const double wait = playTime_ - waitStart_;
        if (wait > report_.longestWait) {
            report_.longestWait = wait;
            report_.longestWaitAt = playTime_;
            report_.longestWaitFor = waitFor_;
        }
    }

    void Milestones() {
        const AttributeDoc& doc = AttributeDoc::Doc();
        // Several steps at once are all recorded with the same moment: going from age 3 to 5 gives
        // milestones for 4 and 5.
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
        const double played = playTime_ - lastSamplePlay_;
        // The rate covers the play since the last baseline, not the whole run. Without play in
        // between, as after time away, there is no rate, and the not-a-number value is shown as a
        // dash or an empty field.
        s.goldPerMinute = played > 0 ? (earned - lastEarned_) / (played / 60) : std::nan("");
        // Of two samples at the same moment the later one stays, so the report has no doubled
        // rows.
        if (!report_.samples.empty() && report_.samples.back().time == s.time) report_.samples.pop_back();
        // The baseline moves only after some play, or for the first sample.
        if (played > 0 || report_.samples.empty()) {
            lastEarned_ = earned;
            lastSamplePlay_ = playTime_;
        }
        report_.samples.push_back(s);
        // The next sample is due a full interval after this one, whoever asked for this one, so
        // samples at session ends shift the regular ones.
        nextSample_ = playTime_ + kSampleEvery;
    }

    HeadlessGame& game_;
    const BotProfile& profile_;
    Random random_;
    int64_t startMs_;
    BotReport& report_;
    // Frames played so far, in seconds; PlayUntil is the one place that advances it, and the tap,
    // decision and sample timers are set against it.
    double playTime_ = 0;
    double nextTap_ = 0, nextDecision_ = 0, nextSample_ = 0;
    // lastEarned_ and lastSamplePlay_ are the baseline for the next rate and change together in
    // Sample.
    double gold0_ = 0, spent_ = 0, lastEarned_ = 0, lastSamplePlay_ = 0;
    int lastAge_ = 1, lastFood_ = 1;
    bool waiting_ = false;
    double waitStart_ = 0;
    std::string waitFor_;
};

// A fresh folder for one bot run, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "nomlet-bot-XXXXXX").string();
        // mkdtemp fills in the X characters inside the string itself, so it needs the writable
        // buffer. On failure path_ stays empty, which Run checks.
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error code overload keeps the destructor from throwing when the folder cannot be
        // removed.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

} // namespace

// ---- Profiles and the curve ----

Result<BotProfile> BalanceBot::FindProfile(std::string_view name) {
    if (name == "active") {
        // About five taps a second; a two-hour first session, then three of 20 minutes a day.
        return BotProfile{"active", 5, 120, 20, {12, 17, 21}, true, true, true};
    }
    if (name == "casual") {
        // About two taps a second; half an hour at first, then two short sessions a day.
        return BotProfile{"casual", 2, 30, 10, {13, 20}, true, false, true};
    }
    return MakeError("no bot profile \"" + std::string(name) + "\" (profiles: " + ProfileNames() + ")");
}

// The names here, the branches of FindProfile and the column choice in ReadCurve must agree; a new
// profile needs an entry in all three.
std::string BalanceBot::ProfileNames() { return "active|casual"; }

Result<std::vector<CurvePoint>> BalanceBot::ReadCurve(const fs::path& readme, std::string_view profile) {
    Result<std::string> text = ReadWholeFile(readme);
    if (!text) return MakeError("curve: " + text.message());
    size_t column = 0;
    // The column counts from the cell after the age, and the gap column between the two profiles
    // is skipped. Since m[1] is the age, the cell is m[column + 1]: m[2] for active, m[4] for
    // casual.
    if (profile == "active") column = 1;
    if (profile == "casual") column = 3;
    if (!column) return MakeError("curve: no column for the profile " + std::string(profile));
    // Rows of the table under "Intended curve": | age | active | gap | casual |
    static const std::regex row(R"(^\|\s*(\d+)\s*\|([^|]*)\|([^|]*)\|([^|]*)\|\s*$)");
    static const std::regex minutes(R"((\d+(?:\.\d+)?)\s*min)");
    // The two dashes are alternatives, not a bracket set, because the en dash takes several bytes
    // in UTF-8 and this regex matches byte by byte.
    static const std::regex days(R"(day\s*(\d+)(?:\s*(?:–|-)\s*(\d+))?)");
    std::vector<CurvePoint> curve;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch m;
        // Headings, the separator line and ordinary text do not start with a numeric cell and are
        // passed over.
        if (!std::regex_match(line, m, row)) continue;
        CurvePoint point;
        point.age = std::stoi(m[1].str());
        const std::string cell = m[column + 1].str();
        std::smatch v;
        // Minutes are looked for first, so a cell that names both minutes and days counts as
        // minutes of play. "day 3-5" gives 3 and 5, and "day 4" gives 4 for both ends.
        if (std::regex_search(cell, v, minutes)) {
            point.playMinutes = std::stod(v[1].str());
        } else if (std::regex_search(cell, v, days)) {
            point.dayFrom = std::stoi(v[1].str());
            point.dayTo = v[2].matched ? std::stoi(v[2].str()) : point.dayFrom;
        } else {
            // An unreadable cell fails the whole read, so a typing mistake cannot quietly drop an
            // age from the comparison.
            return MakeError("curve: " + readme.string() + ": age " + m[1].str() + ": cannot read \"" + cell + "\"");
        }
        curve.push_back(point);
    }
    if (curve.empty()) return MakeError("curve: " + readme.string() + " has no table of ages");
    return curve;
}

// ---- The run ----

BalanceBot::BalanceBot(GameOptions options, BotProfile profile) : options_(std::move(options)), profile_(std::move(profile)) {}

Result<BotReport> BalanceBot::Run(double seconds, const std::optional<fs::path>& curveFile) {
    // Written as a negated comparison so that a not-a-number length is refused too.
    if (!(seconds >= 0)) return MakeError("bot: the run length must be a positive number of seconds");
    // The folder object is declared before the game, so it is destroyed after it and the folder is
    // still there while the game shuts down.
    std::optional<ScratchDir> scratch;
    GameOptions options = options_;
    if (!options.dataDir) {
        scratch.emplace();
        if (scratch->path().empty()) return MakeError("bot: cannot make a temporary data folder");
        options.dataDir = scratch->path();
    }
    // BotRun needs a definite start to turn the device's time into seconds and days, so an unset
    // one is filled in here.
    if (!options.startUtcMs) options.startUtcMs = kDefaultStartMs;
    if (!options.log) options.log = false;
    options.deterministicSaves = false;

    BotReport report;
    report.profile = profile_.name;
    report.seconds = seconds;
    report.seed = options.seed;
    // The curve is read before the game starts, so a bad file is reported at once and not after a
    // long run.
    if (curveFile) {
        auto curve = ReadCurve(*curveFile, profile_.name);
        if (!curve) return curve.error();
        report.curve = std::move(curve).value();
    }

    NullBuffer sink;
    std::ostream quiet(&sink);
    {
        // The inner block ends the game before the report is returned, and before the streams it
        // writes to and the data folder go away.
        HeadlessGame game(options, quiet, quiet);
        if (Status started = game.Start(); !started) return MakeError("bot: " + started.message());
        BotRun run(game, profile_, options.seed, *options.startUtcMs, report);
        run.Play(seconds);
        // A failed quit discards the report even though the run itself has finished.
        if (Status quit = game.Quit(); !quit) return MakeError("bot: " + quit.message());
    }
    return report;
}

// ---- The report ----

std::vector<BotReport::Deviation> BotReport::CurveDeviations() const {
    std::vector<Deviation> out;
    const double playedMinutes = samples.empty() ? 0 : samples.back().playTime / 60;
    // The calendar day the run ended on; an age is overdue only once its whole day range is over.
    const int lastDay = endDay;
    for (const CurvePoint& point : curve) {
        Deviation d;
        d.age = point.age;
        d.target = CurveText(point);
        auto it = ages.find(point.age);
        if (point.playMinutes) {
            if (it != ages.end()) {
                // A ratio above 1 means slower than intended: a target of 20 minutes reached after
                // 25 gives 1.25.
                d.ratio = (it->second.playTime / 60) / *point.playMinutes;
                d.actual = Fixed(it->second.playTime / 60, 1) + " min of play";
            } else if (playedMinutes > *point.playMinutes) {
                d.reached = false;
                // For an age not reached, the time played so far stands in for the unknown moment,
                // so the ratio is a lower bound; Table marks it with ">". An age whose target has
                // not passed yet is left out.
                d.ratio = playedMinutes / *point.playMinutes;
                d.actual = "not in " + Fixed(playedMinutes, 0) + " min of play";
            } else {
                continue;
            }
        } else {
            const double middle = (point.dayFrom + point.dayTo) / 2.0;
            if (it != ages.end()) {
                // A range is measured from its middle: for days 3 to 5, reaching the age on day 6
                // gives 6 / 4 = 1.5.
                d.ratio = it->second.day / middle;
                d.actual = "day " + std::to_string(it->second.day);
            } else if (lastDay > point.dayTo) {
                d.reached = false;
                d.ratio = lastDay / middle;
                d.actual = "not by day " + std::to_string(lastDay);
            } else {
                continue;
            }
        }
        out.push_back(d);
    }
    return out;
}

std::string BotReport::Table() const {
    std::ostringstream out;
    const double played = samples.empty() ? 0 : samples.back().playTime;
    out << "Balance bot: profile " << profile << ", " << Clock(seconds) << " of game clock (" << Clock(played)
        << " played), seed " << seed << "\n\n";

    out << "Ages reached\n";
    out << "  " << Pad("age", 6) << Pad("at", 14) << Pad("day", 5) << Pad("played", 10) << Pad("curve", 18) << "ratio\n";
    const auto deviations = CurveDeviations();
    for (const auto& [age, when] : ages) {
        std::string curveText, ratio;
        // An age without a deviation keeps both texts empty, which leaves its curve and ratio
        // columns blank.
        for (const auto& d : deviations) {
            if (d.age == age) {
                curveText = d.target;
                ratio = Fixed(d.ratio, 2);
            }
        }
        out << "  " << Pad(std::to_string(age), 6) << Pad(Clock(when.time), 14) << Pad(std::to_string(when.day), 5)
            << Pad(Clock(when.playTime), 10) << Pad(curveText, 18) << ratio << "\n";
    }
    for (const auto& d : deviations) {
        // The width 29 spans the columns at, day and played (14 + 5 + 10), so the target still
        // lands under curve.
        if (!d.reached) out << "  " << Pad(std::to_string(d.age), 6) << Pad(d.actual, 29) << Pad(d.target, 18) << ">" << Fixed(d.ratio, 2) << "\n";
    }

    out << "\nFoods unlocked\n";
    out << "  " << Pad("food", 6) << Pad("at", 14) << Pad("day", 5) << "played\n";
    for (const auto& [food, when] : foods) {
        out << "  " << Pad(std::to_string(food), 6) << Pad(Clock(when.time), 14) << Pad(std::to_string(when.day), 5)
            << Clock(when.playTime) << "\n";
    }

    out << "\nGold per minute of play\n";
    out << "  " << Pad("at", 14) << Pad("played", 10) << Pad("age", 5) << Pad("food", 6) << Pad("levels", 8)
        << Pad("gold/min", 11) << Pad("gold", 10) << Pad("diamonds", 10) << "coupons\n";
    for (const BotSample& s : samples) {
        out << "  " << Pad(Clock(s.time), 14) << Pad(Clock(s.playTime), 10) << Pad(std::to_string(s.age), 5)
            << Pad(std::to_string(s.unlockFood), 6) << Pad(std::to_string(s.attributeLevels), 8)
            << Pad(std::isnan(s.goldPerMinute) ? "-" : Tools::AmountToString(s.goldPerMinute), 11) << Pad(Tools::AmountToString(s.gold), 10)
            << Pad(std::to_string(s.diamonds), 10) << s.adCoupons << "\n";
    }

    out << "\nLongest wait for an affordable upgrade: " << Clock(longestWait) << " of play";
    // The reason is empty when no wait was recorded, and the sentence then ends after the time.
    if (!longestWaitFor.empty()) out << " (for " << longestWaitFor << ", ended at " << Clock(longestWaitAt) << " played)";
    out << "\n";
    out << "Upgrades bought " << upgradesBought << ", challenges won " << challengesWon << " and lost " << challengesLost
        << ", chests opened " << chestsOpened << ", adverts watched " << advertsWatched << ", offline gold "
        << Tools::AmountToString(offlineGold) << "\n";
    return out.str();
}

std::string BotReport::Csv() const {
    std::ostringstream out;
    out << "time_s,play_s,age,unlock_food,attribute_levels,gold,gold_per_min,diamonds,ad_coupons\n";
    out.precision(17);
    for (const BotSample& s : samples) {
        // The fields follow the order of the header line above; a new column has to be added to
        // both. A sample without a rate leaves its field empty so that the columns stay in place.
        out << Fixed(s.time, 1) << "," << Fixed(s.playTime, 1) << "," << s.age << "," << s.unlockFood << ","
            << s.attributeLevels << "," << Fixed(s.gold, 2) << "," << (std::isnan(s.goldPerMinute) ? "" : Fixed(s.goldPerMinute, 2)) << "," << s.diamonds << ","
            << s.adCoupons << "\n";
    }
    return out.str();
}

Status BotReport::WriteCsv(const fs::path& file) const {
    // The whole text is built first and then written in one atomic step, so a failed write does
    // not leave half a table under the file's name.
    const std::string text = Csv();
    if (Status written = WriteFileAtomically(file, text, FileMode::Shared); !written) {
        return MakeError("csv: " + written.message());
    }
    return Status::Ok();
}

} // namespace nomlet
