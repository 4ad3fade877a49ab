/*
 * Shows how far each achievement has come and pays out its levels. Opening the window redraws the
 * rows, each from its level in AchievementDoc, its count from Tools and the [target, diamonds]
 * pair that Entry picks. A click ends in OnClickClaim, which tests the claim again, pays, records
 * it and redraws the rows. A row's position in items is the achievement index used throughout.
 */
#include "ui/AchieveUICtrl.h"

#include <algorithm>
#include <optional>

#include "engine/Format.h"
#include "engine/Log.h"
#include "framework/Selector.h"
#include "gameplay/Tools.h"
#include "save/AchievementDoc.h"

namespace nomlet {

namespace {
// The level table entry shown at level `level` (the last one once every level is claimed), or
// nothing when the designers' list lacks it.
std::optional<IntListList::List> Entry(int idx, int level) {
    const auto& levels = Tools::GetAchievementLevels(idx);
    // With nine levels, level 9 (all claimed) is held at entry 8. A negative level turns into a
    // huge size_t and fails the range test below.
    const size_t entry = static_cast<size_t>(std::min(level, AchieveUICtrl::MaxLevel - 1));
    // Callers read [0] and [1] without a test of their own, so a shorter pair counts as missing.
    if (entry >= levels.size() || levels[entry].size() < 2) return std::nullopt;
    return levels[entry];
}
} // namespace

void AchieveItem::BindWidgets(WidgetBinder& b) {
    b.Bind(Button, "Button");
    b.Node(Effect, "Effect");
    b.Bind(RewardCountTxt, "RewardCountTxt");
    b.Bind(ProgressTxt, "ProgressTxt");
    b.Bind(ProgressImg, "ProgressImg");
}

void AchieveItem::Refresh(int idx) {
    if (!Bound()) return;
    const int level = AchievementDoc::Doc().GetAchievementLevel(idx);
    const std::optional<IntListList::List> entry = Entry(idx, level);
    if (!entry) return;
    const int shownLevel = std::min(level, AchieveUICtrl::MaxLevel - 1);
    // The word class is needed: inside a view the method Selector() hides the type of the same
    // name.
    if (class Selector* selector = Selector()) {
        // Three levels share a tier: 0 to 2 select "1", 3 to 5 select "2", 6 to 8 select "3".
        if (SelectorEntity* tier = selector->Get("level")) tier->Select(std::to_string(shownLevel / 3 + 1));
    }
    const int target = (*entry)[0];
    const int count = Tools::GetAchievementCount(idx);
    // The count is capped at the target: 80 of 50 reads 50/50 with a full bar, 20 of 50 fills 0.4.
    // A target of 0 gives a full bar and avoids the division.
    const int shown = std::min(target, count);
    ProgressImg->SetFillAmount(target > 0 ? static_cast<float>(shown) / static_cast<float>(target) : 1.0f);
    ProgressTxt->SetText(Format("{0}/{1}", shown, target));
    RewardCountTxt->SetText(std::to_string((*entry)[1]));
    Effect->SetActive(AchieveUICtrl::CanClaim(idx));
}

void AchieveUI::BindWidgets(WidgetBinder& b) { b.Bind(CloseBtn, "CloseBtn"); }

void AchieveUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    WidgetBinder finder(*root(), LayoutPath());
    finder.BindAll(items, "Group");
    for (size_t i = 0; i < items.size(); ++i) {
        AchieveItem* item = items[i].Get();
        if (Status bound = item->Bind(LayoutPath()); !bound) {
            Log::Error("{0}", bound.message());
            // A row that failed to bind gets no listener, as its Button may not be set.
            continue;
        }
        item->Button->onClick.AddListener([this, i] { (void)OnClickClaim(static_cast<int>(i)); });
    }
}

void AchieveUICtrl::OnOpen() { RefreshAll(); }

void AchieveUICtrl::RefreshAll() {
    for (size_t i = 0; i < items.size() && i < static_cast<size_t>(Tools::kAchievementCount); ++i) {
        if (items[i]) items[i]->Refresh(static_cast<int>(i));
    }
}

bool AchieveUICtrl::CanClaim(int idx) {
    if (idx < 0 || idx >= Tools::kAchievementCount) return false;
    const int level = AchievementDoc::Doc().GetAchievementLevel(idx);
    // Needed because Entry still returns the last pair once all levels are claimed; without it
    // that level could be claimed over and over.
    if (level >= MaxLevel) return false;
    const std::optional<IntListList::List> entry = Entry(idx, level);
    return entry && Tools::GetAchievementCount(idx) >= (*entry)[0];
}

Status AchieveUICtrl::OnClickClaim(int idx) {
    if (idx < 0 || idx >= Tools::kAchievementCount) return MakeError("achievement rows run 0 to 5");
    if (!CanClaim(idx)) return MakeError("achievement " + std::to_string(idx + 1) + " has nothing to claim");
    AchievementDoc& doc = AchievementDoc::Doc();
    // Read before ClaimAchievement moves the level on, or the next level's diamonds would be paid.
    // CanClaim has just shown that the entry exists.
    const int reward = (*Entry(idx, doc.GetAchievementLevel(idx)))[1];
    // A negative cost adds diamonds.
    Tools::CostDiamond(-reward, true);
    doc.ClaimAchievement(idx);
    RefreshAll();
    return Status::Ok();
}

} // namespace nomlet
