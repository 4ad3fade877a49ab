// The chest screen on the shipped layouts and tables: what its rows, count-downs and panels show.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "framework/Selector.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"
#include "save/GameDoc.h"
#include "ui/ChestUICtrl.h"
#include "ui/ScreensFixture.h"
#include "ui/TipsUICtrl.h"

namespace nomlet {
namespace {

class ChestUICtrlTest : public test::ScreensFixture {
public:
    ChestUICtrl* OpenChests() {
        ChestUICtrl* window = UIManager::Instance().Open<ChestUICtrl>();
        EXPECT_TRUE(RunUntil([window] { return window->IsOpen(); }, 90)) << "the chest screen did not open";
        return window;
    }
    static std::string Entity(UIView& view, const char* name) {
        SelectorEntity* entity = view.Selector() ? view.Selector()->Get(name) : nullptr;
        return entity ? entity->Value : "(none)";
    }
    // The grid items shown now, in order.
    static std::vector<ChestInfoItem*> Shown(ChestUICtrl& w) {
        std::vector<ChestInfoItem*> shown;
        for (const auto& item : w.GridItems()) {
            if (item && item->gameObject().activeSelf()) shown.push_back(item.Get());
        }
        return shown;
    }
    static int ItemsOwned() {
        int total = 0;
        for (int type = 1; type <= kEquipSlotCount; ++type) {
            for (int level = 1; level <= kEquipLevelCount; ++level) total += AttributeDoc::Doc().GetEquipCount(EquipId(type, level));
        }
        return total;
    }
    bool RunUntilShown(ChestUICtrl& w, size_t count) {
        return RunUntil([&w, count] { return Shown(w).size() == count; }, 90);
    }
};

// An advert opening takes one of the day's three, shows its draw, and the advert button counts
// its 900 s down once a second before it offers the advert again.
TEST_F(ChestUICtrlTest, AdvertOpeningShowsItsDrawAndCountsTheButtonDown) {
    ChestUICtrl* w = OpenChests();
    ChestListItem& row = *w->Rows().at(1);
    const std::string offer = TextOf(row.AdBtnText);
    EXPECT_EQ(offer, "开启1次");
    ASSERT_TRUE(w->OnClickAd(1));
    EXPECT_EQ(ads.shown, 1);
    EXPECT_EQ(ChestDoc::Doc().GetAdRemainCount(1), 2);
    EXPECT_EQ(TextOf(row.CountTxt), "2/3");
    EXPECT_EQ(Entity(row, "adbtnok"), "0");
    ASSERT_EQ(w->ShownDraws().size(), 1u);
    ASSERT_TRUE(RunUntilShown(*w, 1)) << "the advert's draw is shown";
    EXPECT_TRUE(w->view->Result->gameObject().activeSelf());

    Run(1.1);
    const std::string shown = TextOf(row.AdBtnText);
    EXPECT_TRUE(shown == "14:59" || shown == "14:58") << shown;
    EXPECT_FALSE(w->OnClickAd(1)) << "refused while it cools down";
    EXPECT_EQ(ads.shown, 1);
    EXPECT_EQ(TextOf(w->Rows().at(0)->AdBtnText), offer) << "the other kinds are not cooling down";

    Run(900);
    EXPECT_EQ(TextOf(row.AdBtnText), offer);
    EXPECT_EQ(Entity(row, "adbtnok"), "1");
    const int left = ChestDoc::Doc().GetAdRemainCount(1); // the wait may have crossed a midnight
    EXPECT_TRUE(w->OnClickAd(1));
    EXPECT_EQ(ChestDoc::Doc().GetAdRemainCount(1), left - 1);
}

// The count-down goes on while the screen is closed: opening it again shows the time left at
// once, not the text of the moment it closed.
TEST_F(ChestUICtrlTest, ReopenedScreenShowsTheCountdownLeft) {
    ChestUICtrl* w = OpenChests();
    ASSERT_TRUE(w->OnClickAd(1));
    w->OnClickResult();
    Run(1.1);
    const std::string atClose = TextOf(w->Rows().at(1)->AdBtnText);
    EXPECT_TRUE(atClose == "14:59" || atClose == "14:58") << atClose;
    w->Close();
    ASSERT_TRUE(RunUntil([w] { return !w->IsOpen(); }, 90));
    Run(120);
    w = OpenChests();
    const std::string reopened = TextOf(w->Rows().at(1)->AdBtnText);
    EXPECT_TRUE(reopened >= "12:55" && reopened <= "12:59") << reopened;
    EXPECT_EQ(Entity(*w->Rows().at(1), "adbtnok"), "0");

    w->Close();
    ASSERT_TRUE(RunUntil([w] { return !w->IsOpen(); }, 90));
    Run(900);
    w = OpenChests();
    EXPECT_EQ(TextOf(w->Rows().at(1)->AdBtnText), "开启1次") << "cooled down while closed";
}

// A confirmed advert opening granted while the screen is closed (the view settled at a start)
// opens the chest screen on its result.
TEST_F(ChestUICtrlTest, AdvertOpeningGrantedWithoutTheScreenOpensItOnTheResult) {
    ChestUICtrl* w = UIManager::Instance().Get<ChestUICtrl>();
    ASSERT_FALSE(w->IsOpen());
    ChestUICtrl::GrantAdvertOpening(2);
    EXPECT_EQ(ChestDoc::Doc().GetAdRemainCount(2), 2);
    ASSERT_TRUE(RunUntil([w] { return w->IsOpen(); }, 90));
    ASSERT_TRUE(RunUntilShown(*w, 1));
    EXPECT_EQ(w->ShownDraws().size(), 1u);
    EXPECT_EQ(TextOf(w->Rows().at(2)->CountTxt), "2/3");
}

// Twenty chests bought with the third button: twenty items in ascending order, equal items
// marked alike, each a prize of the kind's table; tapping the panel hides it and its items.
TEST_F(ChestUICtrlTest, TwentyChestsShowInIdOrderAndTheirSpecialPrizesMarked) {
    GameDoc::Doc().SetDiamonds(ConfigManager::tables().TbGlobalSetting.Data().openChestCost.at(2));
    ChestUICtrl* w = OpenChests();
    auto clicked = UIDriver::Click("ChestUI:Panel/Content/ChestListItem_0/BuyBtn3");
    ASSERT_TRUE(clicked.ok()) << clicked.message();
    EXPECT_EQ(GameDoc::Doc().Diamonds(), 0);
    ASSERT_TRUE(RunUntilShown(*w, 20));
    std::set<int> lastPrizes; // the special prize of each kitchen level
    for (const Chest& row : ConfigManager::tables().TbChest.DataList()) {
        if (row.Type == 1) lastPrizes.insert(row.Weight.back().at(0));
    }
    std::map<int, bool> marked;
    int previous = 0;
    for (int id : w->ShownDraws()) {
        EXPECT_LE(previous, id) << "ascending";
        previous = id;
    }
    std::vector<ChestInfoItem*> items = Shown(*w);
    for (size_t j = 0; j < items.size(); ++j) {
        const int id = w->ShownDraws()[j];
        const bool effect = items[j]->Effect->activeSelf();
        if (effect) {
            EXPECT_TRUE(lastPrizes.count(id)) << id << " is marked but is no special prize";
        }
        auto [it, inserted] = marked.emplace(id, effect);
        EXPECT_EQ(it->second, effect) << "equal items " << id << " are marked alike";
        EXPECT_EQ(TextOf(items[j]->NumTxt), "");
        EXPECT_EQ(TextOf(items[j]->LevelTxt), "Lv" + std::to_string(id % 100));
    }
    EXPECT_EQ(TextOf(w->Rows().at(0)->LevelTxt), "Lv.4") << "3, 5 and 8 openings raise the level";

    ASSERT_TRUE(UIDriver::Click("ChestUI:Result").ok());
    EXPECT_FALSE(w->view->Result->gameObject().activeSelf());
    EXPECT_TRUE(Shown(*w).empty());
}

// A diamond button one diamond short shows the tip and leaves the diamonds, the chest and the
// items as they were; the advert button out of openings for the day says so too.
TEST_F(ChestUICtrlTest, ShortOrSpentButtonsShowATipAndChangeNothing) {
    const auto& costs = ConfigManager::tables().TbGlobalSetting.Data().openChestCost;
    ChestUICtrl* w = OpenChests();
    TipsUICtrl* tips = UIManager::Instance().Get<TipsUICtrl>();
    for (int button = 1; button <= 3; ++button) {
        SCOPED_TRACE(button);
        const int given = costs.at(static_cast<size_t>(button - 1)) - 1;
        GameDoc::Doc().SetDiamonds(given);
        tips->text.clear();
        const int items = ItemsOwned();
        auto clicked = UIDriver::Click("ChestUI:Panel/Content/ChestListItem_2/BuyBtn" + std::to_string(button));
        ASSERT_TRUE(clicked.ok()) << clicked.message();
        Run(0.2);
        EXPECT_EQ(tips->text, "钻石不足");
        EXPECT_EQ(GameDoc::Doc().Diamonds(), given);
        EXPECT_EQ(ChestDoc::Doc().GetOpenCount(2), 0);
        EXPECT_EQ(ItemsOwned(), items);
        EXPECT_FALSE(w->view->Result->gameObject().activeSelf()) << "no result";
    }
    for (int i = 0; i < ChestDoc::MaxAdCount; ++i) ChestDoc::Doc().CostAdRemainCount(0);
    tips->text.clear();
    EXPECT_FALSE(w->OnClickAd(0));
    Run(0.2);
    EXPECT_EQ(tips->text, "今天的次数已用完");
    Run(1.1); // the once-a-second tick follows the document
    EXPECT_EQ(Entity(*w->Rows().at(0), "adbtnok"), "0") << "the spent button is greyed";
    EXPECT_EQ(TextOf(w->Rows().at(0)->CountTxt), "0/3");
    EXPECT_EQ(ads.shown, 0);
}

// The info panel gives each prize's share of the weights at the kind's level, and the bar the
// share of the openings toward the next level (full at the last one).
TEST_F(ChestUICtrlTest, InfoShowsTheChancesAndTheBarTheLevelsProgress) {
    ChestUICtrl* w = OpenChests();
    ASSERT_TRUE(w->OnClickInfo(0));
    const Chest* row = Tools::GetChestConfig(0);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(RunUntilShown(*w, row->Weight.size()));
    EXPECT_TRUE(w->view->InfoTitle->activeSelf());
    EXPECT_FALSE(w->view->ResultTitle->activeSelf());
    EXPECT_EQ(TextOf(w->view->NameTxt), "L v. 1  宝箱概率明细");
    // The shipped kitchen chest at level 1: 50, 50, 45, 45, 5, 5.
    const std::vector<std::string> expected = {"25%", "25%", "22.5%", "22.5%", "2.5%", "2.5%"};
    std::vector<std::string> chances;
    for (ChestInfoItem* item : Shown(*w)) {
        chances.push_back(TextOf(item->ValueTxt));
        EXPECT_FALSE(item->NumTxt->gameObject().activeSelf());
        EXPECT_FALSE(item->Effect->activeSelf());
    }
    EXPECT_EQ(chances, expected);
    w->OnClickResult();

    const auto& upgrade = ConfigManager::tables().TbGlobalSetting.Data().chestUpgradeCount;
    struct Case {
        const char* label;
        int openings;
        float fill;
    } cases[] = {{"fresh", 0, 0.0f},
                 {"one opening at level 1", 1, 1.0f / static_cast<float>(upgrade.at(0))},
                 {"the last level", 100000, 1.0f}};
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (; opened < c.openings; ++opened) ChestDoc::Doc().OpenChest(3);
        w->RefreshItem(3);
        EXPECT_FLOAT_EQ(w->Rows().at(3)->ProgressImg->fillAmount(), c.fill);
    }
    EXPECT_EQ(ChestDoc::Doc().GetChestLv(3), static_cast<int>(upgrade.size()));
}

} // namespace
} // namespace nomlet
