#pragma once
// Builds one row of a LoopListBehaviour from a template node of the window's layout (kept
// inactive beside the list): a copy under the list's content, with its row component T.

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

template <typename T>
T* MakeListRow(const GameObject* rowTemplate, RectTransform& parent, std::string_view owner) {
    if (!rowTemplate) {
        Log::Error("{0}: the row template is gone", owner);
        return nullptr;
    }
    Result<GameObject*> made = Instantiate(*rowTemplate, &parent.gameObject());
    if (!made) {
        Log::Error("{0}: {1}", owner, made.message());
        return nullptr;
    }
    T* row = (*made)->GetComponent<T>();
    if (!row) Log::Error("{0}: the row template {1} has no row component", owner, rowTemplate->name());
    return row;
}

} // namespace nomlet
