// The equipment and item-gain screens on the shipped layouts and tables: the 160 items, their
// states, the lists' positions and what a merge shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/ui/UIScreen.h"
#include "framework/Selector.h"
#include "save/AttributeDoc.h"
#include "ui/EquipUICtrl.h"
#include "ui/GetItemUICtrl.h"
#include "ui/ScreensFixture.h"

namespace nomlet {
namespace {

class EquipUICtrlTest : public test::ScreensFixture {
public:
    EquipUICtrl* OpenEquipment() {
        EquipUICtrl* window = UIManager::Instance().Open<EquipUICtrl>();
        EXPECT_TRUE(RunUntil([window] { return window->IsOpen() && window->Prepared(); }, 90)) << "the equipment screen did not build";
        Run(0.1); // the lists are placed a frame after the build
        return window;
    }
    static std::string Entity(UIView& view, const char* name) {
        SelectorEntity* entity = view.Selector() ? view.Selector()->Get(name) : nullptr;
        return entity ? entity->Value : "(none)";
    }
    static float ContentX(ScrollView& scroll) { return scroll.content->anchoredPosition().x; }
    static float ItemX(EquipUICtrl& w, int id) {
        return w.Items().at(id)->gameObject().GetComponent<RectTransform>()->anchoredPosition().x;
    }
};

// Every item is built once, in its type's list; each list opens at its worn item (the first
// item's list at its start).
TEST_F(EquipUICtrlTest, ListsHoldEveryItemAndOpenAtTheWornOne) {
    Tools::AddEquipCount(106, 1);
    AttributeDoc::Doc().Equip(106);
    EquipUICtrl* w = OpenEquipment();
    ASSERT_EQ(w->Items().size(), 160u);
    ASSERT_EQ(w->Scrolls().size(), 8u);
    EXPECT_EQ(w->Items().begin()->first, 101);
    EXPECT_EQ(w->Items().rbegin()->first, 820);
    EXPECT_FLOAT_EQ(ContentX(*w->Scrolls()[0]), -(ItemX(*w, 106) - ItemX(*w, 101))) << "the worn item at the list's start";
    EXPECT_FLOAT_EQ(ContentX(*w->Scrolls()[1]), 0) << "with the first item worn the list starts at its first item";

    w->Close();
    ASSERT_TRUE(RunUntil([w] { return !w->IsOpen(); }, 30));
    const EquipItem* first = w->Items().at(101).Get();
    OpenEquipment();
    EXPECT_EQ(w->Items().at(101).Get(), first) << "a later opening keeps its items";
}

// Each item shows its level's quality, whether the type has reached it, whether one is owned,
// how many, its name and its multiplier, and the worn mark on the worn one only.
TEST_F(EquipUICtrlTest, ItemsShowTheirStatesFromTheDocument) {
    AttributeDoc& doc = AttributeDoc::Doc();
    Tools::AddEquipCount(103, 2);
    doc.Equip(103);
    doc.SetEquipCount(102, 0);
    Tools::AddEquipCount(509, 1);
    EquipUICtrl* w = OpenEquipment();
    struct Row {
        int id;
        const char *quality, *unlock, *canequip, *num;
        bool worn;
    } rows[] = {
        {103, "green", "1", "1", "2", true},   {102, "green", "1", "0", "0", false}, {104, "green", "0", "0", "0", false},
        {509, "purple", "1", "1", "1", false}, {505, "blue", "1", "0", "0", false},  {820, "red", "0", "0", "0", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EquipItem& item = *w->Items().at(row.id);
        EXPECT_EQ(Entity(item, "quality"), row.quality);
        EXPECT_EQ(Entity(item, "unlock"), row.unlock);
        EXPECT_EQ(Entity(item, "canequip"), row.canequip);
        EXPECT_EQ(TextOf(item.NumTxt), row.num);
        EXPECT_EQ(item.UsingState->activeSelf(), row.worn);
        EXPECT_EQ(TextOf(item.LevelTxt), "Lv" + std::to_string(row.id % 100));
    }
    EXPECT_EQ(TextOf(w->Items().at(103)->NameTxt), "陶瓷餐刀");
    EXPECT_EQ(TextOf(w->Items().at(103)->ValueTxt), "每口食量x3");
}

// Each opening shows what the document holds then: counts, reached levels and the worn item
// changed while the screen was closed are drawn, and the texts that come from the item stay.
TEST_F(EquipUICtrlTest, ALaterOpeningShowsWhatChangedWhileClosed) {
    AttributeDoc& doc = AttributeDoc::Doc();
    EquipUICtrl* w = OpenEquipment();
    struct Step {
        const char* what;
        int grant, wear, take; // item given one more, item worn, item whose count goes (0 none)
        int id;                // the item looked at
        const char *unlock, *canequip, *num;
        bool worn;
    } steps[] = {
        {"first look", 0, 0, 0, 604, "0", "0", "0", false},
        {"granted, its level reached", 604, 0, 0, 604, "1", "1", "1", false},
        {"worn", 0, 604, 0, 604, "1", "1", "1", true},
        {"granted again", 604, 0, 0, 604, "1", "1", "2", true},
        {"the one worn before, its count gone", 0, 0, 601, 601, "1", "0", "0", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        w->Close();
        ASSERT_TRUE(RunUntil([w] { return !w->IsOpen(); }, 30));
        if (step.grant) Tools::AddEquipCount(step.grant, 1);
        if (step.wear) doc.Equip(step.wear);
        if (step.take) doc.SetEquipCount(step.take, 0);
        OpenEquipment();
        EquipItem& item = *w->Items().at(step.id);
        EXPECT_EQ(Entity(item, "unlock"), step.unlock);
        EXPECT_EQ(Entity(item, "canequip"), step.canequip);
        EXPECT_EQ(TextOf(item.NumTxt), step.num);
        EXPECT_EQ(item.UsingState->activeSelf(), step.worn);
        EXPECT_EQ(TextOf(item.LevelTxt), "Lv" + std::to_string(step.id % 100));
        EXPECT_FALSE(TextOf(item.NameTxt).empty());
    }
}

// A tap on an item that is locked, not owned or already worn changes nothing; on an owned one
// it wears it and the mark moves.
TEST_F(EquipUICtrlTest, TappingAnOwnedItemWearsIt) {
    AttributeDoc& doc = AttributeDoc::Doc();
    Tools::AddEquipCount(303, 1);
    doc.SetEquipCount(302, 0);
    EquipUICtrl* w = OpenEquipment();
    const int worn = doc.GetEquip(3);
    for (int refused : {304, 302, worn}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(w->OnItemClick(refused));
        EXPECT_EQ(doc.GetEquip(3), worn);
    }
    auto clicked = UIDriver::Click("EquipUI:Panel/Lists/Content/EquipTypeItem_2/Scroll/Content/EquipItem_303/Button");
    ASSERT_TRUE(clicked.ok()) << clicked.message();
    EXPECT_FALSE(clicked->clicked.empty()) << "hit " << clicked->hit;
    EXPECT_EQ(doc.GetEquip(3), 303);
    EXPECT_TRUE(w->Items().at(303)->UsingState->activeSelf());
    EXPECT_FALSE(w->Items().at(worn)->UsingState->activeSelf());
}

// Each merge's item-gain screen shows that merge's items, all of them, and no earlier one.
TEST_F(EquipUICtrlTest, EachMergeShowsOnlyWhatItProduced) {
    AttributeDoc& doc = AttributeDoc::Doc();
    EquipUICtrl* w = OpenEquipment();
    GetItemUICtrl* gain = UIManager::Instance().Get<GetItemUICtrl>();
    auto shown = [gain] {
        std::map<int, std::string> items;
        for (const auto& item : gain->GridItems()) {
            if (item && item->gameObject().activeSelf()) items[item->id] = item->NumTxt->PlainText();
        }
        return items;
    };
    struct Step {
        std::map<int, int> grants;
        std::map<int, std::string> shown; // item -> the number gained
    } steps[] = {
        {{{101, 6}, {201, 3}, {301, 8}, {801, 3}}, {{102, "2"}, {202, "1"}, {302, "2"}, {802, "1"}}},
        {{{401, 3}}, {{402, "1"}}},
    };
    for (const Step& step : steps) {
        for (const auto& [id, count] : step.grants) doc.SetEquipCount(id, count);
        ASSERT_TRUE(w->OnClickMergeAll());
        ASSERT_TRUE(RunUntil([&] { return gain->IsOpen() && shown() == step.shown; }, 90)) << "shown: " << shown().size();
        gain->Close();
        ASSERT_TRUE(RunUntil([gain] { return !gain->IsOpen(); }, 30));
    }
    EXPECT_EQ(TextOf(w->Items().at(402)->NumTxt), "1") << "the lists show the merge";
}

// Something can merge when an item below the top level is held three times, or when a type's
// best owned item is not the one worn; three of the top level or a worn best item are nothing.
TEST_F(EquipUICtrlTest, CanMergeSeesTriplesBelowTheTopAndUnwornBestItems) {
    AttributeDoc& doc = AttributeDoc::Doc();
    ASSERT_FALSE(EquipUICtrl::CanMerge()) << "a new game";
    struct Case {
        const char* what;
        std::map<int, int> counts; // set before the look, cleared after it
        bool canMerge;
    } cases[] = {
        {"three of a top-level item", {{820, 5}}, false},
        {"three of a level below the top", {{305, 3}}, true},
        {"two of several items", {{101, 2}, {219, 2}, {820, 2}}, false},
    };
    for (const Case& c : cases) {
        for (const auto& [id, count] : c.counts) doc.SetEquipCount(id, count);
        EXPECT_EQ(EquipUICtrl::CanMerge(), c.canMerge) << c.what;
        for (const auto& [id, count] : c.counts) doc.SetEquipCount(id, 0);
    }
    Tools::AddEquipCount(204, 1);
    EXPECT_TRUE(EquipUICtrl::CanMerge()) << "a better item than the worn one";
    doc.Equip(204);
    EXPECT_FALSE(EquipUICtrl::CanMerge()) << "the best item worn";
}

// A merge with no three equal items still wears each type's best item, and shows nothing.
TEST_F(EquipUICtrlTest, MergeWithNothingToCombineWearsTheBestAndShowsNothing) {
    Tools::AddEquipCount(105, 1);
    EquipUICtrl* w = OpenEquipment();
    ASSERT_NE(AttributeDoc::Doc().GetEquip(1), 105);
    std::map<int, int> produced;
    ASSERT_TRUE(w->OnClickMergeAll(&produced));
    EXPECT_TRUE(produced.empty());
    EXPECT_EQ(AttributeDoc::Doc().GetEquip(1), 105);
    EXPECT_TRUE(w->Items().at(105)->UsingState->activeSelf());
    Run(0.5);
    EXPECT_FALSE(UIManager::Instance().Get<GetItemUICtrl>()->IsOpen());
}

// A drag that starts on an item moves its type's list when it goes sideways and the list of types
// when it goes up or down.
TEST_F(EquipUICtrlTest, DraggingAnItemScrollsAlongTheWayItStarts) {
    EquipUICtrl* w = OpenEquipment();
    ScrollView& types = *w->root()->Find("Panel/Lists")->GetComponent<ScrollView>();
    ScrollView& knives = *w->Scrolls()[0];
    struct Case {
        const char* label;
        Vector2 move; // screen pixels, y down
        bool listMoves, typesMove;
    } cases[] = {{"sideways", {-300, 20}, true, false}, {"upwards", {15, -300}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Vector2 listBefore = knives.content->anchoredPosition();
        const Vector2 typesBefore = types.content->anchoredPosition();
        const Vector2 start = UIScreen::UIToScreen(UIFrame::Of(w->Items().at(102)->gameObject()).World().center());
        EventSystem& events = UIManager::Instance().Events();
        events.Process({PointerPhase::Down, start});
        for (int step = 1; step <= 5; ++step) {
            events.Process({PointerPhase::Move, {start.x + c.move.x * step / 5, start.y + c.move.y * step / 5}});
            Frame();
        }
        events.Process({PointerPhase::Up, {start.x + c.move.x, start.y + c.move.y}});
        Frame();
        EXPECT_EQ(knives.content->anchoredPosition().x != listBefore.x, c.listMoves);
        EXPECT_EQ(types.content->anchoredPosition().y != typesBefore.y, c.typesMove);
        knives.StopMovement();
        types.StopMovement();
    }
}

} // namespace
} // namespace nomlet
