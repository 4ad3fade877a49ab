#pragma once
// The currencies: ad coupons, gold, diamonds, and the bite count toward the next gold food.
// Plain storage: spending rules and refresh events belong to the game rules. Owned by
// SaveDocManager; reached through GameDoc::Doc().

#include <cstdint>
#include <optional>
#include <string>

#include "save/SaveDoc.h"

namespace nomlet {

struct GameDocData : CommonDocData {
    int32_t AdCoupon = 0;   // the shop's currency, one per watched advert
    double Gold = 0;
    int32_t Diamonds = 0;
    int32_t GoldFoodCD = 0; // bites since the gold food was last taken
    // The advert offer being shown ("name" or "name:arg"), from before it plays until its reward
    // is granted; confirmed once the network granted the view. Absent in older saves.
    std::optional<std::string> PendingAd;
    bool PendingAdConfirmed = false;
    double UnclaimedGold = 0; // granted gold whose result window was not yet claimed
    double GoldInFlight = 0;  // gold of coins on their way to the balance, paid when they land
    // The other documents' texts as an advert's reward left them (a JSON object, key -> text),
    // kept from the write that commits the reward until those documents are written too.
    std::optional<std::string> GrantedDocs;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        CommonDocData::Fields(self, visit);
        visit("AdCoupon", self.AdCoupon);
        visit("Gold", self.Gold);
        visit("Diamonds", self.Diamonds);
        visit("GoldFoodCD", self.GoldFoodCD);
        visit("PendingAd", self.PendingAd);
        visit("PendingAdConfirmed", self.PendingAdConfirmed);
        visit("UnclaimedGold", self.UnclaimedGold);
        visit("GoldInFlight", self.GoldInFlight);
        visit("GrantedDocs", self.GrantedDocs);
    }
};

class GameDoc : public SaveDoc<GameDocData> {
public:
    using DocData = GameDocData;

    static GameDoc& Doc();

    int32_t AdCoupon() const { return Data.AdCoupon; }
    void SetAdCoupon(int32_t value);
    double Gold() const { return Data.Gold; }
    void SetGold(double value);
    int32_t Diamonds() const { return Data.Diamonds; }
    void SetDiamonds(int32_t value);
    int32_t GoldFoodCD() const { return Data.GoldFoodCD; }
    void SetGoldFoodCD(int32_t value);
    const std::optional<std::string>& PendingAd() const { return Data.PendingAd; }
    bool PendingAdConfirmed() const { return Data.PendingAdConfirmed; }
    void SetPendingAd(std::string offer, bool confirmed);
    void ClearPendingAd();
    double UnclaimedGold() const { return Data.UnclaimedGold; }
    void SetUnclaimedGold(double value);
    const std::optional<std::string>& GrantedDocs() const { return Data.GrantedDocs; }
    void SetGrantedDocs(std::optional<std::string> texts);
    double GoldInFlight() const { return Data.GoldInFlight; }
    void SetGoldInFlight(double value);
};

} // namespace nomlet
