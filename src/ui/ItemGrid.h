#pragma once
// The reward grids of the result windows: item k of a grid sits in row k / columns, column
// k % columns, the rows centred horizontally in the grid node and filled from its top. A grid holds
// copies of one item layout, made on first need and reused; the ones beyond what is shown stay
// hidden.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Task.h"
#include "engine/Vector.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

struct ItemGridShape {
    int columns = 5;
    Vector2 cell{170, 200}; // one item's place, spacing included
};

// Places item `index` of `count` shown in its grid (the last row centred too).
void PlaceGridItem(GameObject& item, size_t index, size_t count, const ItemGridShape& shape);

// Loads and parses an item layout ("Prefab/UI/Chest/ChestInfoItem").
Task<Result<Prefab>> LoadItemLayout(std::string path);

// Makes copies of `layout` under `grid` until it holds `count` items of type T; false (logged,
// naming `owner`) when a copy cannot be made.
template <typename T>
bool FillGrid(GameObject& grid, const Prefab& layout, size_t count, std::vector<Handle<T>>& items, std::string_view owner) {
    while (items.size() < count) {
        Result<GameObject*> made = layout.Instantiate(&grid);
        if (!made) {
            Log::Error("{0}: {1}", owner, made.message());
            return false;
        }
        T* item = (*made)->GetComponent<T>();
        if (!item) {
            Log::Error("{0}: {1} has no item component", owner, layout.Source());
            return false;
        }
        if (Status bound = item->Bind(layout.Source()); !bound) {
            Log::Error("{0}", bound.message());
            return false;
        }
        (*made)->SetActive(false);
        items.emplace_back(item);
    }
    return true;
}

} // namespace nomlet
