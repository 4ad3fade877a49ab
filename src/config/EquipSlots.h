#pragma once
// The shape of the equipment, named once for the tables, the documents, the rules and the tools:
// eight slots of twenty levels, and the item id rule id = slot x 100 + level (ids of one slot are
// consecutive by level). Slot n boosts attribute n, so there are as many attribute types as
// slots; the last one is the gold multiplier, the only attribute without levels to buy.

#include <cstdint>
#include <string_view>

namespace nomlet {

inline constexpr int kEquipSlotCount = 8;   // slots 1 to 8
inline constexpr int kEquipLevelCount = 20; // levels 1 to 20
inline constexpr int kAttributeTypeCount = kEquipSlotCount;      // attribute types 1 to 8
inline constexpr int kGoldMultiplierAttribute = kAttributeTypeCount; // no formula, no price

constexpr int32_t EquipId(int slot, int level) { return slot * 100 + level; }
constexpr int EquipSlotOf(int32_t id) { return id / 100; }
constexpr int EquipLevelOf(int32_t id) { return id % 100; }
constexpr bool IsEquipSlot(int slot) { return slot >= 1 && slot <= kEquipSlotCount; }
// An id of the id rule: a slot 1 to 8 and a level 1 to 20.
constexpr bool IsEquipId(int32_t id) {
    return id > 0 && IsEquipSlot(EquipSlotOf(id)) && EquipLevelOf(id) >= 1 && EquipLevelOf(id) <= kEquipLevelCount;
}

// Where an item's Icon names its assets: its icon in lists, its picture in the scene and, for
// the chair slot (whose item stands in the scene as an object of its own), its scene template.
inline constexpr std::string_view kEquipIconFolder = "Sprite/EquipIcon/";
inline constexpr std::string_view kEquipSpriteFolder = "Sprite/EquipSprite/";
inline constexpr std::string_view kEquipPrefabFolder = "Prefab/Equip/";
inline constexpr int kEquipPrefabSlot = 7;

// The localization key of slot `slot`'s name ("equipment_knife" ... "equipment_desk"; any other
// number gives the last slot's). An item's name is this key followed by its level
// ("equipment_knife7").
std::string_view EquipSlotNameKey(int slot);

} // namespace nomlet
