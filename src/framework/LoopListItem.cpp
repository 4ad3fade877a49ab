/*
 * Resolves a row's rectangle, preferring an assigned handle, and uses a flag to run OnDestroyItem
 * only once.
 */
#include "framework/LoopListItem.h"

#include "engine/GameObject.h"

namespace nomlet {

RectTransform* LoopListItem::Rect() const {
    if (RectTransform* own = rectTransform.Get()) return own;
    return gameObject().GetComponent<RectTransform>();
}

void LoopListItem::OnDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    OnDestroyItem();
}

} // namespace nomlet
