#pragma once
// The chest screen: four kinds of chest, each with a level that rises with its openings. A chest
// is opened once by watching an advert (three times a day, 900 s apart) or 1, 10 or 20 times for
// diamonds (the setting openChestCost, in button order). Each opening draws one equipment item
// from the kind's prize table at its current level; the drawn items are shown in the result
// panel, the special (last) prize of the table marked. The info button shows every prize's
// chance at the current level.
//
// An advert opening is the reward of a registered advert offer, so it is granted even when the
// screen is gone (a view confirmed in a run that ended before its reward was saved): the screen
// is then opened to show what was drawn.

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/Prefab.h"
#include "engine/Result.h"
#include "engine/TaskScope.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/BaseUI.h"
#include "framework/IntervalRunner.h"
#include "framework/UIView.h"
#include "services/SpriteAsyncLoader.h"

namespace nomlet {

// One chest row. Selector entity "adbtnok": "1" while the advert button may be used (cooled
// down, openings left today).
class ChestListItem : public UIView {
public:
    Handle<Text> LevelTxt, CountTxt, AdBtnText, Cost1, Cost2, Cost3;
    Handle<Image> ProgressImg;
    Handle<Button> BuyAdBtn, BuyBtn1, BuyBtn2, BuyBtn3, InfoBtn;
    std::array<Handle<Text>, 3> buyTexts; // the count texts inside BuyBtn1..3
    // What the advert button shows now (openings left, usable), so that a refresh that would
    // show the same leaves it; -1 until first shown.
    int shownAdRemain = -1;
    int shownAdOk = -1;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

// One item of the result or info grid. Selector entity "quality".
class ChestInfoItem : public UIView {
public:
    Handle<GameObject> Effect;
    Handle<Image> Icon;
    Handle<Text> LevelTxt, NumTxt, ValueTxt;
    std::unique_ptr<SpriteAsyncLoader> loader; // of Icon, made on first use

    // Shows item `id`: as a chance of the info panel (`isInfo`) or as a drawn prize.
    void Refresh(bool isInfo, int id);

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class ChestUI : public UIView {
public:
    Handle<Button> CloseBtn, Result;
    Handle<GameObject> Content, Grid, ResultTitle, InfoTitle;
    Handle<Text> NameTxt; // the info title's text
    Handle<RectTransform> ResultPanel; // sized to the rows it shows

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class ChestUICtrl : public BaseUI<ChestUI> {
public:
    static constexpr int kKinds = 4;
    static constexpr int countAd = 1;
    static constexpr int count1 = 1, count2 = 10, count3 = 20;
    static constexpr const char* kItemPath = "Prefab/UI/Chest/ChestInfoItem";

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Chest/ChestUI"; }
    void OnInitRoot() override;
    void OnOpen() override;
    void OnUpdate() override;
    void OnClose() override;

    // Buy button 1, 2 or 3 of chest row `typeIdx` (0 to 3): 1, 10 or 20 openings for diamonds.
    // A short balance shows the tip "diamond_lack" and changes nothing.
    Status OnClickBuy(int typeIdx, int button);
    // The advert button of row `typeIdx`: one opening after a rewarded advert.
    Status OnClickAd(int typeIdx);
    // The info button of row `typeIdx`: the chances of the kind's prizes at its level.
    Status OnClickInfo(int typeIdx);
    // Tapping the result panel closes it.
    void OnClickResult();
    // The advert opening's reward: one opening of that chest kind, its item added and shown.
    static constexpr const char* kAdvertOffer = "chest";
    static void GrantAdvertOpening(int typeIdx);
    // Whether row `typeIdx`'s advert button may be pressed now (openings left, cooled down).
    static bool CanOpenWithAdvert(int typeIdx);

    // Redraws row `typeIdx` from the chest document.
    void RefreshItem(int typeIdx);
    // What the result panel shows now: drawn ids in display order (empty while it is hidden or
    // shows the chances).
    const std::vector<int>& ShownDraws() const { return shownDraws_; }
    const std::vector<Handle<ChestListItem>>& Rows() const { return chestListItems; }
    const std::vector<Handle<ChestInfoItem>>& GridItems() const { return chestInfoItems; }

private:
    struct Draws {
        std::vector<int> ids; // ascending
        std::set<int> rare;   // ids drawn as the special prize
    };
    // `count` openings of kind `typeIdx`: draws, chest counts and items granted at once (so that
    // nothing drawn is lost to a layout that cannot load), in ascending id order.
    static Draws OpenChest(int typeIdx, int count);
    // The row's advert count and whether its advert button may be used.
    void RefreshAdButton(int typeIdx);
    // The same, with the advert's cooldown already read this frame.
    void RefreshAdButton(int typeIdx, float cooldown);
    // Each row's advert button text: its count-down while it cools down, else the offer.
    void RefreshCountdowns();
    void ShowDraws(Draws draws);
    Task<void> ShowDrawsAsync(Draws draws, int serial);
    Task<void> ShowChestInfoAsync(int typeIdx, int serial);
    Task<bool> PrepareItems(size_t count);
    void ShowPanel(bool info, size_t count);

    std::vector<Handle<ChestInfoItem>> chestInfoItems;
    std::vector<Handle<ChestListItem>> chestListItems;
    std::array<bool, kKinds> chestInCd{true, true, true, true};
    IntervalRunner intervalRunner{1, 0, false};
    std::optional<nomlet::Prefab> itemLayout_;
    std::optional<Draws> pendingDraws_; // an advert opening granted while the screen was closed
    std::vector<int> shownDraws_;
    int showSerial_ = 0; // the latest panel request; an older one finishing later is dropped
    TaskScope tasks_{"ChestUICtrl"};
};

} // namespace nomlet
