/*
 * Looks up a slot's name key in a table kept in slot order, so slot 1 reads index 0.
 */
#include "config/EquipSlots.h"

#include <array>

namespace nomlet {

std::string_view EquipSlotNameKey(int slot) {
    static constexpr std::array<std::string_view, kEquipSlotCount> kKeys = {
        "equipment_knife", "equipment_head",  "equipment_pot",   "equipment_cloth",
        "equipment_wall",  "equipment_floor", "equipment_chair", "equipment_desk"};
    return IsEquipSlot(slot) ? kKeys[static_cast<size_t>(slot - 1)] : kKeys.back();
}

} // namespace nomlet
