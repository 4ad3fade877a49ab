#pragma once
// Lets a row of a horizontal list inside a vertical list be dragged either way: a drag that
// starts mostly sideways moves the nearest horizontal scroll view above the row, one that starts
// mostly up or down moves the nearest vertical one. Put it on the row's root node (it takes the
// row's drags in place of the scroll views). The equipment screen's items carry it.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScrollView.h"

namespace nomlet {

class ListDragRouter : public Component, public IDragHandler {
public:
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

private:
    // The nearest scroll view above this node that scrolls along that axis.
    ScrollView* Above(bool horizontal) const;

    Handle<ScrollView> target_; // the one this drag moves
};

} // namespace nomlet
