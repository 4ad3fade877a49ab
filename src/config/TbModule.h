#pragma once
// The table of main-screen modules, keyed by Id (file "tbmodule"). Owned by a Tables root.

#include "config/Module.h"
#include "config/KeyedTable.h"

namespace nomlet {

class TbModule final : public KeyedTable<Module> {};

} // namespace nomlet
