#pragma once
// The table of foods, keyed by food level (the gold food is 999) (file "tbfood"). Owned by a Tables root.

#include "config/Food.h"
#include "config/KeyedTable.h"

namespace nomlet {

class TbFood final : public KeyedTable<Food> {};

} // namespace nomlet
