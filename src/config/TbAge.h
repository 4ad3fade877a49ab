#pragma once
// The table of ages, keyed by age number (file "tbage"). Owned by a Tables root.

#include "config/Age.h"
#include "config/KeyedTable.h"

namespace nomlet {

class TbAge final : public KeyedTable<Age> {};

} // namespace nomlet
