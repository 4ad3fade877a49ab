/*
 * Reaches the manager's offline document and marks it dirty on each date change.
 */
#include "save/OfflineDoc.h"

#include "save/SaveDocManager.h"

namespace nomlet {

OfflineDoc& OfflineDoc::Doc() { return SaveDocManager::Instance().Offline; }

void OfflineDoc::SetOfflineDate(const DateTime& value) {
    Data.OfflineDate = value;
    Save();
}

} // namespace nomlet
