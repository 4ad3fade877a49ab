/*
 * Turns a scroll position into a set of placed rows and keeps the two in step. A position change
 * reaches RefreshAllItem through the scroll view's value-changed event; it works out the window in
 * content distance, moves rows outside it to m_pool and fills the gaps from there. Distances are
 * positive from the list's starting end, and the sign is applied only when a position is read or
 * written, so both growth directions share the same arithmetic. An Init call only stores the count
 * and creators; a jump or a refresh builds the rows. Smooth scrolls move the content in Update and
 * report their end in LateUpdate.
 */
#include "framework/LoopListBehaviour.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace nomlet {

namespace {

// Share of the viewport height, and of the row height, at which the two are lined up by
// IndexToScrollPos.
float FocusFactor(ScrollFocusPosition focus) {
    switch (focus) {
    case ScrollFocusPosition::Top: return 0;
    case ScrollFocusPosition::Center: return 0.5f;
    case ScrollFocusPosition::Bottom: return 1;
    }
    return 0;
}

} // namespace

// setUp_ is set only on success, so a failed call is tried again by the next method that needs the
// scroll view. The listener captures this, which is why OnDestroy has to remove it.
bool LoopListBehaviour::Setup() {
    if (setUp_) return true;
    m_scrollRect = gameObject().GetComponent<ScrollView>();
    if (!m_scrollRect || !m_scrollRect->content) {
        Log::Error("LoopListBehaviour on {0}: needs a ScrollView with a content on its node", gameObject().Path());
        return false;
    }
    setUp_ = true;
    ResetAnchor(*m_scrollRect->content);
    valueChangedListener_ = m_scrollRect->onValueChanged.AddListener([this](Vector2) { OnScrollValueChanged(); });
    return true;
}

// Puts the pivot and both anchors on one point, the top or bottom centre. With the anchors
// together sizeDelta.y is the real height, which the measuring and placing code reads.
void LoopListBehaviour::ResetAnchor(RectTransform& rect) const {
    const Vector2 pivot = m_useBottomPivot ? BottomPivot : TopPivot;
    rect.pivot = pivot;
    rect.anchorMin = pivot;
    rect.anchorMax = pivot;
    rect.SetAnchoredPosition({0, 0});
}

void LoopListBehaviour::Init(int dataCount, ItemCreator creater) {
    // A single-type list is a multi-type one whose creator ignores the type; with no indexToType,
    // TypeOf gives 0 for each index.
    InitWithMulti(dataCount, [creater = std::move(creater)](int, RectTransform& parent) { return creater(parent); }, nullptr);
}

void LoopListBehaviour::InitWithIndex(int dataCount, int index, ItemCreator creater) {
    Init(dataCount, std::move(creater));
    JumpToIndex(index, ScrollFocusPosition::Center);
}

void LoopListBehaviour::InitWithMulti(int dataCount, MultiItemCreator creater, IndexToType indexToType) {
    // The result is not needed here: the count and creators are stored either way, and JumpToIndex
    // or OnEnable runs Setup again.
    Setup();
    m_itemDataCount = dataCount;
    m_itemCreator = std::move(creater);
    m_itemIndexToType = std::move(indexToType);
}

void LoopListBehaviour::InitWithMulti(int dataCount, int index, MultiItemCreator creater, IndexToType indexToType) {
    InitWithMulti(dataCount, std::move(creater), std::move(indexToType));
    JumpToIndex(index, ScrollFocusPosition::Center);
}

// Call it before rows are made: it anchors the content again, while a row gets its anchors only
// once, in CreateItem.
void LoopListBehaviour::StartFromBottom() {
    m_useBottomPivot = true;
    if (Setup()) ResetAnchor(*m_scrollRect->content);
}

RectTransform* LoopListBehaviour::ContentRect() const { return m_scrollRect ? m_scrollRect->content.Get() : nullptr; }

RectTransform* LoopListBehaviour::ViewPortRect() const {
    if (!m_scrollRect) return nullptr;
    if (RectTransform* viewport = m_scrollRect->viewport.Get()) return viewport;
    return m_scrollRect->gameObject().GetComponent<RectTransform>();
}

std::vector<LoopListItem*> LoopListBehaviour::Items() const {
    std::vector<LoopListItem*> items;
    for (const auto& item : m_items) {
        if (item) items.push_back(item.Get());
    }
    return items;
}

// 0 stands both for row 0 and for no row at all, so check Items() where the difference matters.
int LoopListBehaviour::FirstItemIndexInView() const { return m_firstItemInView ? m_firstItemInView->Index() : 0; }
int LoopListBehaviour::LastItemIndexInView() const { return m_lastItemInView ? m_lastItemInView->Index() : 0; }

Vector2 LoopListBehaviour::ReserveSpace() const {
    // A viewport of its own inside the scroll view leaves a reserve where its edges are inset
    // (its pivot at the top); the scroll view's own node as the viewport has none.
    const RectTransform* viewport = m_scrollRect ? m_scrollRect->viewport.Get() : nullptr;
    if (!viewport) return {0, 0};
    const float y = viewport->anchoredPosition().y;
    // A viewport inset by 20 at the top and 30 at the bottom has y = -20 and sizeDelta.y = -50,
    // which gives {20, 30}.
    return {-y, y - viewport->sizeDelta.y};
}

float LoopListBehaviour::ViewportHeight() const {
    const RectTransform* viewport = ViewPortRect();
    return viewport ? viewport->rect().height : 0;
}

// Growing down, with the content at 120, a viewport of 400 and reserves of 20 and 30, start is 120
// - 20 = 100 and end is 100 + 400 + 50 = 550. Growing up, the content moves to negative y and the
// bottom reserve is the one before the start. A pull past the starting end counts as position 0.
void LoopListBehaviour::ViewWindow(float& start, float& end) const {
    const float p = ContentRect() ? ContentRect()->anchoredPosition().y : 0;
    const Vector2 reserve = ReserveSpace();
    start = m_useBottomPivot ? std::max(-p, 0.0f) - reserve.y : std::max(p, 0.0f) - reserve.x;
    end = start + ViewportHeight() + reserve.x + reserve.y;
}

LoopListItem* LoopListBehaviour::CreateItem(int type, RectTransform& parent) {
    LoopListItem* item = m_itemCreator ? m_itemCreator(type, parent) : nullptr;
    if (!item || !item->Rect()) {
        Log::Error("LoopListBehaviour on {0}: the item creator made no item with a RectTransform for type {1}", gameObject().Path(), type);
        return nullptr;
    }
    // The type is what later lets GetItemHeight and RequestItemByIndex find this row in the mixed
    // pool.
    item->SetItemType(type);
    ResetAnchor(*item->Rect());
    return item;
}

// Measures with a spare row of the right type, which stays in the pool and keeps its Index. If
// there is none, one is created, measured and pooled, so the next measurement or request can use
// it. Returns 0 when no row can be made.
float LoopListBehaviour::GetItemHeight(int index) {
    const int type = TypeOf(index);
    for (size_t i = m_pool.size(); i-- > 0;) {
        LoopListItem* item = m_pool[i].Get();
        if (!item || item->ItemType() != type) continue;
        item->RefreshSize(index);
        // Rows are anchored at a point, so their height is their vertical size.
        return item->Rect()->sizeDelta.y;
    }
    RectTransform* content = ContentRect();
    LoopListItem* item = content ? CreateItem(type, *content) : nullptr;
    if (!item) return 0;
    item->RefreshSize(index);
    m_pool.emplace_back(item);
    item->gameObject().SetActive(false);
    return item->Rect()->sizeDelta.y;
}

int LoopListBehaviour::GetViewRectItemNum() {
    const float height = GetItemHeight(0);
    // Takes row 0's height for all rows and leaves the spacing out: a viewport of 450 with rows of
    // 100 gives 4.
    return height > 0 ? static_cast<int>(std::floor(ViewportHeight() / height)) : 0;
}

// Distance from the list's starting end to the near edge of row index. With a start offset of 10,
// rows of 100 and spacing of 5, index 2 gives 10 + 2 * 105 = 220. An index past the count stops at
// the count, and a negative one gives just the start offset. Each call measures the rows before
// index, so the cost grows with it.
float LoopListBehaviour::Index2Distance(int index) {
    float distance = StartRemainOffset;
    const int end = std::min(index, m_itemDataCount);
    for (int i = 0; i < end; ++i) distance += GetItemHeight(i) + EachItemOffset;
    return distance;
}

float LoopListBehaviour::Index2Pos(int index) {
    const float distance = Index2Distance(index);
    return m_useBottomPivot ? distance : -distance;
}

// Finds the first row whose far edge, spacing included, reaches the distance. With rows of 100 and
// spacing of 10 the sums are 110, 220, 330, so 250 gives index 2 and exactly 220 gives 1.
// Distances past the end give the last index, and an empty list gives -1.
int LoopListBehaviour::Distance2Index(float distance) {
    const int n = m_itemDataCount;
    if (n <= 0) return n - 1;
    float sum = StartRemainOffset;
    for (int i = 0; i < n; ++i) {
        sum += GetItemHeight(i) + EachItemOffset;
        if (sum >= distance) return i;
    }
    return n - 1;
}

float LoopListBehaviour::RefreshContentHeight() {
    RectTransform* content = ContentRect();
    // The spacing after the last row is included: three rows of 100, spacing 5 and offsets 10 and
    // 20 make 10 + 315 + 20 = 345.
    const float height = Index2Distance(m_itemDataCount) + EndRemainOffset;
    if (content) content->sizeDelta = {0, height};
    sizedCount_ = m_itemDataCount;
    return height;
}

float LoopListBehaviour::IndexToScrollPos(int index, ScrollFocusPosition focusPosition) {
    const float f = FocusFactor(focusPosition);
    const float viewport = ViewportHeight();
    // Centring a row of 100 at distance 500 in a viewport of 400 gives 500 + 50 - 200 = 350.
    float d = Index2Distance(index) + f * GetItemHeight(index) - f * viewport;
    // Sizes the content as a side effect, so the position is limited by current heights. The floor
    // of 0 covers content shorter than the viewport and keeps the clamp's bounds in order.
    const float max = std::max(RefreshContentHeight() - viewport, 0.0f);
    d = std::clamp(d, 0.0f, max);
    return m_useBottomPivot ? -d : d;
}

void LoopListBehaviour::PlaceItem(LoopListItem& item, float distance) {
    item.Rect()->SetAnchoredPosition({0, m_useBottomPivot ? distance : -distance});
}

// Takes the most recently pooled row of the type, or creates one. The row leaves the pool before
// it joins m_items, so it is never in both, and it is refreshed before it is activated. The caller
// still has to place it.
LoopListItem* LoopListBehaviour::RequestItemByIndex(int index) {
    const int type = TypeOf(index);
    LoopListItem* item = nullptr;
    for (size_t i = m_pool.size(); i-- > 0;) {
        LoopListItem* spare = m_pool[i].Get();
        if (!spare || spare->ItemType() != type) continue;
        m_pool.erase(m_pool.begin() + static_cast<std::ptrdiff_t>(i));
        item = spare;
        break;
    }
    if (!item) {
        RectTransform* content = ContentRect();
        item = content ? CreateItem(type, *content) : nullptr;
        if (!item) return nullptr;
    }
    item->Refresh(index);
    item->gameObject().SetActive(true);
    m_items.emplace_back(item);
    return item;
}

LoopListItem* LoopListBehaviour::GetItemByDataIndex(int index) const {
    for (const auto& item : m_items) {
        if (item && item->Index() == index) return item.Get();
    }
    return nullptr;
}

// Recycles rows outside the window, then adds the missing ones; rows that stay in use are neither
// refreshed nor moved. An empty list returns at once and leaves m_items as it is, whereas
// JumpToIndex recycles the rows first.
void LoopListBehaviour::RefreshAllItem() {
    const int n = m_itemDataCount;
    if (n <= 0 || !Setup()) return;
    // A new count changes how far the content reaches; the rows' heights only change it through
    // JumpToIndex, which sizes the content again.
    if (sizedCount_ != n) RefreshContentHeight();
    float start = 0, end = 0;
    ViewWindow(start, end);
    // Distance2Index of both ends and the first row's distance, in one walk over the heights.
    int first = -1, last = n - 1;
    float firstDistance = StartRemainOffset;
    float sum = StartRemainOffset;
    for (int i = 0; i < n; ++i) {
        const float before = sum;
        sum += GetItemHeight(i) + EachItemOffset;
        if (first < 0 && sum >= start) {
            first = i;
            firstDistance = before;
        }
        if (sum >= end) {
            last = i;
            break;
        }
    }
    // The position lies beyond all rows, so the last one is kept as the only candidate.
    if (first < 0) {
        first = n - 1;
        firstDistance = Index2Distance(first);
    }
    // Runs backwards because erasing shifts the later entries. Handles whose row is gone are
    // dropped without being pooled.
    for (size_t i = m_items.size(); i-- > 0;) {
        LoopListItem* item = m_items[i].Get();
        if (item && item->Index() >= first && item->Index() <= last) continue;
        if (item) {
            item->gameObject().SetActive(false);
            m_pool.emplace_back(item);
        }
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    LoopListItem* prev = nullptr;
    for (int i = first; i < n; ++i) {
        LoopListItem* item = GetItemByDataIndex(i);
        if (!item) {
            float at = 0;
            if (!prev) {
                at = i == first ? firstDistance : Index2Distance(i);
            } else {
                // A new row follows the real size and position of the one before it, since Refresh
                // may have changed that size. The absolute value makes this work in both
                // directions: a row at -220 with height 100 and spacing 5 puts the next at 325.
                // The loop ends at the first new row that would start at or past the window's end.
                at = prev->Rect()->sizeDelta.y + EachItemOffset + std::fabs(prev->Rect()->anchoredPosition().y);
                if (at >= end) break;
            }
            item = RequestItemByIndex(i);
            if (!item) break;
            PlaceItem(*item, at);
            onRefreshItem.Invoke(i, item);
        }
        prev = item;
    }
    // New rows were appended at the back; sorting by index lets front and back serve as first and
    // last.
    std::sort(m_items.begin(), m_items.end(), [](const Handle<LoopListItem>& a, const Handle<LoopListItem>& b) {
        return (a ? a->Index() : -1) < (b ? b->Index() : -1);
    });
    m_firstItemInView = m_items.empty() ? Handle<LoopListItem>() : m_items.front();
    m_lastItemInView = m_items.empty() ? Handle<LoopListItem>() : m_items.back();
}

void LoopListBehaviour::RecycleItem(LoopListItem& item) {
    item.gameObject().SetActive(false);
    // Out of the rows in use too, so that one row is never in both lists.
    std::erase_if(m_items, [&item](const Handle<LoopListItem>& h) { return h.Get() == &item; });
    m_pool.emplace_back(&item);
}

void LoopListBehaviour::RecycleAll() {
    for (const auto& item : m_items) {
        if (!item) continue;
        item->gameObject().SetActive(false);
        m_pool.push_back(item);
    }
    m_items.clear();
}

float LoopListBehaviour::ScrollPosition() const { return ContentRect() ? ContentRect()->anchoredPosition().y : 0; }

// An unchanged position raises no event, so callers that need the rows rebuilt must refresh them
// themselves, as JumpToIndex does.
void LoopListBehaviour::SetScrollPosition(float pos) {
    RectTransform* content = ContentRect();
    if (!content) return;
    if (content->anchoredPosition() == Vector2{0, pos}) return;
    content->SetAnchoredPosition({0, pos});
    m_scrollRect->onValueChanged.Invoke(m_scrollRect->normalizedPosition());
}

void LoopListBehaviour::JumpToIndex(int index, ScrollFocusPosition focusPosition) {
    if (!Setup()) return;
    m_scrollRect->StopMovement();
    // Rows in use are never moved by a refresh, so they all go back to the pool to be placed again
    // with current heights.
    RecycleAll();
    if (m_itemDataCount == 0) return;
    SetScrollPosition(IndexToScrollPos(index, focusPosition));
    RefreshAllItem();
}

void LoopListBehaviour::ScrollToIndex(int index, std::function<void()> cb, float time, ScrollFocusPosition focusPosition) {
    ScrollToTargetPos(IndexToScrollPos(index, focusPosition), std::move(cb), time);
}

void LoopListBehaviour::ScrollToTargetPos(float pos, std::function<void()> cb, float time) {
    m_onScrollEnd = std::move(cb);
    m_scrolling = true;
    m_scrollTarget = pos;
    const double distance = std::fabs(static_cast<double>(pos) - ScrollPosition());
    if (time > 0) {
        // Whole units per second: 1000 units in 0.3 s gives 3333.
        const double speed = std::min(std::trunc(distance / time), static_cast<double>(INT_MAX));
        // A distance shorter than the time would truncate to no speed and never arrive: such a
        // scroll creeps at one unit a second, which still ends within `time`.
        m_scrollSpeed = speed < 1 && distance > 0 ? 1 : static_cast<int>(speed);
    } else {
        // At a step of 1/60 s this covers about 35 million units, so the target is reached in one
        // step.
        m_scrollSpeed = INT_MAX;
    }
}

void LoopListBehaviour::ScrollByFunc(ScrollUpdate scrollUpdate, std::function<void()> cb) {
    m_scrollUpdate = std::move(scrollUpdate);
    m_scrollTime = 0;
    m_onScrollEnd = std::move(cb);
}

void LoopListBehaviour::StepScroll(float step) {
    if (m_scrolling) {
        const double current = ScrollPosition();
        const double move = static_cast<double>(step) * m_scrollSpeed;
        // Lands exactly on the target instead of overshooting. At speed 100 and a step of 0.25 s
        // the move is 25: from 50 towards 100 it goes to 75, and from 80 it lands on 100.
        if (std::fabs(current - m_scrollTarget) <= move) {
            m_scrolling = false;
            SetScrollPosition(m_scrollTarget);
        } else {
            SetScrollPosition(static_cast<float>(current + (m_scrollTarget > current ? move : -move)));
        }
    }
    if (m_scrollUpdate) {
        // The step may finish it, or start another through the callback it calls.
        ScrollUpdate update = m_scrollUpdate;
        // The first call gets time 0, as the step is added afterwards; a return of true ends the
        // scroll.
        const bool finished = update(m_scrollTime);
        m_scrollTime += step;
        if (finished) m_scrollUpdate = nullptr;
    }
}

void LoopListBehaviour::FinishScroll(bool invokeCallback) {
    if (m_scrollRect) m_scrollRect->StopMovement();
    if (m_scrolling) {
        m_scrolling = false;
        SetScrollPosition(m_scrollTarget);
    }
    if (m_scrollUpdate) {
        ScrollUpdate update = std::move(m_scrollUpdate);
        m_scrollUpdate = nullptr;
        // The largest float stands for the end of time, so a function driven by elapsed time can
        // take its final state.
        update(std::numeric_limits<float>::max());
    }
    RefreshAllItem();
    // Taken out before the call, so the callback can start a new scroll with its own callback.
    // With invokeCallback false it is dropped.
    std::function<void()> cb = std::move(m_onScrollEnd);
    m_onScrollEnd = nullptr;
    if (invokeCallback && cb) cb();
}

LoopListItem* LoopListBehaviour::MakeCell(const ItemCreator& creater, RectTransform* parent) {
    if (!parent) {
        Log::Error("LoopListBehaviour on {0}: a pinned cell needs its parent (TopCellParent or BottomCellParent)", gameObject().Path());
        return nullptr;
    }
    LoopListItem* cell = creater(*parent);
    if (!cell || !cell->Rect()) {
        Log::Error("LoopListBehaviour on {0}: the cell creator made no item with a RectTransform", gameObject().Path());
        return nullptr;
    }
    ResetAnchor(*cell->Rect());
    // Stays hidden until RefreshTopCell or RefreshBottomCell gives it an index. The cell joins
    // neither m_items nor m_pool, so recycling leaves it alone.
    cell->gameObject().SetActive(false);
    return cell;
}

void LoopListBehaviour::EnableTopCell(ItemCreator creater) {
    Setup();
    m_topItem = MakeCell(creater, TopCellParent.Get());
}

void LoopListBehaviour::EnableTopCell(int index, ItemCreator creater) {
    EnableTopCell(std::move(creater));
    RefreshTopCell(index);
}

void LoopListBehaviour::EnableBottomCell(ItemCreator creater) {
    Setup();
    m_bottomItem = MakeCell(creater, BottomCellParent.Get());
}

void LoopListBehaviour::EnableBottomCell(int index, ItemCreator creater) {
    EnableBottomCell(std::move(creater));
    RefreshBottomCell(index);
}

void LoopListBehaviour::RefreshTopCell(int index) {
    if (!m_topItem) return;
    m_topItem->Refresh(index);
    UpdateCellVisibility(m_topItem.Get(), true);
}

void LoopListBehaviour::RefreshBottomCell(int index) {
    if (!m_bottomItem) return;
    m_bottomItem->Refresh(index);
    UpdateCellVisibility(m_bottomItem.Get(), false);
}

void LoopListBehaviour::UpdateCellVisibility(LoopListItem* cell, bool top) {
    RectTransform* content = ContentRect();
    const RectTransform* parent = top ? TopCellParent.Get() : BottomCellParent.Get();
    if (!cell || !content || !parent) return;
    // Worked out from the heights rather than from the row, because the real row may be recycled
    // at this moment.
    const float distance = Index2Distance(cell->Index());
    const float rowY = UIFrame::Of(content->gameObject()).ToWorld({0, m_useBottomPivot ? distance : -distance}).y;
    const float parentY = parent->WorldPosition().y;
    // The top cell shows while its row's starting edge is above the parent, the bottom cell while
    // it is below. With the edge at 900 and the parent at 850 only a top cell shows; equal heights
    // hide either.
    cell->gameObject().SetActive(top ? rowY > parentY : rowY < parentY);
}

void LoopListBehaviour::OnScrollValueChanged() {
    if (m_topItem) UpdateCellVisibility(m_topItem.Get(), true);
    if (m_bottomItem) UpdateCellVisibility(m_bottomItem.Get(), false);
    // Without a creator no Init has supplied rows yet, so only the pinned cells are updated.
    if (m_itemCreator) RefreshAllItem();
}

void LoopListBehaviour::OnEnable() {
    if (Setup()) RefreshAllItem();
}

// A timed scroll stops where it is, and the waiting callback is dropped without being called.
void LoopListBehaviour::OnDisable() {
    m_onScrollEnd = nullptr;
    m_scrolling = false;
}

void LoopListBehaviour::Update() { StepScroll(Engine::Current().Frame().DeltaTime()); }

void LoopListBehaviour::LateUpdate() {
    // Waits until neither kind of scroll is running, then calls the callback once; it is cleared
    // first so that it may start another scroll.
    if (m_scrolling || m_scrollUpdate || !m_onScrollEnd) return;
    std::function<void()> cb = std::move(m_onScrollEnd);
    m_onScrollEnd = nullptr;
    cb();
}

void LoopListBehaviour::OnDestroy() {
    if (m_scrollRect) m_scrollRect->onValueChanged.RemoveListener(valueChangedListener_);
    // Rows in use and spare rows are both told, as are the pinned cells; each row's own flag keeps
    // OnDestroyItem to one run.
    for (const auto& item : m_items) {
        if (item) item->OnDestroy();
    }
    for (const auto& item : m_pool) {
        if (item) item->OnDestroy();
    }
    if (m_topItem) m_topItem->OnDestroy();
    if (m_bottomItem) m_bottomItem->OnDestroy();
}

} // namespace nomlet
