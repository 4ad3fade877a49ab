#pragma once
// Growth and equipment: the age, the foods served and unlocked, the tutorial hints, the item
// equipped in each of the eight slots and the best level obtained per slot type, the eight
// attribute levels, owned item counts and challenge levels. Owned by SaveDocManager; reached
// through AttributeDoc::Doc(). Slot types run 1 to kEquipSlotCount (an item id is
// EquipId(type, level), config/EquipSlots.h), attribute indices 0 to kAttributeTypeCount - 1;
// callers keep to those ranges.

#include <array>
#include <cstdint>
#include <optional>

#include "config/EquipSlots.h"
#include "save/IntMap.h"
#include "save/SaveDoc.h"

namespace nomlet {

namespace detail {
// The level-1 item of every slot: what a new player wears.
constexpr std::array<int32_t, kEquipSlotCount> FirstLevelEquipment() {
    std::array<int32_t, kEquipSlotCount> items{};
    for (int slot = 1; slot <= kEquipSlotCount; ++slot) items[static_cast<size_t>(slot - 1)] = EquipId(slot, 1);
    return items;
}
template <size_t N>
constexpr std::array<int32_t, N> AllOnes() {
    std::array<int32_t, N> ones{};
    ones.fill(1);
    return ones;
}
} // namespace detail

struct AttributeDocData : CommonDocData {

    bool AutoEat = false;
    int32_t Age = 0;        // 1 after Init
    int32_t CurFood = 0;    // 1 after Init
    int32_t UnlockFood = 0; // 1 after Init
    bool GuideEat = false;
    bool GuideChew = false;
    bool GuideDigest = false;
    std::array<int32_t, kEquipSlotCount> Equipment = detail::FirstLevelEquipment();       // index type - 1
    std::array<int32_t, kEquipSlotCount> EquipmentLv = detail::AllOnes<kEquipSlotCount>(); // index type - 1
    std::array<int32_t, kAttributeTypeCount> AttributeLv = detail::AllOnes<kAttributeTypeCount>();
    IntMap EquipCount;     // item id -> items owned
    IntMap ChallengeLevel; // food level -> challenge level reached

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        CommonDocData::Fields(self, visit);
        visit("AutoEat", self.AutoEat);
        visit("Age", self.Age);
        visit("CurFood", self.CurFood);
        visit("UnlockFood", self.UnlockFood);
        visit("GuideEat", self.GuideEat);
        visit("GuideChew", self.GuideChew);
        visit("GuideDigest", self.GuideDigest);
        visit("Equipment", self.Equipment);
        visit("EquipmentLv", self.EquipmentLv);
        visit("AttributeLv", self.AttributeLv);
        visit("EquipCount", self.EquipCount);
        visit("ChallengeLevel", self.ChallengeLevel);
    }
};

class AttributeDoc : public SaveDoc<AttributeDocData> {
public:
    using DocData = AttributeDocData;

    static AttributeDoc& Doc();

    void Init() override;

    bool AutoEat() const { return Data.AutoEat; }
    void SetAutoEat(bool value);
    bool GuideEat() const { return Data.GuideEat; }
    void SetGuideEat(bool value);
    bool GuideChew() const { return Data.GuideChew; }
    void SetGuideChew(bool value);
    bool GuideDigest() const { return Data.GuideDigest; }
    void SetGuideDigest(bool value);
    int32_t Age() const { return Data.Age; }
    void SetAge(int32_t value);
    int32_t CurFood() const { return Data.CurFood; }
    void SetCurFood(int32_t value);
    int32_t UnlockFood() const { return Data.UnlockFood; }
    void SetUnlockFood(int32_t value);

    int32_t GetEquip(int type) const;
    // Equips item `id` in its slot (EquipSlotOf(id)), then announces RefreshEquip.
    void Equip(int32_t id);
    int32_t GetEquipLevel(int type) const;
    void SetEquipLevel(int type, int32_t lv);
    int32_t GetEquipCount(int32_t id) const; // 0 for an item never owned
    void SetEquipCount(int32_t id, int32_t count);
    // Slots whose equipped item is below the best level obtained for that type.
    int BetterEquipCount() const;
    // Items owned more than twice (enough to merge).
    int CanMergeEquipCount() const;
    int32_t GetAttributeLevel(int typeIdx) const;
    void SetAttributeLevel(int typeIdx, int32_t lv);
    int32_t GetChallengeLevel(int32_t food) const; // 0 for a food never challenged
    // A won challenge on food level `food`: unlocks the next food (announcing UnlockNewFood with
    // it) and raises the food's challenge level, capped at the last index of the global
    // foodChallengeCount list.
    void ChallengeSuccess(int32_t food);

private:
    // Slots are 1 to kEquipSlotCount, attribute indices 0 to kAttributeTypeCount - 1; any other
    // is logged and refused (a read gives 0, a write changes nothing).
    static std::optional<size_t> SlotIndex(int type);
    static std::optional<size_t> AttributeIndex(int typeIdx);
};

} // namespace nomlet
