/*
 * Raises the save generation by one and marks the document dirty.
 */
#include "save/VersionDoc.h"

#include "save/SaveDocManager.h"

namespace nomlet {

VersionDoc& VersionDoc::Doc() { return SaveDocManager::Instance().Version; }

void VersionDoc::Update() {
    Data.version += 1;
    Save();
}

} // namespace nomlet
