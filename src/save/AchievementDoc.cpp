/*
 * Reads and changes the achievement record in memory, and each change is followed by Save(). The
 * level list is optional and may be shorter than the achievement count, so reads treat a missing
 * entry as 0 and claims create or grow the list.
 */
#include "save/AchievementDoc.h"

#include "save/DocIndex.h"
#include "save/SaveDocManager.h"

namespace nomlet {

AchievementDoc& AchievementDoc::Doc() { return SaveDocManager::Instance().Achievement; }

void AchievementDoc::Init() { Data.AchievementLevel = std::vector<int32_t>(DocData::kAchievementCount, 0); }

int32_t AchievementDoc::GetAchievementLevel(int idx) const {
    if (!DocIndex(idx, 0, DocData::kAchievementCount, "achievement index")) return 0;
    const auto& levels = Data.AchievementLevel;
    if (!levels || static_cast<size_t>(idx) >= levels->size()) return 0;
    return (*levels)[static_cast<size_t>(idx)];
}

void AchievementDoc::ClaimAchievement(int idx) {
    if (!DocIndex(idx, 0, DocData::kAchievementCount, "achievement index")) return;
    auto& levels = Data.AchievementLevel;
    if (!levels) levels.emplace();
    // A stored list of 2 claimed at idx 4 grows to 5 entries, and the new entry 4 then goes from 0
    // to 1.
    if (static_cast<size_t>(idx) >= levels->size()) levels->resize(static_cast<size_t>(idx) + 1, 0);
    (*levels)[static_cast<size_t>(idx)] += 1;
    Save();
}

void AchievementDoc::SetOpenChestCount(int32_t value) {
    Data.OpenChestCount = value;
    Save();
}

void AchievementDoc::SetAdCount(int32_t value) {
    Data.AdCount = value;
    Save();
}

} // namespace nomlet
