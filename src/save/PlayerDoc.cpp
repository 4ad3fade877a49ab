/*
 * Reaches the manager's player document and changes its record: each setter stores its value and
 * raises the dirty flag without comparing with the old value, so an equal value still marks the
 * document for writing. The file itself is left to a later save pass.
 */
#include "save/PlayerDoc.h"

#include "framework/GlobalEvent.h"
#include "save/SaveDocManager.h"

namespace nomlet {

PlayerDoc& PlayerDoc::Doc() { return SaveDocManager::Instance().Player; }

void PlayerDoc::SetLoginTime(const DateTime& value) {
    Data.LoginTime = value;
    Save();
}

void PlayerDoc::SetId(std::optional<std::string> value) {
    Data.Id = std::move(value);
    Save();
}

void PlayerDoc::SetUserName(std::optional<std::string> value) {
    Data.UserName = std::move(value);
    Save();
}

void PlayerDoc::SetHeadIcon(int32_t value) {
    Data.HeadIcon = value;
    Save();
}

void PlayerDoc::SetIsFirstEnterLevel(bool value) {
    Data.IsFirstEnterLevel = value;
    Save();
}

void PlayerDoc::SetIsFirstRecharge(bool value) {
    Data.IsFirstRecharge = value;
    Save();
}

void PlayerDoc::SetIsRechargeReceive(bool value) {
    Data.IsRechargeReceive = value;
    Save();
}

void PlayerDoc::SetQuitTime(const DateTime& value) {
    Data.QuitTime = value;
    Save();
}

void PlayerDoc::SetCoupons(int32_t value) {
    Data.Coupons = value;
    Save();
    // Dispatched on each call, even when the count did not change.
    GlobalEvent::Dispatcher().Dispatch(EventName::RefreshAdCoupon);
}

} // namespace nomlet
