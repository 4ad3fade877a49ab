/*
 * Carries out the actions of the game's screens without drawing them: buttons check their
 * conditions, change the save documents, then tell the controller to refresh. A refusal returns an
 * error before anything is paid or stored. Gold reaches the balance by two routes: FlyGold events
 * wait out a flight delay and are then added, while the offline and challenge windows hold an
 * amount that is paid when Close runs their callback. The daily gold window joins both, since
 * closing it dispatches FlyGold. Events are heard after OpenMainScreen has subscribed, and until
 * destruction.
 */
#include "online/HeadlessScreens.h"

#include <algorithm>
#include <cmath>

#include "config/ConfigManager.h"
#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "framework/DateTime.h"
#include "framework/GlobalEvent.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/GameManager.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/AchievementDoc.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"
#include "save/GameDoc.h"
#include "save/OfflineDoc.h"
#include "save/SignInDoc.h"

namespace nomlet {

namespace {

const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

// Frame time of the engine, used for the challenge cooldown. The advert cooldowns use the server
// clock instead, so the two kinds of time must not be mixed.
double Now() { return Engine::Current().Frame().Time(); }

constexpr int kEquipLevels = 20; // items per type list of the equipment screen

} // namespace

HeadlessScreens::HeadlessScreens() = default;

// The event handlers are bound to this object, so they have to leave the bus before it goes. If
// the main screen was never opened, this does nothing.
HeadlessScreens::~HeadlessScreens() { Register(false); }

// Subscribes or unsubscribes the three handlers through the same calls, so that both directions
// cover the same list. A repeated request for the current state returns early, which keeps a
// second OpenMainScreen from registering the handlers twice.
void HeadlessScreens::Register(bool subscribe) {
    if (registered_ == subscribe) return;
    registered_ = subscribe;
    auto& bus = GlobalEvent::Dispatcher();
    bus.RegisterEventDouble(EventName::FlyGold, MakeHandler<&HeadlessScreens::OnFlyGold>(this), subscribe);
    bus.RegisterEvent(EventName::EatUpFood, MakeHandler<&HeadlessScreens::OnEatUpFood>(this), subscribe);
    bus.RegisterEvent(EventName::FinishChallenge, MakeHandler<&HeadlessScreens::OnFinishChallenge>(this), subscribe);
}

bool HeadlessScreens::HasWindow(const std::string& name) const {
    return std::any_of(windows_.begin(), windows_.end(), [&](const Window& w) { return w.name == name; });
}

// ---- The main screen ----

void HeadlessScreens::OpenMainScreen() {
    mainOpen_ = true;
    Register(true);
}

// Starts one task per coin. The amount is counted as in flight at once and paid kFlyTime later, so
// two coins of 5 and 7 show as 2 coins and 12 gold until the first lands.
void HeadlessScreens::OnFlyGold(double gold) {
    ++coinsInFlight_;
    goldInFlight_ += gold;
    coins_.Spawn(LambdaTask([this, gold]() -> Task<void> {
        co_await Delay{kFlyTime};
        // The counters drop before the payment, so an amount is not reported as in flight once it
        // is in the balance.
        --coinsInFlight_;
        goldInFlight_ -= gold;
        AddGold(gold);
    }));
}

void HeadlessScreens::AddGold(double gold) {
    GameDoc& game = GameDoc::Doc();
    game.SetGold(game.Gold() + gold);
    Sfx::Play("GetGold");
}

// Pieces finished outside a challenge earn no time, hence the check.
void HeadlessScreens::OnEatUpFood() {
    ClickerMain& controller = ClickerMain::Instance();
    if (controller.isInChallenge) controller.ChallengeRemainTime += 1;
}

// A won challenge leaves the button free. A lost one stores a deadline, not a running counter, so
// nothing has to be updated per frame: a loss at game time 100 gives 120.
void HeadlessScreens::OnFinishChallenge() {
    if (!ClickerMain::Instance().challengeSuccess) challengeCooldownUntil_ = Now() + kChallengeCooldown;
}

// A blocked tap is dropped before the guide flag is touched, so the first eat tap that gets
// through is the one that marks the eating guide as done.
void HeadlessScreens::Tap(int type) {
    if (touchesBlocked_) return;
    AttributeDoc& doc = AttributeDoc::Doc();
    if (type == ClickerMain::kInputEat && !doc.GuideEat()) doc.SetGuideEat(true);
    ClickerMain::Instance().ProcessInput(type);
}

// Derived from the stored deadline and held at 0 once that has passed. With a deadline of 120 and
// a game time of 115.5 it gives 4.5.
float HeadlessScreens::ChallengeCooldown() const {
    return static_cast<float>(std::max(0.0, challengeCooldownUntil_ - Now()));
}

Status HeadlessScreens::ChallengeButton() {
    if (touchesBlocked_) return MakeError("touches are blocked while the challenge is set up");
    ClickerMain& controller = ClickerMain::Instance();
    if (controller.isInChallenge) return MakeError("a challenge is already running");
    if (const float cd = ChallengeCooldown(); cd > 0) {
        // The whole seconds plus one, so that the text does not show 0 while the button still
        // refuses: 4.5 left reads as 5s, and 0.3 as 1s.
        return MakeError("the challenge button is cooling down (" + std::to_string(static_cast<int>(cd) + 1) + "s)");
    }
    // The size of the challenge follows from the food selected at this moment; the same id goes to
    // both calls so that the count fits the food.
    const int food = AttributeDoc::Doc().CurFood();
    controller.StartChallenge(food, Tools::GetChallengeCount(food));
    return Status::Ok();
}

Status HeadlessScreens::GiveUpButton() {
    if (touchesBlocked_) return MakeError("touches are blocked while the challenge is set up");
    ClickerMain& controller = ClickerMain::Instance();
    // Both flags are needed: a challenge can be set up without having started, and giving up is
    // refused in that state.
    if (!controller.isInChallenge || !controller.isChallengeStart) return MakeError("no challenge is being eaten");
    controller.GiveUpChallenge();
    return Status::Ok();
}

Status HeadlessScreens::GoldFoodButton() {
    if (touchesBlocked_) return MakeError("touches are blocked while the challenge is set up");
    GameDoc& game = GameDoc::Doc();
    const int needed = Global().goldFoodCD;
    // The charge counts upwards despite the name of its field: the food is ready when the count
    // has reached the configured value, and serving it sets the count back to 0.
    if (game.GoldFoodCD() < needed) {
        return MakeError("the gold food is not charged (" + std::to_string(game.GoldFoodCD()) + "/" + std::to_string(needed) + ")");
    }
    game.SetGoldFoodCD(0);
    ClickerMain::Instance().SendFood(ClickerMain::kGoldFoodId);
    return Status::Ok();
}

// Subtracts the time since the claim from the 900 seconds: a claim 300 seconds ago leaves 600. The
// result is not held at 0 but turns negative when the wait is over, so callers test for more than
// 0.
float HeadlessScreens::GetAdCooldown(const DateTime& stamp) {
    const TimeSpan since = GameManager::Instance().ServerTime() - stamp;
    return static_cast<float>(kAdCooldown - since.TotalSeconds());
}

// Runs the reward before it returns, so an offer's limits must be checked by the caller
// beforehand. The result is Ok in every case.
Status HeadlessScreens::WatchAdvert(const std::function<void()>& reward) {
    // The stand-in network always has an advert ready and grants its reward: the offer's action,
    // then the ad coupon every rewarded view brings.
    reward();
    Tools::CostAdCoupon(-1, true);
    return Status::Ok();
}

// The setting is in minutes. With a setting of 30, an income of 2 gold per second and a factor of
// 1 the bonus is 30 * 60 * 2 = 3600.
double HeadlessScreens::DailyGold() const {
    const float seconds = Global().dailyGoldTime * 60.0f;
    return Tools::GetGoldPerSecond() * static_cast<double>(seconds) * ClickerMain::Instance().goldFactor;
}

Status HeadlessScreens::DailyGoldButton() {
    // Two separate limits apply: the wait since the last claim and the number of claims. Both are
    // tested before the advert, as its reward cannot be refused any more.
    if (const float cd = GetAdCooldown(SignInDoc::Doc().ClaimDailyGoldTimeStamp()); cd > 0) {
        return MakeError("the daily gold is cooling down (" + std::to_string(static_cast<int>(cd)) + "s)");
    }
    if (SignInDoc::Doc().DailyGoldClaimCount() >= kDailyGoldMaxClaimCount) {
        return MakeError("the daily gold was claimed " + std::to_string(kDailyGoldMaxClaimCount) + " times today");
    }
    return WatchAdvert([this] {
        SignInDoc::Doc().ClaimDailyGold();
        // The gold result window pays by flying the amount when it closes.
        Window window{"GoldResultUI", DailyGold(), {}};
        // The amount is copied into the callback because the window itself is moved into the list
        // next. Closing therefore pays the sum fixed at opening, even if the income has changed
        // since.
        window.onClose = [gold = window.gold] { GlobalEvent::Dispatcher().Dispatch(EventName::FlyGold, gold); };
        windows_.push_back(std::move(window));
    });
}

// ---- Windows ----

void HeadlessScreens::OfferOfflineEarnings() { CheckOfflineReward(); }

// Opens a window when the absence was long enough; a false result means that nothing was added to
// the list.
bool HeadlessScreens::CheckOfflineReward() {
    if (!Tools::IsModuleUnlock(2)) return false;
    const DateTime& last = OfflineDoc::Doc().OfflineDate();
    // A default DateTime stands for no stamp. Without this test the span would be counted from
    // that default value and give a huge reward.
    if (last == DateTime()) return false;
    const TimeSpan span = GameManager::Instance().ServerTime() - last;
    // The absence has to be longer than the minimum; exactly the minimum does not count.
    if (!(span.TotalMinutes() > Global().offlineMinTime)) return false;
    // Rounded down to whole gold: 601 seconds at 1.5 gold per second with an attenuation of 0.5
    // make 450.75, paid as 450.
    const double gold = std::floor(span.TotalSeconds() * Tools::GetGoldPerSecond() * Global().offlineAttenuation);
    Window window{"OfflineUI", gold, {}};
    window.onClose = [gold] { Tools::CostGold(-gold, true); };
    windows_.push_back(std::move(window));
    return true;
}

// Opens a window for a lost challenge as well, with 0 gold, because the caller's onClose has to
// run in both cases.
void HeadlessScreens::OpenChallengeResult(int foodId, int count, bool success, std::function<void()> onClose) {
    Sfx::Play(success ? "ChallengeSuccess" : "ChallengeFail");
    double gold = 0;
    if (success) {
        const Food& food = ConfigManager::tables().TbFood.Get(foodId);
        // With 10 gold per piece, 5 pieces, an extra reward of 2 and a factor of 1 the window
        // holds 100.
        gold = food.Gold * count * Global().foodChallengeExtraReward * ClickerMain::Instance().goldFactor;
    }
    // The gold is paid before the caller's callback runs, so whatever that callback starts already
    // finds the new balance. A negative cost is a payment. The callback may be empty.
    windows_.push_back(Window{"ChallengeResultUI", gold, [gold, onClose = std::move(onClose)] {
                                  Tools::CostGold(-gold, true);
                                  if (onClose) onClose();
                              }});
}

Status HeadlessScreens::Close(const std::string& name) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.name == name; });
    if (it == windows_.end()) return MakeError("no window " + name + " is open");
    // The window is taken out of the list before its callback runs. The callback may open another
    // window, and that could move the vector's storage under the iterator or the entry being
    // executed.
    Window window = std::move(*it);
    windows_.erase(it);
    if (window.onClose) window.onClose();
    return Status::Ok();
}

// ---- Menu screens ----

Status HeadlessScreens::BuyAttribute(int typeIdx) {
    if (typeIdx < 0 || typeIdx > 6) return MakeError("attribute rows run 0 to 6");
    AttributeDoc& doc = AttributeDoc::Doc();
    const int level = doc.GetAttributeLevel(typeIdx);
    const double price = Tools::FromFomular(static_cast<float>(level), Global().attributeUpgradeCostFormular);
    // The payment doubles as the test for enough gold, so it must come before the level is stored;
    // on failure nothing has changed.
    if (!Tools::CostGold(price, true)) {
        return MakeError("not enough gold: level " + std::to_string(level + 1) + " costs " + Tools::AmountToString(price));
    }
    Sfx::Play("UpgradeAttribute");
    doc.SetAttributeLevel(typeIdx, level + 1);
    ClickerMain::Instance().RefreshAttrubute();
    return Status::Ok();
}

// The next age needs a row in the age table and an item of at least that level in all eight types.
// At age 2, seven types at level 3 and one at level 2 are not enough.
bool HeadlessScreens::CanAgeUp() const {
    const AttributeDoc& doc = AttributeDoc::Doc();
    const int next = doc.Age() + 1;
    if (!ConfigManager::tables().TbAge.GetOrDefault(next)) return false;
    for (int type = 1; type <= 8; ++type) {
        if (doc.GetEquipLevel(type) < next) return false;
    }
    return true;
}

Status HeadlessScreens::AgeUp() {
    if (!CanAgeUp()) {
        return MakeError("age " + std::to_string(AttributeDoc::Doc().Age() + 1) +
                         " needs an item of that level in every equipment type");
    }
    AttributeDoc& doc = AttributeDoc::Doc();
    // The new age is stored before the music and the attributes are brought up to date, so that
    // both can follow it.
    doc.SetAge(doc.Age() + 1);
    ClickerMain& controller = ClickerMain::Instance();
    controller.PlayCurAgeBgm();
    Sfx::Play("AgeEvelution");
    controller.RefreshAttrubute();
    return Status::Ok();
}

Status HeadlessScreens::Equip(int id) {
    if (!ConfigManager::tables().TbEquip.GetOrDefault(id)) return MakeError("no equipment item " + std::to_string(id));
    AttributeDoc& doc = AttributeDoc::Doc();
    if (!Tools::IsEquipUnlock(id) || doc.GetEquipCount(id) <= 0) return MakeError("item " + std::to_string(id) + " is not owned");
    // Item ids are the type times 100 plus the level, so the whole-number division yields the
    // type: 304 is level 4 of type 3.
    if (doc.GetEquip(id / 100) == id) return MakeError("item " + std::to_string(id) + " is already equipped");
    Sfx::Play("Select");
    doc.Equip(id);
    ClickerMain& controller = ClickerMain::Instance();
    controller.RefreshAttrubute();
    controller.RefreshEquip();
    return Status::Ok();
}

// Turns three items of one level into one of the next, for each type. `produced` receives what is
// left of the merged items at the end, without those used up on the way.
Status HeadlessScreens::MergeAll(std::map<int, int>* produced) {
    AttributeDoc& doc = AttributeDoc::Doc();
    std::map<int, int> reward;
    for (int type = 1; type <= 8; ++type) {
        // Goes upwards so that fresh items can merge again in the same pass: nine of level 1
        // become three of level 2 and then one of level 3. The last level is left out because
        // nothing follows it.
        for (int level = 1; level < kEquipLevels; ++level) {
            const int id = type * 100 + level;
            const int n = doc.GetEquipCount(id);
            if (n < 3) continue;
            const int b = n / 3;
            reward[id + 1] = b;
            // Items made one step earlier and consumed now leave the report. Twelve of level 1
            // report four of level 2; merging three of those leaves one reported. When the merge
            // uses as many as were reported, or more, the entry goes.
            if (auto it = reward.find(id); it != reward.end()) {
                if (3 * b < it->second) {
                    it->second -= 3 * b;
                } else {
                    reward.erase(it);
                }
            }
            doc.SetEquipCount(id, n % 3);
            Tools::AddEquipCount(id + 1, b);
        }
        // Wear the best item of the type (nothing when it is worn already or not owned).
        (void)Equip(doc.GetEquipLevel(type) + type * 100);
    }
    if (!reward.empty()) Sfx::Play("GetItem");
    if (produced) *produced = std::move(reward);
    return Status::Ok();
}

Status HeadlessScreens::OpenChestWithDiamonds(int typeIdx, int button) {
    if (typeIdx < 0 || typeIdx > 3) return MakeError("chest rows run 0 to 3");
    if (button < 1 || button > 3) return MakeError("chest buttons are 1, 2 and 3");
    static constexpr int kCounts[] = {1, 10, 20};
    // The button selects both the price and the number of draws: button 2 takes the second price
    // for all 10 draws together. A price list that is too short makes at() throw.
    const int price = Global().openChestCost.at(static_cast<size_t>(button - 1));
    if (!Tools::CostDiamond(price, true)) return MakeError("not enough diamonds: " + std::to_string(price) + " needed");
    Sfx::Play("OpenChest");
    // The whole batch is drawn first and then handed out in ascending order of item id, so the
    // order of the draws does not show in the order of the additions.
    std::vector<int> draws;
    for (int i = 0; i < kCounts[button - 1]; ++i) {
        draws.push_back(Tools::OpenChest(typeIdx).first);
        ChestDoc::Doc().OpenChest(typeIdx);
    }
    std::sort(draws.begin(), draws.end());
    for (int id : draws) Tools::AddEquipCount(id, 1);
    return Status::Ok();
}

Status HeadlessScreens::OpenChestWithAdvert(int typeIdx) {
    if (typeIdx < 0 || typeIdx > 3) return MakeError("chest rows run 0 to 3");
    ChestDoc& chests = ChestDoc::Doc();
    // The remaining count and the cooldown belong to the chest row, so using up one chest's
    // adverts does not hold back another's.
    if (chests.GetAdRemainCount(typeIdx) <= 0) return MakeError("no advert openings left today for this chest");
    if (const float cd = GetAdCooldown(chests.GetChestOpenTimeStamp(typeIdx)); cd > 0) {
        return MakeError("the chest's advert is cooling down (" + std::to_string(static_cast<int>(cd)) + "s)");
    }
    return WatchAdvert([typeIdx] {
        ChestDoc& doc = ChestDoc::Doc();
        doc.CostAdRemainCount(typeIdx);
        Sfx::Play("OpenChest");
        const int id = Tools::OpenChest(typeIdx).first;
        doc.OpenChest(typeIdx);
        Tools::AddEquipCount(id, 1);
    });
}

// Paid with ad coupons, which rewarded adverts bring in. The attributes are refreshed after the
// flag is stored so that the controller takes it up.
Status HeadlessScreens::BuyAutoEat() {
    const int price = Global().shopNewbiePackage;
    if (!Tools::CostAdCoupon(price, true)) return MakeError("not enough ad coupons: " + std::to_string(price) + " needed");
    AttributeDoc::Doc().SetAutoEat(true);
    ClickerMain::Instance().RefreshAttrubute();
    return Status::Ok();
}

Status HeadlessScreens::BuyDiamonds(int idx) {
    const auto& packages = Global().shopDiamondPackage;
    if (idx < 0 || static_cast<size_t>(idx) >= packages.size()) return MakeError("no diamond package " + std::to_string(idx));
    const auto& package = packages[static_cast<size_t>(idx)];
    // A package is a pair: entry 0 is the number of diamonds given, entry 1 the price in ad
    // coupons. Both must exist before anything is charged.
    if (package.size() < 2) return MakeError("diamond package " + std::to_string(idx) + " is incomplete");
    if (!Tools::CostAdCoupon(package[1], true)) {
        return MakeError("not enough ad coupons: " + std::to_string(package[1]) + " needed");
    }
    Tools::AddDiamond(package[0]);
    return Status::Ok();
}

Status HeadlessScreens::SignIn() {
    SignInDoc& signIn = SignInDoc::Doc();
    if (signIn.IsSignInToday()) return MakeError("already signed in today");
    const auto& days = Global().signInDiamondCount;
    // Read before SignIn records the day, so the reward belongs to the day being claimed. An index
    // beyond the configured list is refused without signing in.
    const int index = signIn.Index();
    if (index < 0 || static_cast<size_t>(index) >= days.size()) return MakeError("no sign-in day " + std::to_string(index));
    Tools::AddDiamond(days[static_cast<size_t>(index)]);
    signIn.SignIn();
    return Status::Ok();
}

Status HeadlessScreens::SelectFood(int id) {
    const Food* food = ConfigManager::tables().TbFood.GetOrDefault(id);
    // Foods of type 1 exist in the table but cannot be chosen here, so they get the same answer as
    // an unknown id.
    if (!food || food->Type == 1) return MakeError("no food " + std::to_string(id) + " in the food list");
    AttributeDoc& doc = AttributeDoc::Doc();
    // Foods unlock in the order of their ids: the document holds the highest one reached, and
    // everything up to it counts as unlocked.
    if (doc.UnlockFood() < id) return MakeError("food " + std::to_string(id) + " is not unlocked");
    doc.SetCurFood(id);
    // Sent after the document has the new food, so that listeners who read it get the new value.
    GlobalEvent::Dispatcher().Dispatch(EventName::ChangeCurFood);
    return Status::Ok();
}

namespace {

constexpr int kAchievementMaxLevel = 9;

// Expects an index from 0 to 5 and does not check it; both callers do. The returned reference
// points into the configuration, not into the local array.
const GlobalSetting::IntListList& AchievementLevels(int idx) {
    const GlobalSetting& g = Global();
    const GlobalSetting::IntListList* lists[] = {&g.achievement1, &g.achievement2, &g.achievement3,
                                                 &g.achievement4, &g.achievement5, &g.achievement6};
    return *lists[idx];
}

// The progress measured against a row's target: rows 0 to 2 use the attribute of the same index, 3
// the adverts, 4 the opened chests, and the last the highest unlocked food.
int AchievementCount(int idx) {
    const AttributeDoc& attributes = AttributeDoc::Doc();
    const AchievementDoc& achievements = AchievementDoc::Doc();
    switch (idx) {
    case 0:
    case 1:
    case 2: return attributes.GetAttributeLevel(idx);
    case 3: return achievements.AdCount();
    case 4: return achievements.OpenChestCount();
    default: return attributes.UnlockFood();
    }
}

} // namespace

bool HeadlessScreens::CanClaimAchievement(int idx) const {
    if (idx < 0 || idx > 5) return false;
    const int level = AchievementDoc::Doc().GetAchievementLevel(idx);
    if (level >= kAchievementMaxLevel) return false;
    const auto& levels = AchievementLevels(idx);
    const size_t entry = static_cast<size_t>(std::min(level, kAchievementMaxLevel - 1));
    // An entry holds the target first and the diamonds second. A missing or short entry means that
    // there is nothing to claim, and ClaimAchievement relies on this when it reads the second
    // value.
    if (entry >= levels.size() || levels[entry].size() < 2) return false;
    return AchievementCount(idx) >= levels[entry][0];
}

Status HeadlessScreens::ClaimAchievement(int idx) {
    if (idx < 0 || idx > 5) return MakeError("achievement rows run 0 to 5");
    if (!CanClaimAchievement(idx)) return MakeError("achievement " + std::to_string(idx + 1) + " has nothing to claim");
    AchievementDoc& doc = AchievementDoc::Doc();
    // The reward is looked up with the level held before the claim is recorded.
    const int reward = AchievementLevels(idx)[static_cast<size_t>(doc.GetAchievementLevel(idx))][1];
    Tools::CostDiamond(-reward, true);
    doc.ClaimAchievement(idx);
    return Status::Ok();
}

} // namespace nomlet
