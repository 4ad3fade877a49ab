#pragma once
// The offline clock: the server time the game clock last stamped while the game ran, from which
// offline earnings are computed. Owned by SaveDocManager; reached through OfflineDoc::Doc().

#include <cstdint>

#include "framework/DateTime.h"
#include "save/SaveDoc.h"

namespace nomlet {

struct OfflineDocData : CommonDocData {
    DateTime OfflineDate; // stamped every 30 seconds while the game runs
    int32_t FastCount = 0;   // not used by the game

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        CommonDocData::Fields(self, visit);
        visit("OfflineDate", self.OfflineDate);
        visit("FastCount", self.FastCount);
    }
};

class OfflineDoc : public SaveDoc<OfflineDocData> {
public:
    using DocData = OfflineDocData;

    static OfflineDoc& Doc();

    const DateTime& OfflineDate() const { return Data.OfflineDate; }
    void SetOfflineDate(const DateTime& value);
};

} // namespace nomlet
