/*
 * Stores currency and advert state in Data. Each setter that accepts its value ends in Save(),
 * which marks the document dirty, even when the value is unchanged.
 */
#include "save/GameDoc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "save/SaveDocManager.h"

namespace nomlet {

GameDoc& GameDoc::Doc() { return SaveDocManager::Instance().Game; }

void GameDoc::SetAdCoupon(int32_t value) {
    Data.AdCoupon = value;
    Save();
}

void GameDoc::SetGold(double value) {
    // Gold saturates at the largest finite amount, as diamonds and coupons do; a value that is no
    // number at all is a fault upstream and changes nothing.
    if (std::isnan(value)) {
        Log::Error("game: refused to set the gold to a value that is not a number (kept {0})", Data.Gold);
        return;
    }
    constexpr double kMax = std::numeric_limits<double>::max();
    // Both infinities land on a limit, +inf on about 1.8e308, while negative amounts pass
    // unchanged. NaN has to be caught earlier because clamp would hand it back.
    Data.Gold = std::clamp(value, -kMax, kMax);
    Save();
}

void GameDoc::SetDiamonds(int32_t value) {
    Data.Diamonds = value;
    Save();
}

void GameDoc::SetGoldFoodCD(int32_t value) {
    Data.GoldFoodCD = value;
    Save();
}

void GameDoc::SetPendingAd(std::string offer, bool confirmed) {
    Data.PendingAd = std::move(offer);
    Data.PendingAdConfirmed = confirmed;
    Save();
}

void GameDoc::SetUnclaimedGold(double value) {
    // NaN, infinities and negative amounts all become 0, so -5 is stored as 0; unlike SetGold,
    // nothing saturates here.
    Data.UnclaimedGold = std::isfinite(value) && value > 0 ? value : 0;
    Save();
}

void GameDoc::SetGoldInFlight(double value) {
    Data.GoldInFlight = std::isfinite(value) && value > 0 ? value : 0;
    Save();
}

void GameDoc::SetGrantedDocs(std::optional<std::string> texts) {
    Data.GrantedDocs = std::move(texts);
    Save();
}

void GameDoc::ClearPendingAd() {
    Data.PendingAd.reset();
    // The flag falls with the offer, so no confirmation outlives the offer it belongs to.
    Data.PendingAdConfirmed = false;
    Save();
}

} // namespace nomlet
