#include "save/AchievementDoc.h"

#include <cassert>

#include "save/SaveDocManager.h"

namespace nomlet {

AchievementDoc& AchievementDoc::Doc() { return SaveDocManager::Instance().Achievement; }

void AchievementDoc::Init() { Data.AchievementLevel = std::vector<int32_t>(DocData::kAchievementCount, 0); }

int32_t AchievementDoc::GetAchievementLevel(int idx) const {
    assert(idx >= 0 && idx < DocData::kAchievementCount && "achievement index must be 0 to 5");
    const auto& levels = Data.AchievementLevel;
    if (!levels || static_cast<size_t>(idx) >= levels->size()) return 0;
    return (*levels)[static_cast<size_t>(idx)];
}

void AchievementDoc::ClaimAchievement(int idx) {
    assert(idx >= 0 && idx < DocData::kAchievementCount && "achievement index must be 0 to 5");
    auto& levels = Data.AchievementLevel;
    if (!levels) levels.emplace();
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
