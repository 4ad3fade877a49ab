#pragma once
// Achievement progress: the claimed level of each of the six achievements and the two counters
// some of them measure. Owned by SaveDocManager; reached through AchievementDoc::Doc().

#include <cstdint>
#include <optional>
#include <vector>

#include "save/SaveDoc.h"

namespace nomlet {

struct AchievementDocData : CommonDocData {
    static constexpr int kAchievementCount = 6;

    int32_t OpenChestCount = 0;
    int32_t AdCount = 0;
    std::optional<std::vector<int32_t>> AchievementLevel; // six zeros after Init

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        CommonDocData::Fields(self, visit);
        visit("OpenChestCount", self.OpenChestCount);
        visit("AdCount", self.AdCount);
        visit("AchievementLevel", self.AchievementLevel);
    }
};

class AchievementDoc : public SaveDoc<AchievementDocData> {
public:
    using DocData = AchievementDocData;

    static AchievementDoc& Doc();

    void Init() override;

    // 0 for an achievement the list does not reach (a record stored without it).
    int32_t GetAchievementLevel(int idx) const;
    // Raises the claimed level by one, extending a short list with zeros first.
    void ClaimAchievement(int idx);
    int32_t OpenChestCount() const { return Data.OpenChestCount; }
    void SetOpenChestCount(int32_t value);
    int32_t AdCount() const { return Data.AdCount; }
    void SetAdCount(int32_t value);
};

} // namespace nomlet
