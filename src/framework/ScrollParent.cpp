/*
 * Forwards the three drag calls to a scroll view found by walking up the parents and kept in
 * upperscroll.
 */
#include "framework/ScrollParent.h"

#include "engine/GameObject.h"

namespace nomlet {

ScrollView* ScrollParent::Find() {
    if (upperscroll) return upperscroll.Get();
    // The walk begins at the parent, so a scroll view on this very node is passed over. A failed
    // search stores nothing, and the next drag call searches again.
    for (GameObject* node = gameObject().parent(); node; node = node->parent()) {
        if (ScrollView* scroll = node->GetComponent<ScrollView>()) {
            upperscroll = scroll;
            break;
        }
    }
    return upperscroll.Get();
}

void ScrollParent::OnBeginDrag(const PointerEventData& data) {
    if (ScrollView* scroll = Find()) scroll->OnBeginDrag(data);
}

void ScrollParent::OnDrag(const PointerEventData& data) {
    if (ScrollView* scroll = Find()) scroll->OnDrag(data);
}

void ScrollParent::OnEndDrag(const PointerEventData& data) {
    if (ScrollView* scroll = Find()) scroll->OnEndDrag(data);
}

} // namespace nomlet
