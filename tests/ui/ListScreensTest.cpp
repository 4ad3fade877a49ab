// The long lists of the screens on the shipped layouts: the leaderboard's rows and the widget
// gallery's 10,000 entries, pressed through their buttons.
#include "ScreensFixture.h"

#include "ui/GalleryListItem.h"
#include "ui/GalleryUICtrl.h"
#include "ui/RankUICtrl.h"

namespace nomlet {
namespace {

using test::ScreensFixture;

// Opens two windows whose lists are LoopListBehaviours and checks which rows exist, where they sit
// and what they show. Each test waits for its window to open, moves the list, and passes it
// through CheckedRows, which verifies order and position before handing back the rows for checks
// of their content. The leaderboard test supplies its own entries and jumps by calling the list,
// while the gallery test moves by clicking the window's buttons and lets time run after each
// click. Rows are fetched again after every move, since the set in use changes with the scroll
// position.
class ListScreensTest : public ScreensFixture {
protected:
    // A missing node, a node without a Text and an empty label all give an empty string, so only a
    // non-empty expectation proves that the label is there.
    static std::string LabelOf(LoopListItem* row, const char* name) {
        GameObject* node = row->gameObject().Find(name);
        Text* text = node ? node->GetComponent<Text>() : nullptr;
        return text ? text->PlainText() : std::string();
    }
    // Rows in use, checked to be consecutive, shown and sitting at their running-sum distance.
    static std::vector<LoopListItem*> CheckedRows(LoopListBehaviour& list) {
        std::vector<LoopListItem*> rows = list.Items();
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_TRUE(rows[k]->gameObject().activeInHierarchy());
            if (k > 0) {
                EXPECT_EQ(rows[k]->Index(), rows[k - 1]->Index() + 1);
            }
            // Rows further down have a more negative y, hence the sign change: a row at y = -360
            // must have a distance of 360.
            EXPECT_FLOAT_EQ(-rows[k]->Rect()->anchoredPosition().y, list.Index2Distance(rows[k]->Index()));
        }
        return rows;
    }
};

TEST_F(ListScreensTest, TheLeaderboardOpensEmptyAndShowsTheEntriesItIsGiven) {
    RankUICtrl* rank = UIManager::Instance().Open<RankUICtrl>();
    Handle<BaseUI<>> handle(rank);
    ASSERT_TRUE(RunUntil([handle] { return handle && handle->IsOpen(); }, 90));
    LoopListBehaviour& list = *rank->view->List;
    EXPECT_TRUE(list.Items().empty());
    EXPECT_EQ(list.ItemDataCount(), 0);
    EXPECT_TRUE(rank->view->EmptyTxt->activeInHierarchy()) << "an empty board says so";

    std::vector<RankEntry> entries;
    // Entry i holds place i + 1, so index 0 is player1 with 1,000,000 points and index 999 is
    // player1000 with 1,000.
    for (int i = 0; i < 1000; ++i) entries.push_back({i + 1, "player" + std::to_string(i + 1), 1e6 - i * 1000.0});
    rank->SetEntries(entries);
    Frame();
    std::vector<LoopListItem*> rows = CheckedRows(list);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->Index(), 0);
    EXPECT_FALSE(rank->view->EmptyTxt->activeInHierarchy());
    // The first three places wear medals in place of their numbers.
    GameObject* medal = rows.front()->gameObject().Find("Medal");
    ASSERT_NE(medal, nullptr);
    EXPECT_TRUE(medal->activeInHierarchy());
    // The picture's number is not the place: first place wears picture 3.
    EXPECT_EQ(medal->GetComponent<Image>()->sprite, "Sprite/Achieve/3");
    EXPECT_EQ(LabelOf(rows.front(), "RankTxt"), "");
    // Index 3 is fourth place, the first row that shows a number and no medal.
    EXPECT_EQ(LabelOf(rows[3], "RankTxt"), "4");
    EXPECT_FALSE(rows[3]->gameObject().Find("Medal")->activeInHierarchy());
    EXPECT_EQ(LabelOf(rows.front(), "NameTxt"), "player1");
    EXPECT_EQ(LabelOf(rows.front(), "ScoreTxt"), Tools::AmountToString(1e6));
    // The viewport of 1170 holds about ten rows of 120.
    EXPECT_LE(rows.size(), 11u);

    // No frame runs between the jump and the check, so JumpToIndex itself must have laid out the
    // rows.
    list.JumpToIndex(999, ScrollFocusPosition::Bottom);
    rows = CheckedRows(list);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back()->Index(), 999);
    EXPECT_EQ(LabelOf(rows.back(), "NameTxt"), "player1000");
    EXPECT_EQ(LabelOf(rows.back(), "RankTxt"), "1000");
    EXPECT_LE(rows.size(), 11u);
    rank->Close();
    Frame();
}

TEST_F(ListScreensTest, TheGalleryListJumpsAndGlidesThroughTenThousandEntries) {
    RegisterGallery();
    GalleryUICtrl* gallery = UIManager::Instance().Open<GalleryUICtrl>();
    Handle<BaseUI<>> handle(gallery);
    ASSERT_TRUE(RunUntil([handle] { return handle && handle->IsOpen(); }, 90));
    LoopListBehaviour& list = *gallery->view->List;
    EXPECT_EQ(list.ItemDataCount(), GalleryUICtrl::kListCount);
    std::vector<LoopListItem*> rows = CheckedRows(list);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->Index(), 0);
    EXPECT_EQ(rows.front()->ItemType(), 1); // a heading
    EXPECT_EQ(LabelOf(rows[1], "Label"), "1");
    // Two more rows than at opening leave room for one cut off at each end. Later counts are
    // measured against this, so they follow the layout's sizes.
    const size_t bound = rows.size() + 2;
    // The middle heading is pinned to the edge it lies beyond, and only there.
    auto pinned = [&list] { return std::pair{list.TopCell()->gameObject().activeSelf(), list.BottomCell()->gameObject().activeSelf()}; };
    // The pair is (top, bottom). From the start of the list heading 5000 lies below the view, so
    // only the bottom cell shows; from the end it is the other way round.
    EXPECT_EQ(pinned(), std::pair(false, true));
    EXPECT_EQ(LabelOf(list.BottomCell(), "Label"), "5000");

    ASSERT_TRUE(UIDriver::Click("GalleryUICtrl:Panel/LastBtn").ok());
    Frame();
    rows = CheckedRows(list);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back()->Index(), 9999);
    EXPECT_EQ(LabelOf(rows.back(), "Label"), "9999");
    EXPECT_LE(rows.size(), bound);
    EXPECT_EQ(pinned(), std::pair(true, false));

    ASSERT_TRUE(UIDriver::Click("GalleryUICtrl:Panel/MiddleBtn").ok());
    Frame();
    // This button glides instead of jumping: the list is still moving after one frame and must
    // have come to rest 0.7 seconds later.
    EXPECT_TRUE(list.Scrolling());
    Run(0.7);
    EXPECT_FALSE(list.Scrolling());
    LoopListItem* middle = list.GetItemByDataIndex(5000);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->ItemType(), 1);
    const Rect view = list.ViewPortRect()->WorldRect();
    const Rect row = middle->Rect()->WorldRect();
    // The glide ends with the heading's centre on the viewport's centre, to within half a unit.
    EXPECT_NEAR(row.y + row.height / 2, view.y + view.height / 2, 0.5);
    // After the long scroll each row in use must still be of the kind its index calls for, so a
    // spare row of the wrong kind would show up here.
    for (LoopListItem* r : CheckedRows(list)) EXPECT_EQ(r->ItemType(), GalleryListItem::TypeOf(r->Index()));
    // The real heading is in view now, so neither pinned copy may show.
    EXPECT_EQ(pinned(), std::pair(false, false));

    ASSERT_TRUE(UIDriver::Click("GalleryUICtrl:Panel/FirstBtn").ok());
    Frame();
    rows = CheckedRows(list);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->Index(), 0);
    // Every row ever made is in use or spare: a few screens' worth, never the data's size.
    const size_t made = list.ContentRect()->gameObject().ChildCount();
    EXPECT_EQ(made, list.Items().size() + list.PoolSize());
    // With 12 rows at opening the bound is 14, so at most 28 rows may have been made after
    // visiting the end, the middle and the start.
    EXPECT_LE(made, 2 * bound);
}

} // namespace
} // namespace nomlet
