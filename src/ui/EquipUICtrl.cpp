/*
 * Draws the equipment lists from the attribute document and writes wearing and merging back to it.
 * Opening runs a task that builds the items once, redraws them, waits a frame and then scrolls
 * each list to its worn item; later openings skip the build. A tap ends in OnItemClick, which the
 * merge also calls for each type, so wearing has one path with one set of checks. The items map,
 * keyed by item id, leads from the document's ids to what is on screen.
 */
#include "ui/EquipUICtrl.h"

#include <string>

#include "config/ConfigManager.h"
#include "config/EquipSlots.h"
#include "engine/Awaitables.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "framework/GlobalEvent.h"
#include "framework/Selector.h"
#include "framework/UIManager.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "ui/GetItemUICtrl.h"
#include "ui/ItemGrid.h"

namespace nomlet {

namespace {
constexpr float kItemSpacing = 14; // between two items of a list, and before the first

// A view without a selector, or a selector without the named entity, is left as it is.
void Select(UIView& view, const char* entity, std::string_view value) {
    if (Selector* selector = view.Selector()) {
        if (SelectorEntity* e = selector->Get(entity)) e->Select(std::string(value));
    }
}
} // namespace

void EquipTypeItem::BindWidgets(WidgetBinder& b) {
    b.Bind(TitleTxt, "TitleTxt");
    b.Node(Content, "Content");
}

void EquipItem::BindWidgets(WidgetBinder& b) {
    b.Bind(Icon, "Icon");
    b.Bind(LevelTxt, "LevelTxt");
    b.Bind(NumTxt, "NumTxt");
    b.Node(UsingState, "UsingState");
    b.Bind(NameTxt, "NameTxt");
    b.Bind(ValueTxt, "ValueTxt");
    b.Bind(Button, "Button");
}

// Compares the document's present state with drawn_ and sets only what differs. Until the widgets
// are bound and the id has a table row it returns with drawn_ untouched, so the first call that
// gets through draws everything.
void EquipItem::Refresh() {
    if (!Bound()) return;
    const Equip* row = ConfigManager::tables().TbEquip.GetOrDefault(id);
    if (!row) return;
    const AttributeDoc& doc = AttributeDoc::Doc();
    const int type = EquipSlotOf(id);
    const int level = id % 100;
    // What comes from the id alone (its table row and texts, the run's one language) is drawn
    // when the id is new; what the document holds, whenever it differs from what is shown.
    const Drawn now{id, doc.GetEquipCount(id), Tools::IsEquipUnlock(id), doc.GetEquip(type) == id};
    if (drawn_.id != id) {
        Select(*this, "quality", Tools::GetQualitySelectorValue(row->Lv));
        LevelTxt->SetText(Format("Lv{0}", level));
        NameTxt->SetText(Tools::GetLocalString(std::string(Tools::GetEquipTypeNameKey(type)) + std::to_string(level)));
        ValueTxt->SetText(Tools::GetLocalString(Tools::GetAttributeNameKey(type)) + "x" + Tools::AmountToString(row->Attribute));
    }
    // The id is part of the comparison, so a new id redraws these too, even when its count and
    // flags equal the old ones.
    if (!(drawn_ == now)) {
        Select(*this, "unlock", now.unlocked ? "1" : "0");
        Select(*this, "canequip", now.owned > 0 ? "1" : "0");
        NumTxt->SetText(std::to_string(now.owned));
        UsingState->SetActive(now.worn);
    }
    if (!loader) loader = SpriteAsyncLoader::Create(Icon.Get());
    // Asked again while the icon is not there yet, as every redraw did.
    if (drawn_.id != id || !loader->sprite()) Tools::SetEquipIcon(*loader, id);
    // Stored last, because the tests above need the id that was drawn before this call.
    drawn_ = now;
}

void EquipUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(MergeAllBtn, "MergeAllBtn");
    b.Bind(CloseResultBtn, "CloseResultBtn");
    b.Node(Content, "Content");
    b.Node(MergeResult, "MergeResult");
}

void EquipUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    view->MergeAllBtn->onClick.AddListener([this] { (void)OnClickMergeAll(); });
    view->CloseResultBtn->onClick.AddListener([this] { OnClickCloseResult(); });
    WidgetBinder finder(*root(), LayoutPath());
    // PositionLists reads scrolls[i] as the list of slot type i + 1, so this vector has to keep
    // the order of the types.
    finder.BindAll(scrolls, "Content");
}

void EquipUICtrl::OnOpen() { tasks_.Spawn(ShowAsync()); }

void EquipUICtrl::OnClose() { GlobalEvent::Dispatcher().Dispatch(EventName::CloseMainMenu); }

void EquipUICtrl::OnClickCloseResult() {
    if (view) view->MergeResult->SetActive(false);
}

Task<void> EquipUICtrl::ShowAsync() {
    const bool built = co_await BuildItems();
    if (!built) co_return;
    Refresh();
    // The lists know their items' places once a frame has laid them out.
    co_await NextFrame{};
    PositionLists();
}

// The layout is loaded before anything is created, so a failed load leaves prepared false and the
// next opening tries again.
Task<bool> EquipUICtrl::BuildItems() {
    if (prepared) co_return true;
    const std::string path = kItemPath; // a named string: see the note on co_await temporaries
    Result<nomlet::Prefab> layout = co_await LoadItemLayout(path);
    if (!layout) {
        Log::Error("EquipUICtrl: {0}", layout.message());
        co_return false;
    }
    if (prepared) co_return true; // an earlier opening finished first
    // The window may have lost its view while the layout was loading.
    if (!view) co_return false;
    std::vector<Handle<EquipTypeItem>> lists;
    WidgetBinder finder(*root(), LayoutPath());
    finder.BindAll(lists, "Content");
    int type = 0;
    for (Handle<EquipTypeItem>& list : lists) {
        ++type;
        // Types count from 1 in the order the lists were found; a missing list ends the loop.
        if (!list || type > kEquipSlotCount) break;
        if (Status bound = list->Bind(LayoutPath()); !bound) {
            Log::Error("{0}", bound.message());
            co_return false;
        }
        list->TitleTxt->SetText(Tools::GetLocalString(Tools::GetEquipTypeNameKey(type)));
        std::vector<Handle<EquipItem>> made;
        if (!FillGrid(*list->Content, *layout, kLevels, made, "EquipUICtrl")) co_return false;
        float x = kItemSpacing;
        for (int level = 1; level <= kLevels; ++level) {
            EquipItem* item = made[static_cast<size_t>(level - 1)].Get();
            const int id = EquipId(type, level);
            item->SetId(id);
            // A name of its own, so that a script reaches it: "EquipItem_103/Button".
            item->gameObject().SetName("EquipItem_" + std::to_string(id));
            item->Button->onClick.AddListener([this, id] { (void)OnItemClick(id); });
            item->gameObject().SetActive(true);
            if (RectTransform* rect = item->gameObject().GetComponent<RectTransform>()) {
                // Anchored to the content's left edge at half height, so x is a distance from that
                // edge. Items 100 wide land at 14, 128, 242 and so on. After the last one x
                // includes the closing gap, which makes it the content's width: 14 + 20 x 114 =
                // 2294.
                rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0.5f};
                rect->SetAnchoredPosition({x, 0});
                x += rect->sizeDelta.x + kItemSpacing;
            }
            items[id] = Handle<EquipItem>(item);
        }
        if (RectTransform* content = list->Content->GetComponent<RectTransform>()) {
            content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, x);
        }
    }
    prepared = true;
    co_return true;
}

void EquipUICtrl::PositionLists() {
    const AttributeDoc& doc = AttributeDoc::Doc();
    for (size_t i = 0; i < scrolls.size(); ++i) {
        ScrollView* scroll = scrolls[i].Get();
        auto it = items.find(doc.GetEquip(static_cast<int>(i) + 1));
        // A worn id with no item in the map leaves that list where it is.
        if (!scroll || it == items.end() || !it->second) continue;
        const RectTransform* rect = it->second->gameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        // The worn item's left edge (with the gap before it) at the list's start.
        scroll->StopMovement();
        // An item at x = 242 gives -(242 - 14) = -228; the level 1 item at 14 gives 0, the
        // unscrolled position.
        scroll->SetContentPosition({-(rect->anchoredPosition().x - kItemSpacing), 0});
    }
}

void EquipUICtrl::Refresh() {
    for (auto& [id, item] : items) {
        if (item) item->Refresh();
    }
}

// Ids without an item are ignored, so OnItemClick can pass the previously worn id unchecked.
void EquipUICtrl::RefreshItem(int id) {
    if (auto it = items.find(id); it != items.end() && it->second) it->second->Refresh();
}

// Each refusal returns its error before the document or the screen is touched, which lets
// OnClickMergeAll call this for every type and drop the result.
Status EquipUICtrl::OnItemClick(int id) {
    if (!ConfigManager::tables().TbEquip.GetOrDefault(id)) return MakeError("no equipment item " + std::to_string(id));
    AttributeDoc& doc = AttributeDoc::Doc();
    if (!Tools::IsEquipUnlock(id) || doc.GetEquipCount(id) <= 0) return MakeError("item " + std::to_string(id) + " is not owned");
    // Read before doc.Equip replaces it, because the item taken off has to be redrawn as well.
    const int before = doc.GetEquip(EquipSlotOf(id));
    if (before == id) return MakeError("item " + std::to_string(id) + " is already equipped");
    Sfx::Play("Select");
    doc.Equip(id);
    RefreshItem(before);
    RefreshItem(id);
    ClickerMain& controller = ClickerMain::Instance();
    controller.RefreshAttrubute();
    controller.RefreshEquip();
    return Status::Ok();
}

// True in two cases, the two things OnClickMergeAll acts on: the item at a type's equip level is
// owned but not worn, or a level below the last is held three times.
bool EquipUICtrl::CanMerge() {
    const AttributeDoc& doc = AttributeDoc::Doc();
    // Asked about once a second: when no item is held three times, the levels need no look.
    const bool anyTriple = doc.CanMergeEquipCount() > 0;
    for (int type = 1; type <= kEquipSlotCount; ++type) {
        if (doc.GetEquip(type) != EquipId(type, doc.GetEquipLevel(type)) && doc.GetEquipCount(EquipId(type, doc.GetEquipLevel(type))) > 0) return true;
        if (!anyTriple) continue;
        for (int level = 1; level < kLevels; ++level) {
            if (doc.GetEquipCount(EquipId(type, level)) >= 3) return true;
        }
    }
    return false;
}

// Goes up the levels of each type, so what one level produces is counted when the next is read and
// can merge again in the same press. With 12 of level 1 and 1 of level 2, level 1 yields 4; level
// 2 then holds 5, yields 1 of level 3 and keeps 2. The reward map ends with 1 of level 2 (4 less
// 3) and 1 of level 3.
Status EquipUICtrl::OnClickMergeAll(std::map<int, int>* produced) {
    AttributeDoc& doc = AttributeDoc::Doc();
    std::map<int, int> reward;
    for (int type = 1; type <= kEquipSlotCount; ++type) {
        for (int level = 1; level < kLevels; ++level) {
            const int id = EquipId(type, level);
            const int n = doc.GetEquipCount(id);
            if (n < 3) continue;
            const int b = n / 3;
            // Plain assignment is enough, since each id + 1 comes up once in a press.
            reward[id + 1] = b;
            // What the merge of the level below produced in this same press, less what it fed on.
            if (auto it = reward.find(id); it != reward.end()) {
                if (3 * b < it->second) {
                    it->second -= 3 * b;
                } else {
                    reward.erase(it);
                }
            }
            doc.SetEquipCount(id, n % 3);
            Tools::AddEquipCount(id + 1, b);
        }
        // Wear the best item of the type (nothing when it is worn already or not owned).
        (void)OnItemClick(EquipId(type, doc.GetEquipLevel(type)));
    }
    // Every merge enters the level above, and that entry is erased only after a higher one was
    // added, so an empty map means that nothing merged.
    if (!reward.empty()) {
        Refresh();
        UIManager::Instance().Get<GetItemUICtrl>()->Show(reward);
        UIManager::Instance().Pop<GetItemUICtrl>();
    }
    // Moved only after Show has been given the map; when nothing merged the caller's map becomes
    // empty.
    if (produced) *produced = std::move(reward);
    return Status::Ok();
}

} // namespace nomlet
