#pragma once
// Passes the drags its node receives on to the nearest scroll view above it (its parent or an
// ancestor), so that a control inside a scroll view that takes drags itself still lets the list
// be dragged.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScrollView.h"

namespace nomlet {

class ScrollParent : public Component, public IDragHandler {
public:
    Handle<ScrollView> upperscroll;

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

protected:
    void Start() override { Find(); }

private:
    ScrollView* Find();
};

} // namespace nomlet
