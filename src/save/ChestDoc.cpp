#include "save/ChestDoc.h"

#include <cassert>

#include "config/ConfigManager.h"
#include "save/SaveClock.h"
#include "save/SaveDocManager.h"

namespace nomlet {

ChestDoc& ChestDoc::Doc() { return SaveDocManager::Instance().Chest; }

size_t ChestDoc::Index(int type) {
    assert(type >= 0 && type < DocData::kTypeCount && "chest type must be 0 to 3");
    return static_cast<size_t>(type);
}

void ChestDoc::CostAdRemainCount(int type) {
    const size_t i = Index(type);
    Data.AdRemainCount[i] -= 1;
    Data.ChestTimeStamp[i] = SaveClock::Now();
    Save();
}

void ChestDoc::OpenChest(int type) {
    const size_t i = Index(type);
    const auto& upgradeCount = ConfigManager::tables().TbGlobalSetting.chestUpgradeCount();
    const int32_t lv = Data.ChestLv[i];
    const auto n = static_cast<int64_t>(upgradeCount.size());
    // A level below 1 can only come from a tampered file; it has no threshold and counts nothing.
    if (lv >= n || lv < 1) return;
    const int32_t need = upgradeCount[static_cast<size_t>(lv - 1)];
    int32_t count = Data.ChestOpenCount[i] + 1;
    if (count >= need) {
        Data.ChestLv[i] += 1;
        count -= need;
    }
    Data.ChestOpenCount[i] = count;
    Save();
}

void ChestDoc::OnNewDay() {
    Data.AdRemainCount = {MaxAdCount, MaxAdCount, MaxAdCount, MaxAdCount};
    Save();
}

} // namespace nomlet
