/*
 * Tracks level, progress, remaining ads and a time stamp for each chest type, in parallel arrays
 * that share one index. OpenChest turns openings into levels using the configured thresholds,
 * CostAdRemainCount spends an ad and stamps the time, and OnNewDay refills the ads. A type refused
 * by Index reads as zero or an empty time and changes nothing.
 */
#include "save/ChestDoc.h"

#include "config/ConfigManager.h"
#include "save/DocIndex.h"
#include "save/SaveClock.h"
#include "save/SaveDocManager.h"

namespace nomlet {

ChestDoc& ChestDoc::Doc() { return SaveDocManager::Instance().Chest; }

std::optional<size_t> ChestDoc::Index(int type) { return DocIndex(type, 0, DocData::kTypeCount, "chest type"); }

int32_t ChestDoc::GetChestLv(int type) const {
    const auto i = Index(type);
    return i ? Data.ChestLv[*i] : 0;
}

int32_t ChestDoc::GetOpenCount(int type) const {
    const auto i = Index(type);
    return i ? Data.ChestOpenCount[*i] : 0;
}

int32_t ChestDoc::GetAdRemainCount(int type) const {
    const auto i = Index(type);
    return i ? Data.AdRemainCount[*i] : 0;
}

const DateTime& ChestDoc::GetChestOpenTimeStamp(int type) const {
    // The getter returns a reference, so the fallback must outlive the call; hence the static.
    static const DateTime kNever{};
    const auto i = Index(type);
    return i ? Data.ChestTimeStamp[*i] : kNever;
}

void ChestDoc::CostAdRemainCount(int type) {
    const auto index = Index(type);
    if (!index) return;
    const size_t i = *index;
    Data.AdRemainCount[i] -= 1;
    Data.ChestTimeStamp[i] = SaveClock::Now();
    Save();
}

void ChestDoc::OpenChest(int type) {
    const auto index = Index(type);
    if (!index) return;
    const size_t i = *index;
    const auto& upgradeCount = ConfigManager::tables().TbGlobalSetting.chestUpgradeCount();
    const int32_t lv = Data.ChestLv[i];
    const auto n = static_cast<int64_t>(upgradeCount.size());
    // A level below 1 can only come from a tampered file; it has no threshold and counts nothing.
    if (lv >= n || lv < 1) return;
    // Level 1 reads entry 0. With 3 entries, levels 1 and 2 have thresholds, and a chest at level
    // 3 has already returned above, its count unchanged.
    const int32_t need = upgradeCount[static_cast<size_t>(lv - 1)];
    int32_t count = Data.ChestOpenCount[i] + 1;
    // Progress restarts at each level: with a need of 10, a stored 9 becomes 10, so the level
    // rises and 0 is kept. Any surplus carries over, and one call raises at most one level.
    if (count >= need) {
        Data.ChestLv[i] += 1;
        count -= need;
    }
    Data.ChestOpenCount[i] = count;
    Save();
}

void ChestDoc::OnNewDay() {
    // Unused ads do not add up, since the counts are overwritten. The time stamps stay as they
    // are.
    Data.AdRemainCount = {MaxAdCount, MaxAdCount, MaxAdCount, MaxAdCount};
    Save();
}

} // namespace nomlet
