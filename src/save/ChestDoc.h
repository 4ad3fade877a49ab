#pragma once
// The four chest kinds (index 0 to 3): advert-paid openings left today, level, openings counted
// toward the next level, and the time of the last advert-paid opening (its cooldown runs from
// there). Owned by SaveDocManager; reached through ChestDoc::Doc().

#include <array>
#include <cstdint>
#include <optional>

#include "framework/DateTime.h"
#include "save/SaveDoc.h"

namespace nomlet {

struct ChestDocData : CommonDocData {
    static constexpr int kTypeCount = 4;

    std::array<int32_t, kTypeCount> AdRemainCount{3, 3, 3, 3};
    std::array<int32_t, kTypeCount> ChestLv{1, 1, 1, 1};
    std::array<int32_t, kTypeCount> ChestOpenCount{0, 0, 0, 0};
    std::array<DateTime, kTypeCount> ChestTimeStamp{}; // four zero dates

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        CommonDocData::Fields(self, visit);
        visit("AdRemainCount", self.AdRemainCount);
        visit("ChestLv", self.ChestLv);
        visit("ChestOpenCount", self.ChestOpenCount);
        visit("ChestTimeStamp", self.ChestTimeStamp);
    }
};

class ChestDoc : public SaveDoc<ChestDocData> {
public:
    using DocData = ChestDocData;

    // The daily allowance of advert-paid openings per chest kind.
    static constexpr int32_t MaxAdCount = 3;

    static ChestDoc& Doc();

    // Chest kinds are 0 to 3; any other is logged and refused (0, or a default time).
    int32_t GetChestLv(int type) const;
    int32_t GetOpenCount(int type) const;
    int32_t GetAdRemainCount(int type) const;
    const DateTime& GetChestOpenTimeStamp(int type) const;
    // One advert-paid opening used; stamps the current server time. The chest screen calls it
    // only while the count is above 0.
    void CostAdRemainCount(int type);
    // Counts one opening toward the next level (global chestUpgradeCount); a chest at the top
    // level counts nothing and is not saved.
    void OpenChest(int type);

    void OnNewDay() override;

private:
    static std::optional<size_t> Index(int type);
};

} // namespace nomlet
