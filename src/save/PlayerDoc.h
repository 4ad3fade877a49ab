#pragma once
// The player's profile: nickname and head icon, the date the game clock last saw the game
// running (new-day detection), and fields kept only because they are part of the stored and
// uploaded document. Owned by SaveDocManager; reached through PlayerDoc::Doc().

#include <cstdint>
#include <optional>
#include <string>

#include "framework/DateTime.h"
#include "save/IntMap.h"
#include "save/SaveDoc.h"

namespace nomlet {

struct PlayerDocData : CommonDocData {
    std::optional<std::string> Id;       // not used by the game
    std::optional<std::string> UserName; // nickname; nothing in the game sets it
    int32_t HeadIcon = 0;                // 0 is shown as icon 1
    int32_t Coupons = 0;                 // not used by the game
    DateTime LoginTime;               // server date the game clock last saw the game running
    bool IsFirstEnterLevel = false;      // not used by the game
    bool IsFirstRecharge = false;        // not used by the game
    bool IsRechargeReceive = false;      // not used by the game
    IntMap HeroLevel; // not used by the game; always written, {} when empty
    DateTime QuitTime;                // not used by the game

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        CommonDocData::Fields(self, visit);
        visit("Id", self.Id);
        visit("UserName", self.UserName);
        visit("HeadIcon", self.HeadIcon);
        visit("Coupons", self.Coupons);
        visit("LoginTime", self.LoginTime);
        visit("IsFirstEnterLevel", self.IsFirstEnterLevel);
        visit("IsFirstRecharge", self.IsFirstRecharge);
        visit("IsRechargeReceive", self.IsRechargeReceive);
        visit("HeroLevel", self.HeroLevel);
        visit("QuitTime", self.QuitTime);
    }
};

class PlayerDoc : public SaveDoc<PlayerDocData> {
public:
    using DocData = PlayerDocData;

    static PlayerDoc& Doc();

    const DateTime& LoginTime() const { return Data.LoginTime; }
    void SetLoginTime(const DateTime& value);
    const std::optional<std::string>& Id() const { return Data.Id; }
    void SetId(std::optional<std::string> value);
    const std::optional<std::string>& UserName() const { return Data.UserName; }
    void SetUserName(std::optional<std::string> value);
    int32_t HeadIcon() const { return Data.HeadIcon; }
    void SetHeadIcon(int32_t value);
    bool IsFirstEnterLevel() const { return Data.IsFirstEnterLevel; }
    void SetIsFirstEnterLevel(bool value);
    bool IsFirstRecharge() const { return Data.IsFirstRecharge; }
    void SetIsFirstRecharge(bool value);
    bool IsRechargeReceive() const { return Data.IsRechargeReceive; }
    void SetIsRechargeReceive(bool value);
    const DateTime& QuitTime() const { return Data.QuitTime; }
    void SetQuitTime(const DateTime& value);
    int32_t Coupons() const { return Data.Coupons; }
    // Also announces RefreshAdCoupon, after the document is marked dirty.
    void SetCoupons(int32_t value);

    // The profile is written and uploaded once a day even when nothing in it changed.
    void OnNewDay() override { Save(); }
};

} // namespace nomlet
