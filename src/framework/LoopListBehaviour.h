#pragma once
// A virtualised vertical list on the ScrollView of its own node: only the rows that cover the
// viewport and its reserve (the space between the viewport and the scroll view's edges) exist;
// the others are recycled into a pool shared by all item types, most recently pooled first.
// Every row is placed by the running sum of measured row heights, so rows may differ in height
// and in kind. The list grows down from the top (default) or up from the bottom
// (StartFromBottom), jumps or scrolls smoothly to a data index aligned to the top, centre or
// bottom of the viewport, and can pin a copy of one entry to the top or bottom edge while the
// real row is out of view.
//
// Heights are measured again on every distance computation (no cache): a row's height is its
// RectTransform's vertical size, rows being anchored at a point of the content. Rows already in
// use are never moved by a refresh; after heights change, JumpToIndex lays the list out again.
// Timed and custom scrolls advance on game time in Update; the end-of-scroll callback comes in
// LateUpdate. The rows belong to the content node: the list never destroys them.

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIEvent.h"
#include "framework/LoopListItem.h"

namespace nomlet {

class GUIInfiniteScrollViewItemAnim;

enum class ScrollFocusPosition { Top = 0, Center = 1, Bottom = 2 };

class LoopListBehaviour : public Component {
public:
    using ItemCreator = std::function<LoopListItem*(RectTransform& parent)>;
    using MultiItemCreator = std::function<LoopListItem*(int type, RectTransform& parent)>;
    using IndexToType = std::function<int(int index)>;
    using ScrollUpdate = std::function<bool(float time)>;

    static constexpr Vector2 TopPivot{0.5f, 1};
    static constexpr Vector2 BottomPivot{0.5f, 0};

    float StartRemainOffset = 0;
    float EndRemainOffset = 0;
    float EachItemOffset = 0;
    Handle<RectTransform> TopCellParent;
    Handle<RectTransform> BottomCellParent;

    UIEvent<int, LoopListItem*> onRefreshItem; // an item newly placed for an index
    Handle<GUIInfiniteScrollViewItemAnim> ItemAnim;

    void Init(int dataCount, ItemCreator creater);
    void InitWithIndex(int dataCount, int index, ItemCreator creater);
    void InitWithMulti(int dataCount, MultiItemCreator creater, IndexToType indexToType);
    void InitWithMulti(int dataCount, int index, MultiItemCreator creater, IndexToType indexToType);
    void RefreshCount(int dataCount) { m_itemDataCount = dataCount; }
    void StartFromBottom();

    void JumpToIndex(int index, ScrollFocusPosition focusPosition);
    void ScrollToIndex(int index, std::function<void()> cb, float time, ScrollFocusPosition focusPosition);
    void ScrollToTargetPos(float pos, std::function<void()> cb, float time);
    void ScrollByFunc(ScrollUpdate scrollUpdate, std::function<void()> cb);
    void FinishScroll(bool invokeCallback);

    void RecycleItem(LoopListItem& item);
    void RecycleAll();
    LoopListItem* GetItemByDataIndex(int index) const;

    float GetItemHeight(int index);
    int GetViewRectItemNum();
    float Index2Distance(int index);
    float Index2Pos(int index);
    int Distance2Index(float distance);
    float IndexToScrollPos(int index, ScrollFocusPosition focusPosition);
    float RefreshContentHeight();
    void RefreshAllItem();

    void EnableTopCell(ItemCreator creater);
    void EnableTopCell(int index, ItemCreator creater);
    void EnableBottomCell(ItemCreator creater);
    void EnableBottomCell(int index, ItemCreator creater);
    void RefreshTopCell(int index);
    void RefreshBottomCell(int index);
    LoopListItem* TopCell() const { return m_topItem.Get(); }
    LoopListItem* BottomCell() const { return m_bottomItem.Get(); }

    int ItemDataCount() const { return m_itemDataCount; }
    RectTransform* ContentRect() const;
    RectTransform* ViewPortRect() const;
    ScrollView* ScrollRect() const { return m_scrollRect.Get(); }
    std::vector<LoopListItem*> Items() const;
    size_t PoolSize() const { return m_pool.size(); }
    int FirstItemIndexInView() const;
    int LastItemIndexInView() const;
    // The reserve above and below the viewport (top, bottom), in content units.
    Vector2 ReserveSpace() const;
    bool Scrolling() const { return m_scrolling || m_scrollUpdate != nullptr; }
    bool BottomUp() const { return m_useBottomPivot; }

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("StartRemainOffset", self.StartRemainOffset);
        visit("EndRemainOffset", self.EndRemainOffset);
        visit("EachItemOffset", self.EachItemOffset);
        visit("TopCellParent", self.TopCellParent);
        visit("BottomCellParent", self.BottomCellParent);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Finds the scroll view and anchors the content, once.
    bool Setup();
    void ResetAnchor(RectTransform& rect) const;
    void OnScrollValueChanged();
    LoopListItem* CreateItem(int type, RectTransform& parent);
    LoopListItem* RequestItemByIndex(int index);
    int TypeOf(int index) const { return m_itemIndexToType ? m_itemIndexToType(index) : 0; }
    // Start and end of the window of rows to keep, in content distance.
    void ViewWindow(float& start, float& end) const;
    float ViewportHeight() const;
    void PlaceItem(LoopListItem& item, float distance);
    LoopListItem* MakeCell(const ItemCreator& creater, RectTransform* parent);
    void UpdateCellVisibility(LoopListItem* cell, bool top);
    void SetScrollPosition(float pos);
    float ScrollPosition() const;
    void StepScroll(float step);

    Handle<ScrollView> m_scrollRect;
    std::vector<Handle<LoopListItem>> m_items; // sorted by Index after each refresh
    std::vector<Handle<LoopListItem>> m_pool;  // spare rows, inactive, all types mixed
    IndexToType m_itemIndexToType;
    MultiItemCreator m_itemCreator;
    int m_itemDataCount = 0;
    bool m_useBottomPivot = false;
    Handle<LoopListItem> m_topItem, m_bottomItem;
    std::function<void()> m_onScrollEnd;
    Handle<LoopListItem> m_firstItemInView, m_lastItemInView;
    bool m_scrolling = false;
    float m_scrollTarget = 0;
    float m_scrollTime = 0;
    ScrollUpdate m_scrollUpdate;
    int m_scrollSpeed = 0;

    bool setUp_ = false;
    int sizedCount_ = -1; // the count the content was last sized for
    uint64_t valueChangedListener_ = 0;
};

} // namespace nomlet
