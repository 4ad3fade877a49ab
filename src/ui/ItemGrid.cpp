/*
 * Computes where an item sits in a reward grid and loads the layout its copies are made from,
 * passing a failed load on as an error.
 */
#include "ui/ItemGrid.h"

#include "services/AssetManager.h"

namespace nomlet {

void PlaceGridItem(GameObject& item, size_t index, size_t count, const ItemGridShape& shape) {
    RectTransform* rect = item.GetComponent<RectTransform>();
    if (!rect || shape.columns <= 0 || index >= count) return;
    const size_t columns = static_cast<size_t>(shape.columns);
    const size_t row = index / columns;
    // Items in this row: with 7 items in 5 columns, row 1 holds min(5, 7 - 5) = 2, placed half a
    // cell left and right of the centre.
    const size_t inRow = std::min(columns, count - row * columns);
    const float x = (static_cast<float>(index % columns) - (static_cast<float>(inRow) - 1) / 2) * shape.cell.x;
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->SetAnchoredPosition({x, -(static_cast<float>(row) + 0.5f) * shape.cell.y});
}

Task<Result<Prefab>> LoadItemLayout(std::string path) {
    Result<AssetPtr> asset = co_await AssetManager::LoadAssetAsync(path, AssetKind::Prefab);
    if (!asset) co_return MakeError(asset.message());
    co_return asset.value()->ParsePrefab(path);
}

} // namespace nomlet
