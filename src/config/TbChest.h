#pragma once
// The table of chest kinds by level, keyed by Id (file "tbchest"). Owned by a Tables root.

#include "config/Chest.h"
#include "config/KeyedTable.h"

namespace nomlet {

class TbChest final : public KeyedTable<Chest> {};

} // namespace nomlet
