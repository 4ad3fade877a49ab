#pragma once
// The table of equipment items, keyed by Id = EquipId(slot, level) (file "tbequip"). Owned by a Tables root.

#include "config/Equip.h"
#include "config/KeyedTable.h"

namespace nomlet {

class TbEquip final : public KeyedTable<Equip> {};

} // namespace nomlet
