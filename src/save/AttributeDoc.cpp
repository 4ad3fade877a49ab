/*
 * Accessors over the growth and equipment record. Slot types and attribute indices are turned into
 * array positions by SlotIndex and AttributeIndex, while item counts and challenge levels are
 * looked up in maps by id. Setters change Data first and then call Save(). Equip and
 * ChallengeSuccess also dispatch events, the first after saving and the second before.
 */
#include "save/AttributeDoc.h"

#include <algorithm>
#include <cassert>

#include "config/ConfigManager.h"
#include "framework/GlobalEvent.h"
#include "save/DocIndex.h"
#include "save/SaveDocManager.h"

namespace nomlet {

AttributeDoc& AttributeDoc::Doc() { return SaveDocManager::Instance().Attribute; }

// The lower bound of 1 makes slot type 1 element 0 of the equipment arrays.
std::optional<size_t> AttributeDoc::SlotIndex(int type) { return DocIndex(type, 1, kEquipSlotCount, "equipment slot"); }

std::optional<size_t> AttributeDoc::AttributeIndex(int typeIdx) {
    return DocIndex(typeIdx, 0, kAttributeTypeCount, "attribute index");
}

// Only the fields whose defaults differ from a new player's values are set; equipment and levels
// already start right through their member initialisers.
void AttributeDoc::Init() {
    Data.Age = 1;
    Data.CurFood = 1;
    Data.UnlockFood = 1;
}

void AttributeDoc::SetAutoEat(bool value) {
    Data.AutoEat = value;
    Save();
}

void AttributeDoc::SetGuideEat(bool value) {
    Data.GuideEat = value;
    Save();
}

void AttributeDoc::SetGuideChew(bool value) {
    Data.GuideChew = value;
    Save();
}

void AttributeDoc::SetGuideDigest(bool value) {
    Data.GuideDigest = value;
    Save();
}

void AttributeDoc::SetAge(int32_t value) {
    Data.Age = value;
    Save();
}

void AttributeDoc::SetCurFood(int32_t value) {
    Data.CurFood = value;
    Save();
}

void AttributeDoc::SetUnlockFood(int32_t value) {
    Data.UnlockFood = value;
    Save();
}

int32_t AttributeDoc::GetEquip(int type) const {
    const auto i = SlotIndex(type);
    return i ? Data.Equipment[*i] : 0;
}

void AttributeDoc::Equip(int32_t id) {
    // The slot comes from the id itself, so an id without a valid slot changes nothing, saves
    // nothing and sends no event. Neither the owned count nor the best level is consulted or
    // changed.
    const auto i = SlotIndex(EquipSlotOf(id));
    if (!i) return;
    Data.Equipment[*i] = id;
    Save();
    // Dispatched last, so that listeners reading GetEquip already see the new item.
    GlobalEvent::Dispatcher().Dispatch(EventName::RefreshEquip);
}

int32_t AttributeDoc::GetEquipLevel(int type) const {
    const auto i = SlotIndex(type);
    return i ? Data.EquipmentLv[*i] : 0;
}

void AttributeDoc::SetEquipLevel(int type, int32_t lv) {
    const auto i = SlotIndex(type);
    if (!i) return;
    Data.EquipmentLv[*i] = lv;
    Save();
}

int32_t AttributeDoc::GetEquipCount(int32_t id) const {
    // find keeps the read from adding an entry for an unknown id, which operator[] would do.
    auto it = Data.EquipCount.find(id);
    return it == Data.EquipCount.end() ? 0 : it->second;
}

void AttributeDoc::SetEquipCount(int32_t id, int32_t count) {
    Data.EquipCount[id] = count;
    Save();
}

int AttributeDoc::BetterEquipCount() const {
    int better = 0;
    for (size_t i = 0; i < Data.Equipment.size(); ++i) {
        // Each slot counts at most once, however large the gap: a level 1 item with a best level
        // of 4 adds 1.
        if (EquipLevelOf(Data.Equipment[i]) < Data.EquipmentLv[i]) ++better;
    }
    return better;
}

int AttributeDoc::CanMergeEquipCount() const {
    // Counts item ids, not items: owned counts of 2, 3 and 7 give 2.
    return static_cast<int>(std::count_if(Data.EquipCount.begin(), Data.EquipCount.end(),
                                          [](const auto& entry) { return entry.second > 2; }));
}

int32_t AttributeDoc::GetAttributeLevel(int typeIdx) const {
    const auto i = AttributeIndex(typeIdx);
    return i ? Data.AttributeLv[*i] : 0;
}

void AttributeDoc::SetAttributeLevel(int typeIdx, int32_t lv) {
    const auto i = AttributeIndex(typeIdx);
    if (!i) return;
    Data.AttributeLv[*i] = lv;
    Save();
}

int32_t AttributeDoc::GetChallengeLevel(int32_t food) const {
    auto it = Data.ChallengeLevel.find(food);
    return it == Data.ChallengeLevel.end() ? 0 : it->second;
}

void AttributeDoc::ChallengeSuccess(int32_t food) {
    // Only a win at the frontier unlocks: with UnlockFood 3, winning food 3 makes it 4 and
    // announces 4, while winning food 2 again leaves it alone. Listeners run before the challenge
    // level below is raised.
    if (Data.UnlockFood < food + 1) {
        Data.UnlockFood = food + 1;
        GlobalEvent::Dispatcher().Dispatch(EventName::UnlockNewFood, food + 1);
    }
    const int32_t level = GetChallengeLevel(food);
    const auto n = static_cast<int32_t>(ConfigManager::tables().TbGlobalSetting.foodChallengeCount().size());
    assert(n >= 1 && "the global setting foodChallengeCount needs at least one entry");
    // With 5 list entries, level 3 rises to 4 and level 4 stays at 4. A food not yet in the map
    // starts from 0.
    Data.ChallengeLevel[food] = std::min(level + 1, n - 1);
    Save();
}

} // namespace nomlet
