/*
 * Turns configuration tables and save documents into answers for the game rules and screens:
 * attribute values and prices, amount texts, chest draws, asset paths and time stamps. Player
 * state is read from the documents at each call and written back through them. A change of
 * currency or equipment is written first and then announced on the global bus, unless the caller
 * of a Cost method declines, so listeners read the new state. Incomplete configuration ends the
 * program through DataError, while a lack of money is an ordinary false. The asset configuration,
 * tips handler and build version are installed from outside.
 */
#include "gameplay/Tools.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "config/ConfigManager.h"
#include "config/EquipSlots.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/EventName.h"
#include "framework/GlobalEvent.h"
#include "framework/RandomUtils.h"
#include "framework/ScreenFade.h"
#include "framework/UIManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/Sfx.h"
#include "save/AchievementDoc.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"
#include "save/GameDoc.h"
#include "save/PlayerDoc.h"
#include "save/SaveDocManager.h"
#include "services/Localization.h"
#include "services/PrefabAsyncLoader.h"
#include "services/SpriteAsyncLoader.h"

namespace nomlet {

namespace {

// The designers' data lacks something the rules need: say what, and stop, as a missing table row
// does.
[[noreturn]] void DataError(const std::string& what) {
    Log::Write(LogLevel::Error, what + " (the configuration data is incomplete)");
    std::abort();
}

const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

void CheckType(int type) {
    assert(type >= 1 && type <= kAttributeTypeCount && "attribute and slot types run from 1 to kAttributeTypeCount");
    // Repeats the asserted condition so that a build without asserts also stops here, before the
    // type is used as an index.
    if (type < 1 || type > kAttributeTypeCount) {
        DataError("attribute type " + std::to_string(type) + " is not between 1 and " + std::to_string(kAttributeTypeCount));
    }
}

// A value below 1000, already rounded down, as the default number text ("999", "-3", "0").
std::string WholeText(double whole) {
    if (whole == 0) return "0"; // also for -0
    if (whole > -1e15 && std::trunc(whole) == whole) {
        // A whole number a long long holds exactly: the same digits as printf's, without it (the
        // main screen's amounts are written every frame).
        char digits[24];
        // to_chars writes no terminating zero; the end pointer it returns closes the range the
        // string is built from. A sign and the digits of a 64-bit integer fit in 24 characters.
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, static_cast<long long>(whole)).ptr);
    }
    // The largest finite double has 309 digits before the point, so 400 characters also hold the
    // sign and the terminating zero.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    return buffer;
}

// `a` rounded down to one decimal, the decimal left out when it is 0 ("1.2", "1", "999.9").
std::string TenthsText(double a, std::string_view unit) {
    // Working in whole tenths rounds down, so an amount is not shown as more than it is: 1.29
    // becomes 12 tenths and reads "1.2", while 1.04 becomes 10 and reads "1".
    const long long tenths = static_cast<long long>(std::floor(a * 10));
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    text += unit;
    return text;
}

// The unit of 1000^b for b >= 5: "aa" for 10^15 ... "az" for 10^90, then "ba", "bb" ... so that
// every finite double has letters.
std::string LargeUnit(int b) {
    if (b <= 4) return "";
    // Two base-26 digits: b = 31 gives index 26, "ba". The largest double has b = 102, index 97,
    // which is "dt", so the first letter stays within the alphabet.
    const int index = b - 5;
    std::string unit;
    unit += static_cast<char>('a' + index / 26);
    unit += static_cast<char>('a' + index % 26);
    return unit;
}

// A value just below a threshold can divide to exactly 1000 by rounding; it is still below the
// next unit, so it shows as the most the lower unit can: 999.9.
constexpr double kJustBelow1000 = 999.99;

// Callers do their sum in 64 bits and bring it back through here, since overflow of a signed
// 32-bit sum is undefined.
int32_t ClampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Splits at each bar and then each group at its semicolons: "a;b|c" gives {{"a","b"},{"c"}}. Empty
// pieces are kept, so positions stay meaningful: "a|" gives a second group holding one empty
// string, and an empty text gives one such group.
std::vector<std::vector<std::string>> SplitTwice(std::string_view text) {
    std::vector<std::vector<std::string>> result;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        std::string_view group = text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        std::vector<std::string> pieces;
        size_t from = 0;
        while (true) {
            const size_t semi = group.find(';', from);
            pieces.emplace_back(group.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from));
            if (semi == std::string_view::npos) break;
            from = semi + 1;
        }
        result.push_back(std::move(pieces));
        if (bar == std::string_view::npos) break;
        // After a trailing bar this equals the text's length, which substr accepts, returning an
        // empty group.
        start = bar + 1;
    }
    return result;
}

std::shared_ptr<const CommonConfig>& CommonConfigSlot() {
    // A function-local static is built on first use, so the slot can be set or read regardless of
    // the order in which other globals are initialised.
    static std::shared_ptr<const CommonConfig> config;
    return config;
}

Tools::TipsHandler& TipsSlot() {
    static Tools::TipsHandler handler;
    return handler;
}

const Equip& EquipRow(int id) { return ConfigManager::tables().TbEquip.Get(id); }

} // namespace

// ---- Attributes ----

double Tools::FromFomular(float n, const std::vector<float>& attributeFormular) {
    // The result is a^n * (b*n^2 + c*n + d). With a = 2, b = 1, c = 3, d = 5 and n = 2 that is 4 *
    // (4 + 6 + 5) = 60; at n = 0 it is just d. Numbers after the fourth are ignored.
    if (attributeFormular.size() < 4) {
        DataError("attribute formula has " + std::to_string(attributeFormular.size()) + " numbers, 4 are needed");
    }
    const float a = attributeFormular[0];
    const float b = attributeFormular[1];
    const float c = attributeFormular[2];
    const float d = attributeFormular[3];
    // Single precision throughout and in this order, so that prices match the designers' sheets.
    const float p = std::pow(a, n);
    float q = (n * n) * b + c * n;
    q = q + d;
    const float result = p * q;
    return static_cast<double>(result);
}

const std::vector<float>* Tools::GetAttributeFormular(int type) {
    const GlobalSetting& g = Global();
    switch (type) {
    case 1: return &g.attributeFormular1;
    case 2: return &g.attributeFormular2;
    case 3: return &g.attributeFormular3;
    case 4: return &g.attributeFormular4;
    case 5: return &g.attributeFormular5;
    case 6: return &g.attributeFormular6;
    case 7: return &g.attributeFormular7;
    default: return nullptr;
    }
}

// Multiplies the level formula's value by the worn item's factor and the current age's factor: 12
// * 1.5 * 2 = 36. A type without a formula starts from 1, so only the two factors count. The table
// row for the age and the one for the worn item must exist.
double Tools::GetAttributeValue(int type) {
    CheckType(type);
    const AttributeDoc& attributes = AttributeDoc::Doc();
    const Age& age = ConfigManager::tables().TbAge.Get(attributes.Age());
    double v = 1;
    if (const std::vector<float>* formula = GetAttributeFormular(type)) {
        // Levels are indexed from 0, hence type - 1, while the worn item below is looked up by the
        // type itself.
        v = FromFomular(static_cast<float>(attributes.GetAttributeLevel(type - 1)), *formula);
    }
    const double e = EquipRow(attributes.GetEquip(type)).Attribute;
    if (age.Attribute.size() < static_cast<size_t>(type)) {
        DataError("tbage: age " + std::to_string(age.Id) + " has " + std::to_string(age.Attribute.size()) +
                  " attribute multipliers, attribute " + std::to_string(type) + " needs one");
    }
    const double g = age.Attribute[static_cast<size_t>(type - 1)];
    const double result = v * e * g;
    // The amount text is only worth building for a line that is written.
    if (Log::Enabled()) Log::Info("<color=yellow>Attribute{0}</color> {1} {2}*{3}*{4}", type, AmountToString(result), v, e, g);
    return result;
}

double Tools::GetAttributeUpgradeCost(int type) {
    CheckType(type);
    const int level = AttributeDoc::Doc().GetAttributeLevel(type - 1);
    // The upgrade formula is shared by the attributes, so the type affects the price only through
    // its current level. RedPointManager::CheckAttribute prices levels the same way; both must
    // change together.
    return FromFomular(static_cast<float>(level), Global().attributeUpgradeCostFormular);
}

double Tools::GetGoldPerSecond(double reducePerClick) {
    const GlobalSetting& g = Global();
    // Amount per bite divided by the eating interval, times the conversion to gold, rounded down
    // only at the end: 5 / 2 * 3 = 7.5 gives 7.
    return std::floor(reducePerClick / static_cast<double>(g.intervalEat) * static_cast<double>(g.conversion));
}

double Tools::GetGoldPerSecond() { return GetGoldPerSecond(GetAttributeValue(1)); }

int Tools::GetChallengeCount(int id) {
    const int level = AttributeDoc::Doc().GetChallengeLevel(id);
    const std::vector<int32_t>& counts = Global().foodChallengeCount;
    // The negative test comes first because the cast to size_t would turn -1 into a huge index.
    // The level must have its own entry; it is not held at the last one.
    if (level < 0 || static_cast<size_t>(level) >= counts.size()) {
        DataError("foodChallengeCount has " + std::to_string(counts.size()) + " entries, food " + std::to_string(id) +
                  " is at challenge level " + std::to_string(level));
    }
    return counts[static_cast<size_t>(level)];
}

// ---- Texts and keys ----

std::string Tools::AmountToString(double value) {
    // NaN and the infinities leave first: they would reach the logarithm below, or an integer
    // conversion, with a value no integer can hold, which is undefined.
    if (std::isnan(value)) return "0";
    if (std::isinf(value)) return value > 0 ? "\u221E" : "-\u221E";
    if (value < 1e15) {
        size_t i = 0;
        // Walks from the largest threshold down to the first one not above the value. The
        // decrement sits in the test because an unsigned index cannot go below 0 to end the loop.
        for (size_t j = thresholds.size(); j-- > 0;) {
            if (thresholds[j] <= value) {
                i = j;
                break;
            }
        }
        // Negative amounts also end here and get no unit, however large. Rounding is toward minus
        // infinity, so -2.5 reads "-3".
        if (value < 1000) return WholeText(std::floor(value));
        double a = value / thresholds[i];
        // The unit was picked by exact comparison, so a quotient of 1000 is the division's
        // rounding of a value just below the next threshold.
        if (a >= 1000) a = kJustBelow1000;
        return TenthsText(a, units[i]);
    }
    // The logarithm may land a hair on either side of a multiple of 3; the quotient tells which.
    int b = static_cast<int>(std::floor(std::log10(value) / 3));
    // For 2.5e16 the logarithm gives b = 5 and the quotient 25, which reads "25aa"; 1.5e18 gives b
    // = 6 and reads "1.5ab".
    double c = value / std::pow(1000.0, b);
    if (c >= 1000) {
        ++b;
        c = value / std::pow(1000.0, b);
    }
    // An estimate one step too high is taken back here. If the lower unit then divides to 1000 by
    // rounding, the cap keeps the text at 999.9 instead of moving up again.
    if (c < 1) {
        --b;
        c = value / std::pow(1000.0, b);
        if (c >= 1000) c = kJustBelow1000;
    }
    return TenthsText(c, LargeUnit(b));
}

std::string_view Tools::GetQualitySelectorValue(int level) {
    // Four levels share a colour: 1 to 4 are green, 5 to 8 blue, 9 to 12 purple, 13 to 16 yellow
    // and 17 to 20 red. Levels outside these bands fall back to green.
    switch ((level - 1) / 4) {
    case 1: return "blue";
    case 2: return "purple";
    case 3: return "yellow";
    case 4: return "red";
    default: return "green";
    }
}

std::string_view Tools::GetEquipTypeNameKey(int type) { return EquipSlotNameKey(type); }

std::string_view Tools::GetAttributeNameKey(int type) {
    switch (type) {
    case 1: return "attribution_bite";
    case 2: return "attribution_chew";
    case 3: return "attribution_digest";
    case 4: return "attribution_stomach";
    case 5: return "attribution_chewspeed";
    case 6: return "attribution_mouth";
    case 7: return "attribution_digestspeed";
    default: return "equipment_gold";
    }
}

// ---- Currencies ----

bool Tools::CostGold(double num, bool notify) {
    GameDoc& game = GameDoc::Doc();
    // Written as a negated comparison so that a NaN price is refused too: with NaN, num > Gold()
    // would be false and the purchase would go through. A price equal to the gold at hand is
    // accepted.
    if (!(num <= game.Gold())) {
        ShowTips("attribution_nomoney");
        return false;
    }
    game.SetGold(game.Gold() - num);
    // RedPointManager recounts on this event; with notify off its badges keep the old count until
    // a later recount.
    if (notify) GlobalEvent::Dispatcher().Dispatch(EventName::RefreshGold);
    return true;
}

bool Tools::CostDiamond(int num, bool notify) {
    GameDoc& game = GameDoc::Doc();
    if (game.Diamonds() < num) {
        ShowTips("diamond_lack");
        return false;
    }
    // A grant large enough to pass the top of the counter stops there instead of wrapping.
    game.SetDiamonds(ClampToInt32(static_cast<int64_t>(game.Diamonds()) - num));
    if (notify) GlobalEvent::Dispatcher().Dispatch(EventName::RefreshDiamond);
    return true;
}

bool Tools::CostAdCoupon(int num, bool notify) {
    GameDoc& game = GameDoc::Doc();
    // Unlike the gold and diamond versions this shows no tip, so telling the player is left to the
    // caller.
    if (game.AdCoupon() < num) return false;
    game.SetAdCoupon(ClampToInt32(static_cast<int64_t>(game.AdCoupon()) - num));
    if (notify) GlobalEvent::Dispatcher().Dispatch(EventName::RefreshAdCoupon);
    return true;
}

void Tools::AddDiamond(int count) {
    GameDoc& game = GameDoc::Doc();
    // Widened before the addition, so 2147483000 + 1000 stops at 2147483647 instead of wrapping.
    game.SetDiamonds(ClampToInt32(static_cast<int64_t>(game.Diamonds()) + count));
    Sfx::Play("GetGem");
    GlobalEvent::Dispatcher().Dispatch(EventName::RefreshDiamond);
}

// ---- Unlocks and equipment ----

bool Tools::IsEquipUnlock(int id) {
    const Equip& row = EquipRow(id);
    CheckType(row.Type);
    // Unlocking goes by the highest level reached in the slot, not by ownership: once a level 5
    // item has been added, items of level 1 to 5 in that slot count as unlocked.
    return AttributeDoc::Doc().GetEquipLevel(row.Type) >= row.Lv;
}

float Tools::GetAdCooldown(const DateTime& stamp) {
    // The result is the number of seconds left: a stamp 20 s old leaves kAdCooldown - 20. It is
    // not held at 0, so zero or less means the wait is over, and a stamp ahead of the server time
    // gives more than kAdCooldown.
    const TimeSpan since = GameManager::Instance().ServerTime() - stamp;
    return static_cast<float>(kAdCooldown - since.TotalSeconds());
}

int Tools::GetAchievementCount(int idx) {
    assert(idx >= 0 && idx < kAchievementCount && "achievements run 0 to 5");
    const AttributeDoc& attributes = AttributeDoc::Doc();
    const AchievementDoc& achievements = AchievementDoc::Doc();
    switch (idx) {
    case 0:
    case 1:
    // The first three achievements use their own index as the level index, which makes them
    // attribute types 1 to 3.
    case 2: return attributes.GetAttributeLevel(idx);
    case 3: return achievements.AdCount();
    case 4: return achievements.OpenChestCount();
    default: return attributes.UnlockFood();
    }
}

const IntListList& Tools::GetAchievementLevels(int idx) {
    assert(idx >= 0 && idx < kAchievementCount && "achievements run 0 to 5");
    const GlobalSetting& g = Global();
    // The order must match the cases of GetAchievementCount, since a count and its levels are
    // joined by the same idx. Pointers are listed so that the returned reference is to the table's
    // own list, not to a copy.
    const GlobalSetting::IntListList* lists[] = {&g.achievement1, &g.achievement2, &g.achievement3,
                                                 &g.achievement4, &g.achievement5, &g.achievement6};
    return *lists[idx];
}

bool Tools::IsModuleUnlock(int id) {
    return AttributeDoc::Doc().UnlockFood() >= ConfigManager::tables().TbModule.Get(id).Condition;
}

void Tools::AddEquipCount(int id, int count) {
    const Equip& row = EquipRow(id);
    CheckType(row.Type);
    AttributeDoc& attributes = AttributeDoc::Doc();
    attributes.SetEquipCount(id, attributes.GetEquipCount(id) + count);
    // The slot's level is only ever raised, so adding a weaker item does not lock stronger ones
    // again. It is set before the event, as are the counts, because listeners recount from the
    // document straight away.
    if (attributes.GetEquipLevel(row.Type) < row.Lv) attributes.SetEquipLevel(row.Type, row.Lv);
    GlobalEvent::Dispatcher().Dispatch(EventName::RefreshEquip);
}

// ---- Chests ----

const Chest* Tools::GetChestConfig(int typeIdx) {
    const int lv = ChestDoc::Doc().GetChestLv(typeIdx);
    for (const Chest& chest : ConfigManager::tables().TbChest.DataList()) {
        // typeIdx starts at 0 and the table's Type at 1. The pointer returned refers to the
        // table's row; null means that no row fits this kind and level.
        if (chest.Lv == lv && chest.Type == typeIdx + 1) return &chest;
    }
    return nullptr;
}

std::pair<int, bool> Tools::OpenChest(int typeIdx) {
    // The level is read at every draw, so a level reached in the middle of a batch counts for the
    // rest of it.
    const Chest* chest = GetChestConfig(typeIdx);
    if (!chest) {
        DataError("tbchest: no chest of kind " + std::to_string(typeIdx + 1) + " at level " +
                  std::to_string(ChestDoc::Doc().GetChestLv(typeIdx)));
    }
    const auto& prizes = chest->Weight;
    if (prizes.empty()) DataError("tbchest: chest " + std::to_string(chest->Id) + " has no prizes");
    int64_t total = 0;
    // Each prize is checked before the draw, so incomplete data shows up at the first opening and
    // not only when the bad entry is hit. The sum is kept in 64 bits to let the limit check below
    // see a total too big for an int.
    for (size_t i = 0; i < prizes.size(); ++i) {
        if (prizes[i].size() < 2) {
            DataError("tbchest: chest " + std::to_string(chest->Id) + ": prize " + std::to_string(i + 1) +
                      " needs an equipment id and a weight");
        }
        total += prizes[i][1];
    }
    if (total > std::numeric_limits<int>::max()) {
        DataError("tbchest: chest " + std::to_string(chest->Id) + ": the weights add up beyond an int");
    }
    const int r = RandomRange(0, static_cast<int>(total));
    int64_t sum = 0;
    size_t picked = 0;
    // Picks the first prize whose running sum exceeds r. With weights 70, 25 and 5, r = 69 gives
    // the first, 70 to 94 the second and 95 to 99 the third. A prize of weight 0 leaves the sum
    // unchanged and is passed over.
    for (size_t i = 0; i < prizes.size(); ++i) {
        sum += prizes[i][1];
        if (r < sum) {
            picked = i;
            break;
        }
    }
    // Every chest opened counts toward its achievement, whatever paid for it.
    AchievementDoc& achievements = AchievementDoc::Doc();
    achievements.SetOpenChestCount(achievements.OpenChestCount() + 1);
    // The flag tells whether the last prize in the list was drawn. The item is only reported here;
    // crediting it through AddEquipCount is up to the caller.
    return {prizes[picked][0], picked + 1 == prizes.size()};
}

// ---- Assets and player ----

void Tools::SetCommonConfig(std::shared_ptr<const CommonConfig> config) { CommonConfigSlot() = std::move(config); }

std::string Tools::GetFoodIcon(int id) {
    const auto& config = CommonConfigSlot();
    // An empty string covers both cases: no configuration installed yet, and a food without an
    // icon.
    if (!config) return {};
    const std::string* icon = config->GetFoodIcon(ConfigManager::tables().TbFood.Get(id));
    return icon ? *icon : std::string();
}

std::string Tools::GetEquipIconPath(int id) { return std::string(kEquipIconFolder) + EquipRow(id).Icon; }
std::string Tools::GetEquipSpritePath(int id) { return std::string(kEquipSpriteFolder) + EquipRow(id).Icon; }
std::string Tools::GetEquipPrefabPath(int id) { return std::string(kEquipPrefabFolder) + EquipRow(id).Icon; }

void Tools::SetEquipIcon(SpriteAsyncLoader& loader, int id) { loader.Set(GetEquipIconPath(id)); }
void Tools::SetEquipSprite(SpriteAsyncLoader& loader, int id) { loader.Set(GetEquipSpritePath(id)); }
void Tools::SetEquipPrefab(PrefabAsyncLoader& loader, int id) { loader.Set(GetEquipPrefabPath(id)); }

std::string Tools::GetLocalString(std::string_view key) { return Localization::GetLocalString(key); }

namespace {
constexpr int64_t kTicksPerMs = 10'000;

// Converts to UTC first, so a local date gives the same stamp as its universal equivalent.
// 15,000,000 ticks after the epoch are 1500 ms, which GetTimeStampForSecond cuts to 1.
int64_t UtcMsOf(const DateTime& date) { return (date.ToUniversalTime().Ticks() - DateTime::kUnixEpochTicks) / kTicksPerMs; }

std::string& BuildVersion() {
    static std::string version;
    return version;
}

// Whether a fade holds one block of the window manager's touches. A fade that replaces a running
// one takes over its block (the overlay calls only the latest callback), so one block is raised
// however many fades start and lowered once, when the last one ends.
bool& FadeHoldsBlock() {
    static bool held = false;
    return held;
}

void FadeWithTouchesBlocked(void (*fade)(float, std::function<void()>), std::function<void()> onFinished) {
    if (!FadeHoldsBlock()) {
        UIManager::Instance().BlockTouch(true);
        FadeHoldsBlock() = true;
    }
    fade(1, [onFinished = std::move(onFinished)] {
        // The block is lowered before onFinished runs, because that callback may start another
        // fade. In the opposite order the new fade would find the flag set, raise no block of its
        // own, and lose the old one while still running.
        if (FadeHoldsBlock()) {
            FadeHoldsBlock() = false;
            // The window manager may be gone by the time the fade ends, so it is asked for only if
            // it still exists.
            if (UIManager::Exists()) UIManager::Instance().BlockTouch(false);
        }
        if (onFinished) onFinished();
    });
}
} // namespace

int64_t Tools::GetTimeStamp() { return UtcMsOf(GameManager::Instance().ServerTime()); }

int64_t Tools::GetTimeStampForSecond() { return GetTimeStamp() / 1000; }

int64_t Tools::GetTimeStampForSecond(const DateTime& date) { return UtcMsOf(date) / 1000; }

void Tools::ScreenFadeIn(std::function<void()> onFinished) { FadeWithTouchesBlocked(&ScreenFade::FadeIn, std::move(onFinished)); }

void Tools::ScreenFadeOut(std::function<void()> onFinished) { FadeWithTouchesBlocked(&ScreenFade::FadeOut, std::move(onFinished)); }

// Clears the flag without lowering any block. A fade callback that still arrives then skips
// BlockTouch(false), and the next fade raises a block of its own.
void Tools::ForgetScreenFade() { FadeHoldsBlock() = false; }

std::string Tools::GetBuildVersion() { return BuildVersion(); }

void Tools::SetBuildVersion(std::string version) { BuildVersion() = std::move(version); }

void Tools::CopyTextToClipboard(std::string_view text) {
    // A failed copy is only logged; the caller gets no sign of it.
    if (Status copied = Engine::Current().Clipboard().SetText(text); !copied) Log::Error("Tools.CopyTextToClipboard: {0}", copied.message());
}

std::string Tools::GetPlayerNickName() {
    const auto& name = PlayerDoc::Doc().UserName();
    if (name && !name->empty()) return *name;
    // A missing and an empty name are treated alike, and the player's uid is shown instead.
    return SaveDocManager::Instance().player_uid;
}

int Tools::GetPlayerHeadIconId() {
    const int icon = PlayerDoc::Doc().HeadIcon();
    return icon == 0 ? 1 : icon;
}

std::vector<std::vector<std::string>> Tools::ParseExtraParams(std::string_view extraParams) { return SplitTwice(extraParams); }

std::vector<std::vector<std::string>> Tools::ParseFormatDes(std::string_view formatDes) { return SplitTwice(formatDes); }

float Tools::GetVectorAngle(Vector2 vector, bool is360) {
    // atan2 gives radians from -pi to pi, and the factor is 180 / pi. The vector (0, -1) gives
    // -90, or 270 with is360; a zero vector gives 0 instead of an error.
    float angle = std::atan2(vector.y, vector.x) * 57.29578f;
    if (is360 && angle < 0) angle += 360.0f;
    return angle;
}

// ---- Random ----

int Tools::RandomRange(int min, int max) { return RandomUtils::RandomRange(min, max); }

bool Tools::RandomRate(float rate) { return RandomUtils::RandomRate(rate); }

// ---- Tips ----

void Tools::SetTipsHandler(TipsHandler handler) { TipsSlot() = std::move(handler); }

void Tools::ShowTips(std::string_view content) {
    // A copy: the handler may replace itself while it runs.
    TipsHandler handler = TipsSlot();
    if (handler) {
        // The content is handed on exactly as received, so a key such as "diamond_lack" reaches
        // the handler untranslated.
        handler(std::string(content));
    } else {
        Log::Info("tips: {0}", content);
    }
}

} // namespace nomlet
