/*
 * Chooses one scroll view when a drag begins and passes the rest of that drag to it through
 * target_, so the direction stays fixed until OnEndDrag clears the handle.
 */
#include "framework/ListDragRouter.h"

#include <cmath>

#include "engine/GameObject.h"

namespace nomlet {

ScrollView* ListDragRouter::Above(bool horizontal) const {
    for (GameObject* node = gameObject().parent(); node; node = node->parent()) {
        ScrollView* scroll = node->GetComponent<ScrollView>();
        if (scroll && (horizontal ? scroll->horizontal : scroll->vertical)) return scroll;
    }
    return nullptr;
}

void ListDragRouter::OnBeginDrag(const PointerEventData& data) {
    const Vector2 moved = data.position - data.pressPosition;
    // A move of (6, -4) gives 6 >= 4 and looks for a horizontal view; a tie goes to horizontal
    // too.
    target_ = Handle<ScrollView>(Above(std::fabs(moved.x) >= std::fabs(moved.y)));
    if (ScrollView* scroll = target_.Get()) scroll->OnBeginDrag(data);
}

void ListDragRouter::OnDrag(const PointerEventData& data) {
    if (ScrollView* scroll = target_.Get()) scroll->OnDrag(data);
}

void ListDragRouter::OnEndDrag(const PointerEventData& data) {
    if (ScrollView* scroll = target_.Get()) scroll->OnEndDrag(data);
    target_ = {};
}

} // namespace nomlet
