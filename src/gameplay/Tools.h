#pragma once
// The game rules shared by the controller and the screens: attribute value and price curves, the
// text of every gold amount, spending and granting of the three currencies (a grant is a cost of a
// negative amount), unlock tests, chest prize draws and small look-ups (name keys, quality
// colours, asset paths). Stateless apart from two constant tables; reads the configuration
// (ConfigManager) and the documents (their Doc() accessors) and announces changes on the global
// bus. Main thread only.
//
// Missing configuration rows, list entries or document entries are errors in the designers' data:
// they are logged and stop the process, as the configuration tables' own look-ups do.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/Chest.h"
#include "config/CommonConfig.h"
#include "config/EquipSlots.h"
#include "engine/Vector.h"
#include "framework/DateTime.h"

namespace nomlet {

class PrefabAsyncLoader;
class SpriteAsyncLoader;

class Tools {
public:
    Tools() = delete;

    // Amount units and the thresholds where they start.
    static constexpr std::array<std::string_view, 5> units = {"", "k", "m", "b", "t"};
    static constexpr std::array<double, 5> thresholds = {1, 1000, 1000000, 1000000000, 1000000000000};

    // ---- Attributes (types 1 to kAttributeTypeCount; slot n boosts attribute n) ----

    // a^n * (b*n^2 + c*n + d) for the formula [a, b, c, d], computed in single precision. Only the
    // first four numbers are read; a shorter list is a data error.
    static double FromFomular(float n, const std::vector<float>& attributeFormular);
    // attributeFormular1..7 of the global settings for types 1..7; nullptr for any other type.
    static const std::vector<float>* GetAttributeFormular(int type);
    // The attribute's value: its formula at its level (1 for kGoldMultiplierAttribute), times
    // the worn item's multiplier, times the current age's multiplier. Logs the three factors.
    static double GetAttributeValue(int type);
    // The gold price of raising attribute `type` (1 to 8) from its current level.
    static double GetAttributeUpgradeCost(int type);
    // Gold per second of eating at bite size `reducePerClick`: floor(bite / intervalEat * conversion).
    static double GetGoldPerSecond(double reducePerClick);
    // The same at the current bite size (attribute 1, which is what the eating stage bites).
    static double GetGoldPerSecond();
    // Pieces to eat in the challenge of food `id` at its current challenge level.
    static int GetChallengeCount(int id);

    // ---- Texts and keys ----

    // The text of a gold amount: "999", "1.2k", "9.8m", "1aa"... at most one decimal, always
    // rounded down, never "1000k".
    static std::string AmountToString(double value);
    // "green", "blue", "purple", "yellow" or "red" by equipment level, four levels each.
    static std::string_view GetQualitySelectorValue(int level);
    static std::string_view GetEquipTypeNameKey(int type);
    static std::string_view GetAttributeNameKey(int type);

    // ---- Currencies (game document; every change marks it for saving) ----

    // Each takes `num` when the balance covers it and returns true; a negative `num` always
    // succeeds and credits. A short balance changes nothing and returns false, showing the tip
    // "attribution_nomoney" (gold) or "diamond_lack" (diamonds); ad coupons fail silently.
    static bool CostGold(double num, bool notify);
    static bool CostDiamond(int num, bool notify);
    static bool CostAdCoupon(int num, bool notify);
    // Credits diamonds with the sound "GetGem" and RefreshDiamond.
    static void AddDiamond(int count);

    // ---- Unlocks and equipment ----

    static bool IsEquipUnlock(int id);
    static bool IsModuleUnlock(int id);
    // Adds `count` items `id`, raises the slot's best level to the item's, announces RefreshEquip.
    static void AddEquipCount(int id, int count);

    // ---- Chests (kinds from 0) ----

    // The chest row of kind `typeIdx` at its current level; nullptr when there is none.
    static const Chest* GetChestConfig(int typeIdx);
    // One independent prize draw, one chest opened (counted for its achievement): (equipment id,
    // whether it is the special, last prize).
    static std::pair<int, bool> OpenChest(int typeIdx);

    // ---- Assets and player ----

    // The sprite of food `id` from the scene's icon data; empty when none matches or no icon data
    // has been installed yet.
    static std::string GetFoodIcon(int id);
    // The icon data the clicker controller loaded ("Prefab/CommonConfig"); shared so that a food
    // icon asked for after the controller is gone finds none instead of freed data.
    static void SetCommonConfig(std::shared_ptr<const CommonConfig> config);
    // "Sprite/EquipIcon/<Icon>", "Sprite/EquipSprite/<Icon>", "Prefab/Equip/<Icon>" of item `id`.
    static std::string GetEquipIconPath(int id);
    static std::string GetEquipSpritePath(int id);
    static std::string GetEquipPrefabPath(int id);
    // Start loading those into a display loader; the call does not wait.
    static void SetEquipIcon(SpriteAsyncLoader& loader, int id);
    static void SetEquipSprite(SpriteAsyncLoader& loader, int id);
    static void SetEquipPrefab(PrefabAsyncLoader& loader, int id);
    // The nickname, or the account's user id when the player has none.
    static std::string GetPlayerNickName();
    // The head icon, 1 when none was chosen.
    static int GetPlayerHeadIconId();
    // "a;b|c" -> [["a", "b"], ["c"]]: split at every "|", then at every ";", keeping empty pieces.
    static std::vector<std::vector<std::string>> ParseExtraParams(std::string_view extraParams);
    static std::vector<std::vector<std::string>> ParseFormatDes(std::string_view formatDes);
    // The angle of (x, y) in degrees, in (-180, 180], or [0, 360) with is360.
    static float GetVectorAngle(Vector2 vector, bool is360);

    // ---- Adverts and achievements ----

    // Seconds before an advert offer last claimed at `stamp` (server clock) may be claimed again:
    // kAdCooldown minus the seconds since then; 0 or less means it is available.
    static constexpr float kAdCooldown = 900;
    static float GetAdCooldown(const DateTime& stamp);
    // The six achievements (0 to 5): what each one counts now, and its level table of
    // [target count, diamond reward] entries (the global settings achievement1 to achievement6).
    static constexpr int kAchievementCount = 6;
    static int GetAchievementCount(int idx);
    static const IntListList& GetAchievementLevels(int idx);

    // ---- Random (the engine's generator) ----

    static int RandomRange(int min, int max);
    static bool RandomRate(float rate);

    // ---- Time stamps (the game clock's server time) ----

    // The server time, read as local time unless it is marked UTC, in whole milliseconds (or
    // seconds) since the epoch, UTC.
    static int64_t GetTimeStamp();
    static int64_t GetTimeStampForSecond();
    // `date` converted to UTC the same way, in whole seconds since the epoch.
    static int64_t GetTimeStampForSecond(const DateTime& date);

    // ---- Screen fade ----

    // Blocks touches through the window manager, fades the overlay in (opaque to clear) or out
    // (clear to opaque) over a second, then unblocks and calls `onFinished` (when given).
    static void ScreenFadeIn(std::function<void()> onFinished = {});
    static void ScreenFadeOut(std::function<void()> onFinished = {});
    // Forgets a fade's block when the window manager it was raised on is gone (leaving the game).
    static void ForgetScreenFade();

    // ---- Build and device ----

    // The version of the build; the start-up installs it (empty before).
    static std::string GetBuildVersion();
    static void SetBuildVersion(std::string version);
    // Puts `text` on the system clipboard (the engine's clipboard); a failure is logged.
    static void CopyTextToClipboard(std::string_view text);

    // ---- Texts ----

    // The localized text of `key` (the localization service's).
    static std::string GetLocalString(std::string_view key);

    // ---- Tips ----

    // Shows the tip of localization key `content`. The tips window installs the handler; without
    // one the key is written to the log.
    static void ShowTips(std::string_view content);
    using TipsHandler = std::function<void(const std::string& content)>;
    static void SetTipsHandler(TipsHandler handler);
};

} // namespace nomlet
