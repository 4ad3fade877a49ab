#pragma once
// The single-row table of global settings (file "tbglobalsetting"): the record as Data() and one
// read accessor per field. Owned by a Tables root.

#include <cstdint>
#include <span>
#include <vector>

#include "config/ByteBuf.h"
#include "config/GlobalSetting.h"
#include "engine/Result.h"

namespace nomlet {

class TbGlobalSetting {
public:
    TbGlobalSetting() = default;
    TbGlobalSetting(const TbGlobalSetting&) = delete;
    TbGlobalSetting& operator=(const TbGlobalSetting&) = delete;
    TbGlobalSetting(TbGlobalSetting&&) noexcept = default;
    TbGlobalSetting& operator=(TbGlobalSetting&&) noexcept = default;

    // Reads the table file, which must hold exactly one row; any other count fails with
    // "table mode=one, but size != 1".
    Status Deserialize(ByteBuf& buf);
    void Serialize(ByteBuf& buf) const;
    void Assign(GlobalSetting data) { data_ = std::move(data); }
    // The same interface as a keyed table's, for code that walks every table: exactly one row,
    // else "table mode=one, but size != 1" and the table is left as it was.
    [[nodiscard]] Status Assign(std::vector<GlobalSetting> rows);

    const GlobalSetting& Data() const { return data_; }
    std::span<const GlobalSetting> DataList() const { return {&data_, 1}; }

    const std::vector<float>& attributeFormular1() const { return data_.attributeFormular1; }
    const std::vector<float>& attributeFormular2() const { return data_.attributeFormular2; }
    const std::vector<float>& attributeFormular3() const { return data_.attributeFormular3; }
    const std::vector<float>& attributeFormular4() const { return data_.attributeFormular4; }
    const std::vector<float>& attributeFormular5() const { return data_.attributeFormular5; }
    const std::vector<float>& attributeFormular6() const { return data_.attributeFormular6; }
    const std::vector<float>& attributeFormular7() const { return data_.attributeFormular7; }
    const std::vector<float>& attributeUpgradeCostFormular() const { return data_.attributeUpgradeCostFormular; }
    const std::vector<int32_t>& chestUpgradeCount() const { return data_.chestUpgradeCount; }
    const std::vector<int32_t>& signInDiamondCount() const { return data_.signInDiamondCount; }
    const GlobalSetting::IntListList& shopDiamondPackage() const { return data_.shopDiamondPackage; }
    float intervalEat() const { return data_.intervalEat; }
    float intervalChew() const { return data_.intervalChew; }
    float intervalChest() const { return data_.intervalChest; }
    const std::vector<int32_t>& foodChallengeCount() const { return data_.foodChallengeCount; }
    float foodChallengeTime() const { return data_.foodChallengeTime; }
    float foodChallengeTimeCompensation() const { return data_.foodChallengeTimeCompensation; }
    int32_t shopNewbiePackage() const { return data_.shopNewbiePackage; }
    float foodChallengeExtraReward() const { return data_.foodChallengeExtraReward; }
    float offlineAttenuation() const { return data_.offlineAttenuation; }
    float offlineMinTime() const { return data_.offlineMinTime; }
    float offlineMaxTime() const { return data_.offlineMaxTime; }
    float conversion() const { return data_.conversion; }
    const GlobalSetting::IntListList& achievement1() const { return data_.achievement1; }
    const GlobalSetting::IntListList& achievement2() const { return data_.achievement2; }
    const GlobalSetting::IntListList& achievement3() const { return data_.achievement3; }
    const GlobalSetting::IntListList& achievement4() const { return data_.achievement4; }
    const GlobalSetting::IntListList& achievement5() const { return data_.achievement5; }
    const GlobalSetting::IntListList& achievement6() const { return data_.achievement6; }
    const std::vector<int32_t>& openChestCost() const { return data_.openChestCost; }
    float dailyGoldTime() const { return data_.dailyGoldTime; }
    int32_t goldFoodCD() const { return data_.goldFoodCD; }

private:
    GlobalSetting data_;
};

} // namespace nomlet
