// The attribute, age, food and unlock screens and the main screen's notices, played with a finger:
// each screen is opened by its main-screen button and its buttons are clicked through hit testing,
// on the shipped layouts and tables with a manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "engine/Format.h"
#include "engine/ui/RectTransform.h"
#include "framework/EventListener.h"
#include "framework/Selector.h"
#include "framework/LongPressButton.h"
#include "ui/AgeUICtrl.h"
#include "ui/AttributeUICtrl.h"
#include "ui/FoodUICtrl.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"
#include "ui/AgeUpgradeUICtrl.h"
#include "ui/ScreensFixture.h"
#include "ui/TipsUICtrl.h"
#include "ui/UnlockUICtrl.h"

namespace nomlet {
namespace {

using test::ScreensFixture;

const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }
// The gold asked for one step up from `level`: Price(1) takes an attribute from level 1 to 2, and
// Price(5) + Price(6) takes it from 5 to 7.
double Price(int level) { return Tools::FromFomular(static_cast<float>(level), Global().attributeUpgradeCostFormular); }

std::string Selected(UIView& view, const char* entity) {
    SelectorEntity* e = view.Selector() ? view.Selector()->Get(entity) : nullptr;
    return e ? e->Value : "<none>";
}

// The path starts below the window's root, so it has no "AgeUI:" prefix like the paths given to
// UIDriver.
GameObject* Find(BaseUI<>& window, const std::string& path) { return window.root()->Find(path); }

// The general template has no body: a screen opened through OpenByMenu needs its own
// specialization here, or the tests do not link.
template <typename T> const char* MenuButton();
template <> const char* MenuButton<AttributeUICtrl>() { return "MenuBtnGroup/InfoBtn"; }
template <> const char* MenuButton<FoodUICtrl>() { return "MenuBtnGroup/FoodBtn"; }
template <> const char* MenuButton<AgeUICtrl>() { return "AgeBtn"; }

// Helpers that open, tap and close screens through hit testing, so a button that is covered,
// hidden or without a handler fails the test. The tests set up the documents directly and then
// read both the documents and the drawn nodes.
class GrowthScreensTest : public ScreensFixture {
public:
    // Opens T with its main-screen button, as a player does, and runs frames until it is open.
    template <typename T>
    T* OpenByMenu() {
        // The window object can be fetched before it is open, which lets the wait below watch the
        // same pointer that is returned.
        T* window = UIManager::Instance().Get<T>();
        auto clicked = UIDriver::Click(std::string("MainUI:") + MenuButton<T>());
        EXPECT_TRUE(clicked.ok() && !clicked->clicked.empty()) << MenuButton<T>() << " did not take the tap";
        EXPECT_TRUE(RunUntil([window] { return window->IsOpen(); }, 90)) << UIManager::NameOf(*window) << " did not open";
        // Null tells the caller that the screen did not open. Callers check it with ASSERT_NE,
        // which this helper cannot use because it returns a value.
        return window->IsOpen() ? window : nullptr;
    }
    // Its close button, then frames until it is gone.
    void CloseByButton(BaseUI<>& window) {
        // The layout's name is the window's name less its last four letters, so this works for
        // windows named with that ending whose layout has a Panel/CloseBtn.
        const std::string name = UIManager::NameOf(window);
        const std::string layout = name.substr(0, name.size() - 4); // "AgeUICtrl" -> "AgeUI"
        ASSERT_TRUE(Clicked(layout + ":Panel/CloseBtn")) << name;
        // The window is still read after it has closed, so this helper suits windows that outlive
        // their closing. The unlock window is destroyed instead, and its test watches a handle.
        EXPECT_TRUE(RunUntil([&window] { return !window.IsOpen(); }, 60)) << name << " did not close";
    }
    // A finger's tap; returns whether the node's own handlers ran.
    static bool Clicked(const std::string& path) {
        auto clicked = UIDriver::Click(path);
        EXPECT_TRUE(clicked.ok()) << (clicked.ok() ? "" : clicked.message());
        // Only the last part of the handling node's path is compared: ".../UpgradeBtn" gives
        // "UpgradeBtn", which must end the requested path. Without a slash, npos + 1 wraps to 0
        // and the whole name is used. The check for empty comes first because any string ends with
        // an empty one.
        return clicked.ok() && !clicked->clicked.empty() && path.ends_with(clicked->clicked.substr(clicked->clicked.rfind('/') + 1));
    }
    static TipsUICtrl& Tips() { return *UIManager::Instance().Get<TipsUICtrl>(); }
    // Rows count from 0, while the attribute keys and formulas in Tools count from 1, so row 0
    // shows attribute 1.
    static std::string RowPath(int i) { return "AttributeUI:Panel/Group/AttributeTypeItem_" + std::to_string(i) + "/Button"; }
};

// ---- attributes ----

TEST_F(GrowthScreensTest, EachAttributeRowNamesShowsAndBuysItsOwnAttribute) {
    AttributeUICtrl* screen = OpenByMenu<AttributeUICtrl>();
    ASSERT_NE(screen, nullptr);
    AttributeDoc& doc = AttributeDoc::Doc();
    // The rows are bought in turn and keep their levels, so each pass also shows that a purchase
    // left the other attributes alone.
    for (int i = 0; i < AttributeUICtrl::kRows; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const std::string row = "Panel/Group/AttributeTypeItem_" + std::to_string(i);
        const auto* name = Find(*screen, row + "/NameTxt")->GetComponent<Text>();
        EXPECT_EQ(name->PlainText(), Tools::GetLocalString(Tools::GetAttributeNameKey(i + 1)));

        // Exactly one first-level price is at hand, so each row can be bought once and the gold of
        // one pass cannot help the next.
        GameDoc::Doc().SetGold(Price(1));
        ASSERT_TRUE(Clicked(RowPath(i)));
        // After row 2, for example, attributes 0 to 2 are at level 2 and the later ones still at
        // level 1. A row wired to the wrong attribute breaks this pattern.
        for (int j = 0; j < AttributeUICtrl::kRows; ++j) EXPECT_EQ(doc.GetAttributeLevel(j), j <= i ? 2 : 1) << "attribute " << j;
        // The row shows its new level without reopening.
        const std::vector<float>& formula = *Tools::GetAttributeFormular(i + 1);
        const auto* item = Find(*screen, row)->GetComponent<AttributeTypeItem>();
        EXPECT_EQ(TextOf(item->LevelTxt), "LV.2");
        // At level 2 the row compares the values of levels 2 and 3, and the cost is that of the
        // next step, Price(2), not the one just paid.
        EXPECT_EQ(TextOf(item->FromTxt), Tools::AmountToString(Tools::FromFomular(2, formula)));
        EXPECT_EQ(TextOf(item->ToTxt), Tools::AmountToString(Tools::FromFomular(3, formula)));
        EXPECT_EQ(TextOf(item->CostCountTxt), Tools::AmountToString(Price(2)));
    }
}

TEST_F(GrowthScreensTest, BuyingWithExactlyEnoughSpendsItAllAndOneShortShowsTheTipAndSpendsNothing) {
    // The cases are the exact price, one gold less, and no gold at all, since Price(1) short of
    // Price(1) is 0.
    const struct {
        double shortBy;
        int level;
        bool tip;
    } rows[] = {{0, 2, false}, {1, 1, true}, {Price(1), 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE("short by " + std::to_string(row.shortBy));
        // The first case leaves the attribute at level 2, so the level goes back to 1 to make
        // Price(1) the right price again.
        AttributeDoc::Doc().SetAttributeLevel(0, 1);
        const double gold = Price(1) - row.shortBy;
        GameDoc::Doc().SetGold(gold);
        AttributeUICtrl* screen = OpenByMenu<AttributeUICtrl>();
        ASSERT_NE(screen, nullptr);
        // The row is looked up at each call, so the same lambda serves before and after the click.
        const auto afford = [screen](int i) {
            return Selected(*Find(*screen, "Panel/Group/AttributeTypeItem_" + std::to_string(i))->GetComponent<AttributeTypeItem>(), "afford");
        };
        EXPECT_EQ(afford(0), row.tip ? "0" : "1") << "the price shows whether the gold at hand pays it";
        // The tip window keeps its last text, so it is emptied first; whatever it holds afterwards
        // came from this click.
        Tips().text.clear();
        ASSERT_TRUE(Clicked(RowPath(0)));
        // All rows draw on the same gold. After the click there is either nothing left or too
        // little for a first level, so rows that were not tapped must show it too.
        for (int i = 0; i < AttributeUICtrl::kRows; ++i) EXPECT_EQ(afford(i), "0") << "row " << i << " after the click";
        EXPECT_EQ(AttributeDoc::Doc().GetAttributeLevel(0), row.level);
        EXPECT_EQ(GameDoc::Doc().Gold(), row.tip ? gold : 0);
        EXPECT_EQ(Tips().text, row.tip ? Tools::GetLocalString("attribution_nomoney") : "");
        EXPECT_EQ(Find(*screen, "Panel/Group/AttributeTypeItem_0/LevelTxt")->GetComponent<Text>()->PlainText(),
                  "LV." + std::to_string(row.level));
        CloseByButton(*screen);
    }
}

// Holding the buy button repeats the purchase every interval of the manual clock; the release adds
// the ordinary click. When the gold runs out the repeats stop buying and spend nothing, and the
// first refusal ends the repetition.
TEST_F(GrowthScreensTest, HoldingTheBuyButtonRepeatsThePurchaseUntilTheGoldRunsOut) {
    AttributeUICtrl* screen = OpenByMenu<AttributeUICtrl>();
    ASSERT_NE(screen, nullptr);
    const auto* repeat = Find(*screen, "Panel/Group/AttributeTypeItem_1/Button")->GetComponent<LongPressButton>();
    ASSERT_NE(repeat, nullptr) << "the buy button repeats while held";
    // The holds below are multiples of the button's own interval, so the counts stay right if the
    // layout's value changes.
    const float interval = repeat->interval;
    ASSERT_GT(interval, 0);

    // Plenty of gold: a hold of 3.5 intervals buys three levels, the release a fourth.
    GameDoc::Doc().SetGold(1e12);
    ASSERT_TRUE(UIDriver::Press(RowPath(1)).ok());
    // The extra half interval keeps the end of the hold well away from a repeat: repeats fall at
    // 1, 2 and 3 intervals and take the level from 1 to 4.
    Run(interval * 3.5);
    EXPECT_EQ(AttributeDoc::Doc().GetAttributeLevel(1), 4);
    ASSERT_TRUE(UIDriver::Release().ok());
    EXPECT_EQ(AttributeDoc::Doc().GetAttributeLevel(1), 5);
    Run(interval * 2);
    EXPECT_EQ(AttributeDoc::Doc().GetAttributeLevel(1), 5) << "no repeat after the release";

    // Gold for exactly two more levels: a long hold buys those two and no more.
    GameDoc::Doc().SetGold(Price(5) + Price(6));
    Tips().text.clear();
    ASSERT_TRUE(UIDriver::Press(RowPath(1)).ok());
    // Six repeats would fit into this hold. Two are paid for, taking level 5 to 7, and the rest of
    // the hold must leave the gold at 0.
    Run(interval * 6.5);
    ASSERT_TRUE(UIDriver::Release().ok());
    EXPECT_EQ(AttributeDoc::Doc().GetAttributeLevel(1), 7);
    EXPECT_EQ(GameDoc::Doc().Gold(), 0);
    EXPECT_EQ(Tips().text, Tools::GetLocalString("attribution_nomoney"));

    // Without the gold, a hold shows the tip at its first repeat and stops repeating; the release's
    // ordinary click shows it once more.
    int tips = 0;
    // The handler takes the place of the tip window so that refusals can be counted; the window's
    // text alone would not tell one tip from several.
    Tools::SetTipsHandler([&tips](const std::string&) { ++tips; });
    ASSERT_TRUE(UIDriver::Press(RowPath(1)).ok());
    Run(interval * 6.5);
    EXPECT_EQ(tips, 1);
    ASSERT_TRUE(UIDriver::Release().ok());
    EXPECT_EQ(tips, 2);
    EXPECT_EQ(AttributeDoc::Doc().GetAttributeLevel(1), 7);
    // The counting handler refers to the local `tips`, so the window's own handler goes back in
    // before the test returns.
    TipsUICtrl::InstallTipsHandler();
}

// ---- ages ----

TEST_F(GrowthScreensTest, AgeScreenAsksForTheNextAgesLevelInEveryTypeAndUpgradesOnlyWhenAllAreThere) {
    AttributeDoc& doc = AttributeDoc::Doc();
    const struct {
        int shortType; // 0: every type has level 4
        bool upgrades;
    } rows[] = {{0, true}, {6, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE("short type " + std::to_string(row.shortType));
        // The upgrade in the first case moves the age to 4, so each case sets it back to 3.
        doc.SetAge(3);
        // Odd types get level 5 and even types level 4, so a level above the one asked for has to
        // count as well. In the second case type 6 gets 3, one too low; 0 matches no type.
        for (int type = 1; type <= 8; ++type) doc.SetEquipLevel(type, type == row.shortType ? 3 : 4 + (type % 2));
        AgeUICtrl* screen = OpenByMenu<AgeUICtrl>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->canUpgrade, row.upgrades);
        for (int i = 0; i < 8; ++i) {
            auto* slot = Find(*screen, "Panel/EquipmentRoot/AgeUIEquipItem_" + std::to_string(i))->GetComponent<AgeUIEquipItem>();
            // Slots count from 0 and types from 1, so the short type 6 is slot 5, the one slot
            // with mask "0".
            EXPECT_EQ(Selected(*slot, "mask"), i + 1 == row.shortType ? "0" : "1") << "slot " << i;
            // The slot names the level that age 4 asks for, not the level reached: type 1 is at 5
            // and still shows "Lv4".
            EXPECT_EQ(slot->LevelTxt->PlainText(), "Lv4");
            EXPECT_EQ(slot->NameTxt->PlainText(), Tools::GetLocalString(std::string(Tools::GetEquipTypeNameKey(i + 1)) + "4"));
        }
        // This selector runs opposite to canUpgrade: "0" is the state in which the upgrade is on
        // offer.
        EXPECT_EQ(Selected(*screen->view, "upgrade"), row.upgrades ? "0" : "1");
        const auto* material = Find(*screen, "Panel/UpgradeBtn")->GetComponent<Image>()->material.get();
        EXPECT_EQ(material != nullptr, !row.upgrades) << "the grey material marks a button that cannot upgrade";

        // The button takes the tap in both cases. In the short one its handler runs and refuses,
        // which the unchanged age shows.
        ASSERT_TRUE(Clicked("AgeUI:Panel/UpgradeBtn"));
        EXPECT_EQ(doc.Age(), row.upgrades ? 4 : 3);
        AgeUpgradeUICtrl* celebration = UIManager::Instance().Get<AgeUpgradeUICtrl>();
        // A successful upgrade closes this screen at once, while the celebration opens some frames
        // later and has to be waited for.
        EXPECT_EQ(screen->IsOpen(), !row.upgrades);
        if (!row.upgrades) {
            CloseByButton(*screen);
            continue;
        }
        ASSERT_TRUE(RunUntil([celebration] { return celebration->IsOpen(); }, 90));
        const Age& from = ConfigManager::tables().TbAge.Get(3);
        const Age& to = ConfigManager::tables().TbAge.Get(4);
        // The celebration shows each attribute's value at the old age beside its value at the new
        // one, in the order of the table's arrays.
        for (int i = 0; i < 8; ++i) {
            auto* item = Find(*celebration, "Panel/Attribute_" + std::to_string(i))->GetComponent<AgeUpgradeAttributeItem>();
            EXPECT_EQ(item->FromTxt->PlainText(), Format("{0}", from.Attribute[static_cast<size_t>(i)])) << i;
            EXPECT_EQ(item->ToTxt->PlainText(), Format("{0}", to.Attribute[static_cast<size_t>(i)])) << i;
        }
        EXPECT_EQ(celebration->view->AgeLevelTxt->PlainText(), Tools::GetLocalString(to.Name));
        CloseByButton(*celebration);
    }
}

// The last age of the table asks for no item (there is no level past the last) and offers no
// upgrade; the age before it asks for the highest level, which exists.
TEST_F(GrowthScreensTest, AtTheLastAgeTheScreenAsksForNothingAndCannotUpgrade) {
    const auto& ages = ConfigManager::tables().TbAge.DataList();
    // The last age is read from the table, which must list its ages in rising order for the last
    // row to be the highest.
    const int last = ages.back().Id;
    AttributeDoc& doc = AttributeDoc::Doc();
    // With each type at the highest level, equipment is never the reason for a refusal in this
    // test.
    for (int type = 1; type <= 8; ++type) doc.SetEquipLevel(type, last);
    for (int age : {last - 1, last}) {
        SCOPED_TRACE("age " + std::to_string(age));
        doc.SetAge(age);
        AgeUICtrl* screen = OpenByMenu<AgeUICtrl>();
        ASSERT_NE(screen, nullptr);
        const bool atLast = age == last;
        EXPECT_EQ(screen->view->EquipmentRoot->activeSelf(), !atLast);
        EXPECT_EQ(screen->view->UpgradeBtn->gameObject().activeSelf(), !atLast);
        EXPECT_EQ(screen->view->MaxAge->activeSelf(), atLast);
        EXPECT_EQ(screen->canUpgrade, !atLast);
        if (!atLast) {
            auto* slot = Find(*screen, "Panel/EquipmentRoot/AgeUIEquipItem_0")->GetComponent<AgeUIEquipItem>();
            EXPECT_EQ(slot->LevelTxt->PlainText(), "Lv" + std::to_string(last));
            // Item ids are the type times 100 plus the level, so this is the first type's item at
            // the highest level.
            EXPECT_NE(ConfigManager::tables().TbEquip.GetOrDefault(100 + last), nullptr) << "the item asked for exists";
        }
        // The button is inactive at the last age, so the driver finds nothing to click and reports
        // an error.
        if (atLast) EXPECT_FALSE(UIDriver::Click("AgeUI:Panel/UpgradeBtn").ok()) << "the last age shows no upgrade button";
        else EXPECT_TRUE(Clicked("AgeUI:Panel/UpgradeBtn"));
        // This calls the handler without the button. In the first pass the tap just above has
        // already reached the last age, so both passes expect a refusal.
        EXPECT_FALSE(screen->OnClickUpgrade().ok()) << "nothing comes after the last age";
        EXPECT_EQ(doc.Age(), last);
        AgeUpgradeUICtrl* celebration = UIManager::Instance().Get<AgeUpgradeUICtrl>();
        if (!atLast) {
            ASSERT_TRUE(RunUntil([celebration] { return celebration->IsOpen(); }, 90));
            CloseByButton(*celebration);
        }
        // The upgrade in the first pass has already closed the screen; at the last age it is still
        // open.
        if (screen->IsOpen()) CloseByButton(*screen);
    }
}

// ---- foods ----

struct FoodEvents : EventListener {
    int changes = 0;
    void OnChange() { ++changes; }
};

TEST_F(GrowthScreensTest, FoodListLeavesOutTheGoldFoodAndStacksEveryOtherFoodInTableOrder) {
    FoodUICtrl* screen = OpenByMenu<FoodUICtrl>();
    ASSERT_NE(screen, nullptr);
    // The rows may be built some frames after the window opens, so the list is waited for
    // separately.
    ASSERT_TRUE(RunUntil([screen] { return screen->view->Content->ChildCount() > 0; }, 60));
    std::vector<int> expected;
    for (const Food& food : ConfigManager::tables().TbFood.DataList()) {
        if (food.Type != 1) expected.push_back(food.Id);
    }
    GameObject& content = *screen->view->Content;
    ASSERT_EQ(content.ChildCount(), expected.size());
    // Nothing lies above the first row, so the start value lets it pass whatever its position.
    float previousTop = std::numeric_limits<float>::max();
    for (size_t i = 0; i < expected.size(); ++i) {
        GameObject* row = content.Child(i);
        EXPECT_EQ(row->name(), "FoodTypeItem_" + std::to_string(expected[i]));
        const Rect rect = row->GetComponent<RectTransform>()->WorldRect();
        // World y grows upwards, so y is a row's lower edge and y + height its upper one. If the
        // row above ends at 500, this one may reach 499 at most, a gap of at least 1.
        EXPECT_LE(rect.y + rect.height, previousTop - 1) << row->name() << " overlaps the row above";
        previousTop = rect.y;
    }
    const Rect contentRect = content.GetComponent<RectTransform>()->WorldRect();
    // After the loop `previousTop` holds the lower edge of the last row, and the content must
    // reach at least as far down.
    EXPECT_LE(contentRect.y, previousTop) << "the content holds its last row (it scrolls that far)";
}

TEST_F(GrowthScreensTest, ALockedFoodCannotBeChosenAndAnUnlockedOneIsServedAndAnnouncedOnce) {
    AttributeDoc& doc = AttributeDoc::Doc();
    // Foods up to 4 are open, which puts the limit between rows 4 and 5, and both sides are
    // checked below.
    doc.SetUnlockFood(4);
    FoodEvents events;
    // The last argument adds the handler when true and removes it when false.
    GlobalEvent::Dispatcher().RegisterEvent(EventName::ChangeCurFood, MakeHandler<&FoodEvents::OnChange>(&events), true);
    FoodUICtrl* screen = OpenByMenu<FoodUICtrl>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunUntil([screen] { return screen->view->Content->ChildCount() > 0; }, 60));
    const auto item = [screen](int id) {
        return screen->view->Content->Find("FoodTypeItem_" + std::to_string(id))->GetComponent<FoodTypeItem>();
    };
    const auto path = [](int id) { return "FoodUI:Panel/Scroll/Content/FoodTypeItem_" + std::to_string(id) + "/Button"; };

    EXPECT_EQ(Selected(*item(5), "unlock"), "0");
    EXPECT_EQ(Selected(*item(4), "unlock"), "1");
    // The tap must still land, as Clicked expects, but the node that handles it is not the choose
    // button, hence false.
    EXPECT_FALSE(Clicked(path(5))) << "the lock takes the tap";
    EXPECT_EQ(doc.CurFood(), 1);
    EXPECT_EQ(events.changes, 0);

    ASSERT_TRUE(Clicked(path(3)));
    EXPECT_EQ(doc.CurFood(), 3);
    EXPECT_EQ(events.changes, 1);
    EXPECT_EQ(Selected(*item(3), "selected"), "1");
    // The row served before has to lose its mark as well, so one choice redraws two rows.
    EXPECT_EQ(Selected(*item(1), "selected"), "0");
    // The food chosen is the one the main screen's challenge button takes on.
    EXPECT_EQ(Main().view->ChallengeIcon->sprite, Tools::GetFoodIcon(3));
    EXPECT_EQ(TextOf(Main().view->ChallengeCountTxt), std::to_string(Tools::GetChallengeCount(3)));
    auto served = UIDriver::Click(path(3));
    // Either outcome will do: the driver cannot click the button, or the tap lands where no
    // handler runs.
    EXPECT_TRUE(!served.ok() || served->clicked.empty()) << "the food served shows no choose button";

    // Unlocking food 5 opens its row at the next opening.
    CloseByButton(*screen);
    doc.SetUnlockFood(5);
    screen = OpenByMenu<FoodUICtrl>();
    ASSERT_NE(screen, nullptr);
    Run(0.1);
    EXPECT_EQ(Selected(*item(5), "unlock"), "1");
    ASSERT_TRUE(Clicked(path(5)));
    EXPECT_EQ(doc.CurFood(), 5);
    // Two choices went through, at foods 3 and 5. The taps on the locked food and on the one
    // already served added no announcement.
    EXPECT_EQ(events.changes, 2);
    // `events` lives on the stack while the dispatcher outlasts this function, so the handler must
    // come off before the test ends.
    GlobalEvent::Dispatcher().RegisterEvent(EventName::ChangeCurFood, MakeHandler<&FoodEvents::OnChange>(&events), false);
}

// Foods far down the list are in view when the screen opens on a food served there.
TEST_F(GrowthScreensTest, TheFoodScreenOpensScrolledToTheFoodServed) {
    int last = 0;
    for (const Food& food : ConfigManager::tables().TbFood.DataList()) {
        if (food.Type != 1) last = std::max(last, food.Id);
    }
    ASSERT_GT(last, 8) << "a list longer than the screen";
    AttributeDoc& doc = AttributeDoc::Doc();
    doc.SetUnlockFood(last);
    // The food before the last is served because a served row has no choose button. Its neighbour,
    // the last one, keeps its button and can be tapped.
    doc.SetCurFood(last - 1);
    FoodUICtrl* screen = OpenByMenu<FoodUICtrl>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunUntil([screen] { return screen->view->Content->ChildCount() > 0; }, 60));
    // The test never scrolls. A tap by hit testing reaches this row only if the opening has
    // already brought it into view.
    ASSERT_TRUE(Clicked("FoodUI:Panel/Scroll/Content/FoodTypeItem_" + std::to_string(last) + "/Button"));
    EXPECT_EQ(doc.CurFood(), last);
}

// ---- module unlock ----

TEST_F(GrowthScreensTest, ConfirmingTheShopUnlockFliesItsIconHomeOnceThenShowsTheShopButton) {
    AttributeDoc::Doc().SetUnlockFood(3); // the shop's condition
    // The test sends the announcement itself, after the document holds the new food, so a listener
    // that reads the document finds the condition met.
    GlobalEvent::Dispatcher().Dispatch(EventName::UnlockNewFood, 3);
    UnlockUICtrl* unlock = UIManager::Instance().Get<UnlockUICtrl>();
    // The raw pointer must not be used once the window is destroyed; the handle turns empty then
    // and can still be asked.
    Handle<BaseUI<>> handle(unlock);
    ASSERT_TRUE(RunUntil([unlock] { return unlock->IsOpen(); }, 90));
    EXPECT_EQ(unlock->view->Icon->sprite, Main().GetModuleIconPos(1)->GetComponent<Image>()->sprite);

    ASSERT_TRUE(Clicked("UnlockUI:Panel/CloseBtn"));
    EXPECT_FALSE(unlock->view->Icon->gameObject().activeSelf()) << "the icon is on its way";
    // Confirm is called directly because a refusal is visible in its result, and the window still
    // exists until the icon lands.
    EXPECT_FALSE(unlock->Confirm().ok()) << "a second confirm while it flies does nothing";
    ASSERT_TRUE(RunUntil([handle] { return !handle; }, 120)) << "the window is destroyed when the icon lands";
    EXPECT_TRUE(Main().root()->Find("MenuBtnGroup/ShopBtn")->activeSelf());
    EXPECT_FALSE(Main().root()->Find("MenuBtnGroup/ShopLock")->activeSelf());
}

// ---- the main screen's notices ----

TEST_F(GrowthScreensTest, MenuBadgesShowWhatCanBeDoneAndFollowGoldAndEquipment) {
    GameObject* attributeDot = Main().root()->Find("MenuBtnGroup/InfoBtn/RedPoint");
    GameObject* equipDot = Main().root()->Find("MenuBtnGroup/EquipBtn/RedPoint");
    ASSERT_NE(attributeDot, nullptr);
    ASSERT_NE(equipDot, nullptr);
    // Setting the gold does not announce it, so the badge is told through this event when the test
    // wants it to follow at once.
    const auto refreshGold = [] { GlobalEvent::Dispatcher().Dispatch(EventName::RefreshGold); };

    const struct {
        double gold;
        bool shown;
    } golds[] = {{Price(1), true}, {Price(1) - 1, false}, {0, false}};
    // The attributes are at level 1 in a new game, so Price(1) is the limit: exactly that much
    // shows the badge and one gold less hides it.
    for (const auto& row : golds) {
        GameDoc::Doc().SetGold(row.gold);
        refreshGold();
        EXPECT_EQ(attributeDot->activeSelf(), row.shown) << "gold " << row.gold;
    }

    // Gold that arrives without an announcement (eating credits it so) shows within 10 s.
    GameDoc::Doc().SetGold(Price(1));
    // The last case above left the badge off and no event is sent here, so the badge can only come
    // on through the periodic look, which falls within these 10.1 seconds.
    Run(10.1);
    EXPECT_TRUE(attributeDot->activeSelf());
    GameDoc::Doc().SetGold(0);
    refreshGold();

    // Three equal items can merge; merging them (the equipment screen's work) leaves nothing to do.
    EXPECT_FALSE(equipDot->activeSelf());
    // No event is sent by hand from here on: changes to the equipment must reach the badge by
    // themselves.
    Tools::AddEquipCount(102, 3);
    EXPECT_TRUE(equipDot->activeSelf());
    AttributeDoc::Doc().SetEquipCount(102, 0);
    Tools::AddEquipCount(103, 1);
    // Merging three of 102 gives one 103, and that one must also be worn, because an unworn best
    // item would keep the badge on.
    AttributeDoc::Doc().Equip(103);
    EXPECT_FALSE(equipDot->activeSelf());
}

} // namespace
} // namespace nomlet
