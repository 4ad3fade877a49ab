#pragma once
// The save generation: raised by one in every save pass that writes another document, and
// compared with the cloud copy's to decide which side is newer. Owned by SaveDocManager.

#include <cstdint>

#include "save/SaveDoc.h"

namespace nomlet {

struct VersionDocData : CommonDocData {
    int32_t version = 0;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        CommonDocData::Fields(self, visit);
        visit("version", self.version);
    }
};

class VersionDoc : public SaveDoc<VersionDocData> {
public:
    using DocData = VersionDocData;

    static VersionDoc& Doc();

    int32_t Version() const { return Data.version; }
    // One more generation; marks the document dirty.
    void Update();
};

} // namespace nomlet
