#include "WidgetTestSupport.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/Log.h"
#include "framework/GUIInfiniteScrollViewItemAnim.h"
#include "framework/LoopListBehaviour.h"
#include "framework/ScrollParent.h"

namespace nomlet {
namespace {

// A row whose height is a function of its data index; it counts how often it was shown.
class TestRow : public LoopListItem {
public:
    std::function<float(int)> height;
    int shown = 0;
    int* destroyed = nullptr;

    void RefreshSize(int index) override { Rect()->sizeDelta = {500, height(index)}; }

protected:
    void OnRefresh() override {
        RefreshSize(m_index);
        ++shown;
    }
    void OnDestroyItem() override { ++*destroyed; }
};

// A scroll view of 600 x `height` whose viewport is inset by `reserve` at the top and the bottom,
// with the list's offsets; `Make` builds rows with the given height per index.
struct ListFixture {
    int destroyed = 0; // before the engine: rows count here while it tears down
    Engine engine;
    GameObject* canvas = nullptr;
    LoopListBehaviour* list = nullptr;
    ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;
    std::function<float(int)> height = [](int) { return 100.0f; };
    int created = 0;

    explicit ListFixture(float viewHeight = 300, float reserve = 0, float start = 0, float each = 0, float end = 0) {
        const std::string r = std::to_string(reserve);
        canvas = test::BuildWidgets(R"({"name": "C", "components": [{"type": "Canvas"}], "children": [
          {"name": "Scroll", "components": [{"type": "RectTransform", "sizeDelta": [600, )" +
                                    std::to_string(viewHeight + 2 * reserve) + R"(]},
             {"type": "ScrollView", "content": "Scroll/Viewport/Content", "viewport": "Scroll/Viewport", "inertia": false},
             {"type": "LoopListBehaviour", "StartRemainOffset": )" + std::to_string(start) +
                                    R"(, "EachItemOffset": )" + std::to_string(each) + R"(, "EndRemainOffset": )" +
                                    std::to_string(end) + R"(, "TopCellParent": "Scroll/Top", "BottomCellParent": "Scroll/Bottom"},
             {"type": "GUIInfiniteScrollViewItemAnim", "ItemAnimCurves": [{"curve": [[0, -600], [0.3, 0]]}]}],
           "children": [
             {"name": "Viewport", "components": [{"type": "RectTransform", "stretch": true, "pivot": [0.5, 1],
                "anchoredPosition": [0, -)" + r + R"(], "sizeDelta": [0, -)" + std::to_string(2 * reserve) + R"(]}],
              "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]},
             {"name": "Top", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -)" +
                                    r + R"(]}]},
             {"name": "Bottom", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, )" +
                                    r + R"(]}]}]}]})");
        GameObject* node = canvas->Find("Scroll");
        list = node->GetComponent<LoopListBehaviour>();
        scroll = node->GetComponent<ScrollView>();
        content = canvas->Find("Scroll/Viewport/Content")->GetComponent<RectTransform>();
    }

    LoopListItem* Make(RectTransform& parent) {
        GameObject* node = GameObject::Create("Row" + std::to_string(created++), &parent.gameObject());
        node->AddComponent<RectTransform>();
        auto* row = node->AddComponent<TestRow>();
        row->height = height;
        row->destroyed = &destroyed;
        return row;
    }
    LoopListBehaviour::ItemCreator Creator() {
        return [this](RectTransform& parent) { return Make(parent); };
    }
    float Pos() const { return content->anchoredPosition().y; }
    // The row's leading edge as the list places it (positive in either direction).
    static float Edge(LoopListItem* row) { return std::fabs(row->Rect()->anchoredPosition().y); }
};

TEST(LoopListBehaviourTest, DistancesIndexesAndScrollPositionsFollowTheMeasuredHeights) {
    ListFixture f(300, 0, 10, 5, 10);
    f.list->Init(10, f.Creator());
    EXPECT_FLOAT_EQ(f.list->Index2Distance(0), 10);
    EXPECT_FLOAT_EQ(f.list->Index2Distance(3), 325);
    EXPECT_FLOAT_EQ(f.list->Index2Pos(3), -325);
    EXPECT_FLOAT_EQ(f.list->RefreshContentHeight(), 1070);
    EXPECT_FLOAT_EQ(f.content->sizeDelta.y, 1070);
    EXPECT_EQ(f.list->Distance2Index(325), 2);
    EXPECT_EQ(f.list->Distance2Index(326), 3);
    EXPECT_EQ(f.list->Distance2Index(1e6f), 9);
    EXPECT_EQ(f.list->GetViewRectItemNum(), 3);
    const struct {
        int index;
        ScrollFocusPosition focus;
        float pos;
    } cases[] = {
        {9, ScrollFocusPosition::Center, 770}, // clamped to the content's end
        {0, ScrollFocusPosition::Bottom, 0},   // clamped to its start
        {5, ScrollFocusPosition::Top, 535},
        {5, ScrollFocusPosition::Center, 435},
        {5, ScrollFocusPosition::Bottom, 335},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(f.list->IndexToScrollPos(c.index, c.focus), c.pos) << c.index;
    // Measuring made one spare row and nothing is shown before a refresh.
    EXPECT_TRUE(f.list->Items().empty());
    EXPECT_EQ(f.list->PoolSize(), 1u);

    f.list->RefreshCount(0);
    EXPECT_EQ(f.list->Distance2Index(0), -1);
    f.list->RefreshAllItem();
    f.list->JumpToIndex(3, ScrollFocusPosition::Top);
    EXPECT_TRUE(f.list->Items().empty());
}

// Checks that the rows in use are exactly those that cover the window (viewport and reserve),
// each at its running-sum distance and of its index's type.
void ExpectRowsCover(ListFixture& f, float reserve, int count, const std::function<int(int)>& typeOf = nullptr) {
    const std::vector<LoopListItem*> rows = f.list->Items();
    ASSERT_FALSE(rows.empty());
    const float start = std::max(std::fabs(f.Pos()), 0.0f) - reserve;
    const float end = start + 300 + 2 * reserve;
    for (size_t k = 0; k < rows.size(); ++k) {
        LoopListItem* row = rows[k];
        EXPECT_TRUE(row->gameObject().activeSelf());
        // The first at its running-sum distance, every other right after the one before.
        if (k == 0) {
            EXPECT_FLOAT_EQ(ListFixture::Edge(row), f.list->Index2Distance(row->Index())) << row->Index();
        } else {
            EXPECT_EQ(row->Index(), rows[k - 1]->Index() + 1);
            EXPECT_FLOAT_EQ(ListFixture::Edge(row), ListFixture::Edge(rows[k - 1]) + rows[k - 1]->Rect()->sizeDelta.y + f.list->EachItemOffset);
        }
        EXPECT_EQ(row->ItemType(), typeOf ? typeOf(row->Index()) : 0);
    }
    EXPECT_LE(ListFixture::Edge(rows.front()), std::max(start, 0.0f) + 0.01f);
    // A row that ends (with its spacing) exactly at the window's start still counts as in it.
    EXPECT_GE(ListFixture::Edge(rows.front()) + rows.front()->Rect()->sizeDelta.y + f.list->EachItemOffset, start);
    if (rows.back()->Index() < count - 1) {
        EXPECT_GE(ListFixture::Edge(rows.back()) + rows.back()->Rect()->sizeDelta.y + f.list->EachItemOffset, end);
        EXPECT_LT(ListFixture::Edge(rows.back()), end);
    }
}

TEST(LoopListBehaviourTest, ScrollingTenThousandEntriesKeepsOnlyTheWindowsRowsAlive) {
    constexpr float kReserve = 100;
    ListFixture f(300, kReserve, 0, 4);
    f.height = [](int i) { return 60.0f + static_cast<float>(i % 5) * 10; };
    f.list->Init(10000, f.Creator());
    f.engine.Step(0.1);
    f.list->JumpToIndex(0, ScrollFocusPosition::Top);
    int maxRows = 0;
    int steps = 0;
    // Down one screen per frame to the end, then back to the start.
    for (float pos = 0; pos < f.content->sizeDelta.y; pos += 300, ++steps) {
        f.scroll->SetContentPosition({0, pos});
        f.engine.Step(1.0 / 30);
        ExpectRowsCover(f, kReserve, 10000);
        maxRows = std::max(maxRows, static_cast<int>(f.list->Items().size()));
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(steps, 200);
    EXPECT_EQ(f.list->Items().back()->Index(), 9999);
    f.scroll->SetContentPosition({0, 0});
    ExpectRowsCover(f, kReserve, 10000);
    EXPECT_EQ(f.list->Items().front()->Index(), 0);
    // 500 units of window over rows of 64 to 104: at most 9 rows in use, and every row ever made
    // is in use or spare.
    EXPECT_LE(maxRows, 9);
    EXPECT_EQ(f.content->gameObject().ChildCount(), f.list->Items().size() + f.list->PoolSize());
    EXPECT_LE(f.created, maxRows + 1);
}

TEST(LoopListBehaviourTest, ScrollingDownByOneRowReusesTheTopRowForTheNewBottomOne) {
    ListFixture f(300);
    f.list->Init(100, f.Creator());
    f.list->JumpToIndex(0, ScrollFocusPosition::Top);
    LoopListItem* top = f.list->GetItemByDataIndex(0);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(f.list->Items().back()->Index(), 2);
    const int made = f.created;
    f.scroll->SetContentPosition({0, 100.5f});
    EXPECT_EQ(f.list->GetItemByDataIndex(0), nullptr);
    EXPECT_EQ(f.list->GetItemByDataIndex(3), top);
    EXPECT_FLOAT_EQ(top->Rect()->anchoredPosition().y, -300);
    // At most one more: the measuring of heights takes a spare row of its own when none is left.
    EXPECT_LE(f.created, made + 1);
}

TEST(LoopListBehaviourTest, JumpToTheLastIndexShowsItAtTheFocusWithinTheContent) {
    const ScrollFocusPosition foci[] = {ScrollFocusPosition::Top, ScrollFocusPosition::Center, ScrollFocusPosition::Bottom};
    for (ScrollFocusPosition focus : foci) {
        ListFixture f(300, 50, 10, 5, 10);
        f.list->Init(10000, f.Creator());
        f.list->JumpToIndex(9999, focus);
        const float contentHeight = f.content->sizeDelta.y;
        EXPECT_FLOAT_EQ(contentHeight, 10 + 10000 * 105.0f + 10);
        LoopListItem* last = f.list->GetItemByDataIndex(9999);
        ASSERT_NE(last, nullptr);
        if (focus == ScrollFocusPosition::Bottom) {
            // Its trailing edge on the viewport's: the spacing and the end offset stay below.
            EXPECT_FLOAT_EQ(ListFixture::Edge(last) + 100 - f.Pos(), 300);
        } else {
            // Top and centre cannot bring it further than the content's end.
            EXPECT_FLOAT_EQ(f.Pos(), contentHeight - 300);
            EXPECT_FLOAT_EQ(ListFixture::Edge(last) + 100 - f.Pos(), 300 - 15);
        }
        EXPECT_EQ(f.list->LastItemIndexInView(), 9999);
        ExpectRowsCover(f, 50, 10000);
    }
}

TEST(LoopListBehaviourTest, ScrollToIndexGlidesAndAlignsTheRowToTopCentreOrBottom) {
    const struct {
        ScrollFocusPosition focus;
        float rowOffsetInView; // where the row's leading edge ends up below the viewport's top
    } cases[] = {{ScrollFocusPosition::Top, 0}, {ScrollFocusPosition::Center, 150 - 50}, {ScrollFocusPosition::Bottom, 300 - 100}};
    for (const auto& c : cases) {
        ListFixture f(300, 0, 10, 5, 10);
        f.list->Init(1000, f.Creator());
        f.list->JumpToIndex(0, ScrollFocusPosition::Top);
        int ended = 0;
        f.list->ScrollToIndex(500, [&] { ++ended; }, 0.5f, c.focus);
        f.engine.Step(0.25);
        EXPECT_TRUE(f.list->Scrolling());
        EXPECT_GT(f.Pos(), 0);
        for (int i = 0; i < 3; ++i) f.engine.Step(0.25);
        EXPECT_FALSE(f.list->Scrolling());
        EXPECT_EQ(ended, 1);
        LoopListItem* row = f.list->GetItemByDataIndex(500);
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(ListFixture::Edge(row) - f.Pos(), c.rowOffsetInView, 0.01);
        ExpectRowsCover(f, 0, 1000);
    }
}

TEST(LoopListBehaviourTest, ScrollEndsAndTheirCallbacks) {
    ListFixture f(300);
    f.list->Init(100, f.Creator());
    f.list->JumpToIndex(0, ScrollFocusPosition::Top);
    int ended = 0;
    // No time: there in the next step, the callback in that frame's late update.
    f.list->ScrollToTargetPos(2000, [&] { ++ended; }, 0);
    f.engine.Step(1.0 / 30);
    EXPECT_FLOAT_EQ(f.Pos(), 2000);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(f.list->FirstItemIndexInView(), 19); // row 19 ends on the viewport's top edge

    // A distance shorter than the time still arrives.
    f.list->ScrollToTargetPos(2000.5f, [&] { ++ended; }, 2);
    for (int i = 0; i < 20; ++i) f.engine.Step(0.1);
    EXPECT_FLOAT_EQ(f.Pos(), 2000.5f);
    EXPECT_EQ(ended, 2);

    // FinishScroll completes at the target and calls back only when asked.
    f.list->ScrollToTargetPos(100, [&] { ++ended; }, 10);
    f.list->FinishScroll(false);
    EXPECT_FLOAT_EQ(f.Pos(), 100);
    f.engine.Step(0.1);
    EXPECT_EQ(ended, 2);

    // A custom scroll runs from time 0 until it says it is done, then its callback follows; a
    // finish calls it once with the largest time.
    std::vector<float> times;
    f.list->ScrollByFunc([&](float t) { times.push_back(t); return t >= 0.2f; }, [&] { ++ended; });
    for (int i = 0; i < 5; ++i) f.engine.Step(0.1);
    ASSERT_GE(times.size(), 3u);
    EXPECT_FLOAT_EQ(times[0], 0);
    EXPECT_EQ(ended, 3);
    times.clear();
    f.list->ScrollByFunc([&](float t) { times.push_back(t); return false; }, [&] { ++ended; });
    f.list->FinishScroll(true);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GT(times[0], 1e38f);
    EXPECT_EQ(ended, 4);

    // Going inactive drops the callback and stops the scroll where it is.
    f.list->ScrollToTargetPos(3000, [&] { ++ended; }, 10);
    f.engine.Step(0.1);
    f.canvas->Find("Scroll")->SetActive(false);
    f.engine.Step(0.1);
    f.canvas->Find("Scroll")->SetActive(true);
    f.engine.Step(0.1);
    EXPECT_FALSE(f.list->Scrolling());
    EXPECT_EQ(ended, 4);
    EXPECT_LT(f.Pos(), 3000);
}

TEST(LoopListBehaviourTest, RowsOfTwoKindsAndHeightsNeverShareTheirPools) {
    ListFixture f(300, 100, 10, 6, 10);
    auto typeOf = [](int i) { return i % 3 == 0 ? 1 : 0; };
    f.height = [](int i) { return i % 3 == 0 ? 230.0f : 40.0f + static_cast<float>(i % 7) * 15; };
    f.list->InitWithMulti(
        3000,
        [&](int type, RectTransform& parent) {
            LoopListItem* row = f.Make(parent);
            row->gameObject().SetName("Kind" + std::to_string(type));
            return row;
        },
        typeOf);
    f.list->JumpToIndex(1500, ScrollFocusPosition::Center);
    LoopListItem* middle = f.list->GetItemByDataIndex(1500);
    ASSERT_NE(middle, nullptr);
    EXPECT_NEAR(ListFixture::Edge(middle) + 115 - f.Pos(), 150, 0.01);
    ExpectRowsCover(f, 100, 3000, typeOf);
    for (float pos = f.Pos(); pos > 0; pos -= 170) {
        f.scroll->SetContentPosition({0, pos});
        ExpectRowsCover(f, 100, 3000, typeOf);
        if (::testing::Test::HasFailure()) return;
    }
    for (LoopListItem* row : f.list->Items()) EXPECT_EQ(row->gameObject().name(), "Kind" + std::to_string(typeOf(row->Index())));
}

TEST(LoopListBehaviourTest, BottomUpListsGrowUpwardFromTheViewportsBottom) {
    ListFixture f(300);
    f.list->StartFromBottom();
    f.list->Init(50, f.Creator());
    EXPECT_EQ(f.content->pivot, LoopListBehaviour::BottomPivot);
    f.list->JumpToIndex(0, ScrollFocusPosition::Bottom);
    EXPECT_FLOAT_EQ(f.Pos(), 0);
    ASSERT_EQ(f.list->Items().size(), 3u);
    for (LoopListItem* row : f.list->Items()) {
        EXPECT_FLOAT_EQ(row->Rect()->anchoredPosition().y, 100.0f * row->Index());
        EXPECT_EQ(row->Rect()->pivot, LoopListBehaviour::BottomPivot);
    }
    // Row 0 sits on the viewport's bottom edge.
    const float viewBottom = f.list->ViewPortRect()->WorldRect().yMin();
    EXPECT_NEAR(f.list->GetItemByDataIndex(0)->Rect()->WorldRect().yMin(), viewBottom, 0.01);

    // Older entries are up: the content moves down to show them.
    // The leading edge is the bottom one here: Top puts row 40's bottom on the viewport's.
    EXPECT_FLOAT_EQ(f.list->IndexToScrollPos(40, ScrollFocusPosition::Top), -4000);
    EXPECT_FLOAT_EQ(f.list->IndexToScrollPos(40, ScrollFocusPosition::Bottom), -(4000 + 100 - 300));
    f.list->JumpToIndex(40, ScrollFocusPosition::Top);
    EXPECT_EQ(f.list->FirstItemIndexInView(), 39); // row 39 ends on the viewport's bottom edge
    EXPECT_EQ(f.list->LastItemIndexInView(), 42);
    EXPECT_NEAR(f.list->GetItemByDataIndex(40)->Rect()->WorldRect().yMin(), viewBottom, 0.01);
    f.scroll->SetContentPosition({0, -1050});
    EXPECT_EQ(f.list->FirstItemIndexInView(), 10);
    EXPECT_EQ(f.list->LastItemIndexInView(), 13);
    EXPECT_FLOAT_EQ(f.list->GetItemByDataIndex(11)->Rect()->anchoredPosition().y, 1100);
}

TEST(LoopListBehaviourTest, ThePinnedCopyShowsOnlyWhileItsRowIsPastTheEdge) {
    ListFixture f(300);
    f.list->Init(100, f.Creator());
    f.list->JumpToIndex(0, ScrollFocusPosition::Top);
    f.list->EnableTopCell(5, f.Creator());
    f.list->EnableBottomCell(50, f.Creator());
    LoopListItem* top = f.list->TopCell();
    LoopListItem* bottom = f.list->BottomCell();
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->Index(), 5);
    EXPECT_EQ(top->gameObject().parent(), f.list->TopCellParent->gameObject().parent() ? &f.list->TopCellParent->gameObject() : nullptr);
    EXPECT_FALSE(top->gameObject().activeSelf());
    EXPECT_TRUE(bottom->gameObject().activeSelf()); // row 50 is far below
    f.scroll->SetContentPosition({0, 600});
    EXPECT_TRUE(top->gameObject().activeSelf()); // row 5's top edge is above the viewport
    f.scroll->SetContentPosition({0, 4900});
    EXPECT_FALSE(bottom->gameObject().activeSelf());
    EXPECT_TRUE(top->gameObject().activeSelf());
    f.scroll->SetContentPosition({0, 400});
    EXPECT_FALSE(top->gameObject().activeSelf());
    // Pinned cells are not rows of the list.
    for (LoopListItem* row : f.list->Items()) EXPECT_NE(row, top);
}

TEST(LoopListBehaviourTest, EntranceAnimationStaggersRowsAlongTheCurve) {
    ListFixture f(300);
    f.list->Init(100, f.Creator());
    f.list->JumpToIndex(0, ScrollFocusPosition::Top);
    auto* anim = f.canvas->Find("Scroll")->GetComponent<GUIInfiniteScrollViewItemAnim>();
    ASSERT_EQ(f.list->ItemAnim.Get(), anim);
    const std::vector<LoopListItem*> rows = f.list->Items();
    ASSERT_EQ(rows.size(), 3u);
    int finished = 0;
    anim->PlayItemAnim(0.1f, [&] { ++finished; });
    for (LoopListItem* row : rows) EXPECT_FLOAT_EQ(row->gameObject().transform().localPosition.x, -600);
    f.engine.Step(0.05);
    f.engine.Step(0.05);
    // Row 0 has started, row 2 still waits for its delay.
    EXPECT_GT(rows[0]->gameObject().transform().localPosition.x, -600);
    EXPECT_FLOAT_EQ(rows[2]->gameObject().transform().localPosition.x, -600);
    for (int i = 0; i < 20; ++i) f.engine.Step(0.05);
    EXPECT_EQ(finished, 1);
    for (LoopListItem* row : rows) EXPECT_FLOAT_EQ(row->gameObject().transform().localPosition.x, 0);
    EXPECT_FALSE(anim->Playing());
}

TEST(LoopListBehaviourTest, ScrollParentPassesDragsToTheScrollViewAbove) {
    ListFixture f(300);
    f.list->Init(100, f.Creator());
    f.list->JumpToIndex(0, ScrollFocusPosition::Top);
    LoopListItem* row = f.list->GetItemByDataIndex(1);
    GameObject* handle = GameObject::Create("Handle", &row->gameObject());
    auto* forward = handle->AddComponent<ScrollParent>();
    f.engine.Step(0.01);
    EXPECT_EQ(forward->upperscroll.Get(), f.scroll);
    forward->OnBeginDrag({{300, 500}, {300, 500}, {0, 0}});
    forward->OnDrag({{300, 750}, {300, 500}, {0, 250}});
    forward->OnEndDrag({{300, 750}, {300, 500}, {0, 0}});
    EXPECT_FLOAT_EQ(f.Pos(), 250);
    EXPECT_EQ(f.list->FirstItemIndexInView(), 2);
}

TEST(LoopListBehaviourTest, ACreatorThatMakesNothingIsReportedAndShowsNothing) {
    ListFixture f(300);
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    f.list->Init(10, [](RectTransform&) -> LoopListItem* { return nullptr; });
    f.list->JumpToIndex(0, ScrollFocusPosition::Top);
    Log::SetSink(nullptr);
    EXPECT_TRUE(f.list->Items().empty());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("made no item"), std::string::npos) << errors.front();
}

TEST(LoopListBehaviourTest, DestroyingTheListTellsEveryRowOnce) {
    ListFixture f(300);
    f.list->Init(100, f.Creator());
    f.list->JumpToIndex(0, ScrollFocusPosition::Top);
    f.list->EnableTopCell(5, f.Creator());
    f.scroll->SetContentPosition({0, 150});
    const int rows = f.created; // in use, spare and the pinned cell
    ASSERT_GE(rows, 5);
    GameObject::Destroy(f.canvas);
    f.engine.Step(0);
    EXPECT_EQ(f.destroyed, rows);
}

} // namespace
} // namespace nomlet
