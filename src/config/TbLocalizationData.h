#pragma once
// The table of localized texts, keyed by KEY (file "tblocalizationdata"). Owned by a Tables root.

#include "config/LocalizationData.h"
#include "config/KeyedTable.h"

namespace nomlet {

class TbLocalizationData final : public KeyedTable<LocalizationData> {};

} // namespace nomlet
