#include "save/GameDoc.h"

#include "save/SaveDocManager.h"

namespace nomlet {

GameDoc& GameDoc::Doc() { return SaveDocManager::Instance().Game; }

void GameDoc::SetAdCoupon(int32_t value) {
    Data.AdCoupon = value;
    Save();
}

void GameDoc::SetGold(double value) {
    Data.Gold = value;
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

} // namespace nomlet
