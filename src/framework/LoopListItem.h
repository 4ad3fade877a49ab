#pragma once
// A row of a LoopListBehaviour. ILoopListItem is what the list asks of a row; LoopListItem is the
// component rows derive from: it remembers the data index it shows (-1 until first refreshed) and
// its item type, and its rectangle is its own node's RectTransform. Derived rows override
// OnRefresh (show m_index), RefreshSize (take the size of data `index` without showing it, for
// measuring) and OnDestroy (the list calls it once for each of its rows when it goes; the
// engine's own destruction of the node does not call it a second time).

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

class ILoopListItem {
public:
    virtual ~ILoopListItem() = default;
    virtual int Index() const = 0;
    virtual int ItemType() const = 0;
    virtual void SetItemType(int type) = 0;
    virtual RectTransform* Rect() const = 0;
    virtual void Refresh(int index) = 0;
    virtual void RefreshSize(int index) = 0;
    virtual void OnDestroy() = 0;
};

class LoopListItem : public Component, public ILoopListItem {
public:
    int m_index = -1;
    int m_itemType = 0;
    Handle<RectTransform> rectTransform;

    int Index() const override { return m_index; }
    int ItemType() const override { return m_itemType; }
    void SetItemType(int type) override { m_itemType = type; }
    RectTransform* Rect() const override;
    void Refresh(int index) override {
        m_index = index;
        OnRefresh();
    }
    void RefreshSize(int /*index*/) override {}
    // Both the list's call and the engine's: runs OnDestroyItem once.
    void OnDestroy() final;

protected:
    virtual void OnRefresh() {}
    virtual void OnDestroyItem() {}

private:
    bool destroyed_ = false;
};

} // namespace nomlet
