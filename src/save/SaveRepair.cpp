/*
 * Checks the ids and levels in the attribute document against the tables and replaces those the
 * tables do not have. Nearest picks most of the replacements, while Fix writes the new value and
 * records what changed. Apply runs the checks in a fixed order, because the current food is judged
 * against the unlocked food repaired just before it. The document is saved once at the end, and
 * ApplyToGame logs the recorded lines.
 */
#include "save/SaveRepair.h"

#include <cstdlib>
#include <iterator>
#include <string_view>

#include "config/ConfigManager.h"
#include "config/EquipSlots.h"
#include "config/Tables.h"
#include "engine/Log.h"
#include "save/AttributeDoc.h"

namespace nomlet {

namespace {

// The key of `list` nearest to `value` among those `fits` accepts (the lower one on a tie);
// `fallback` when none fits.
template <typename Record, typename Fits>
int32_t Nearest(const std::vector<Record>& list, int32_t value, int32_t fallback, Fits fits) {
    bool found = false;
    int32_t best = fallback;
    long long bestDistance = 0;
    for (const Record& record : list) {
        if (!fits(record)) continue;
        // Widened to 64 bits before the subtraction, since a saved value near the int32_t limits
        // would overflow in 32.
        const long long distance = std::llabs(static_cast<long long>(record.Key()) - value);
        // With keys 1 and 3 and value 2 both distances are 1, and the lower key wins whatever the
        // order of the list.
        if (!found || distance < bestDistance || (distance == bestDistance && record.Key() < best)) {
            found = true;
            best = record.Key();
            bestDistance = distance;
        }
    }
    return best;
}

void Fix(std::vector<std::string>& changes, int32_t& field, int32_t repaired, std::string_view name, std::string_view why) {
    // A fallback equal to the bad value changes nothing, so it adds no line and does not cause a
    // save.
    if (field == repaired) return;
    // The line quotes the old value, so it is built before the field is overwritten.
    changes.push_back("Attribute." + std::string(name) + " " + std::to_string(field) + " " + std::string(why) + "; " +
                      std::to_string(repaired) + " instead");
    field = repaired;
}

} // namespace

std::vector<std::string> SaveRepair::Apply(AttributeDoc& attributes, const Tables& tables) {
    std::vector<std::string> changes;
    AttributeDocData& data = attributes.Data;
    const auto any = [](const auto&) { return true; };
    const auto ordinaryFood = [](const Food& food) { return food.Type != 1; };

    if (!tables.TbAge.GetOrDefault(data.Age)) {
        Fix(changes, data.Age, Nearest(tables.TbAge.DataList(), data.Age, 1, any), "Age", "is no age");
    }
    const Food* unlocked = tables.TbFood.GetOrDefault(data.UnlockFood);
    if (!unlocked || !ordinaryFood(*unlocked)) {
        Fix(changes, data.UnlockFood, Nearest(tables.TbFood.DataList(), data.UnlockFood, 1, ordinaryFood), "UnlockFood",
            "is no food");
    }
    const Food* current = tables.TbFood.GetOrDefault(data.CurFood);
    // The limit is the unlocked food after its own repair. A current food of 8 with food 5
    // unlocked becomes 5, the nearest id still within the limit.
    if (!current || !ordinaryFood(*current) || data.CurFood > data.UnlockFood) {
        const int32_t limit = data.UnlockFood;
        Fix(changes, data.CurFood,
            Nearest(tables.TbFood.DataList(), data.CurFood, 1,
                    [&](const Food& food) { return ordinaryFood(food) && food.Id <= limit; }),
            "CurFood", "is no unlocked food");
    }
    // Slots count from 1 and the saved arrays from 0, so slot 1 is element 0.
    for (int slot = 1; slot <= kEquipSlotCount; ++slot) {
        const size_t i = static_cast<size_t>(slot - 1);
        const auto inSlot = [slot](const Equip& item) { return item.Type == slot; };
        const Equip* worn = tables.TbEquip.GetOrDefault(data.Equipment[i]);
        if (!worn || worn->Type != slot) {
            // The item a new document wears: a nearer id could be an item the player never owned.
            Fix(changes, data.Equipment[i], EquipId(slot, 1), "Equipment[" + std::to_string(i) + "]",
                "is no item of slot " + std::to_string(slot));
        }
        const int32_t bestId = EquipId(slot, data.EquipmentLv[i]);
        // The level is tested as well as the id, because a level below 1 is wrong even if the id
        // computed from it is in the table.
        if (!tables.TbEquip.GetOrDefault(bestId) || data.EquipmentLv[i] < 1) {
            // The search runs on ids within the slot, and the id found is turned back into a
            // level; a slot without items falls back to level 1's id.
            const int32_t nearest = Nearest(tables.TbEquip.DataList(), bestId, EquipId(slot, 1), inSlot);
            Fix(changes, data.EquipmentLv[i], EquipLevelOf(nearest), "EquipmentLv[" + std::to_string(i) + "]",
                "is no level of slot " + std::to_string(slot));
        }
        if (data.AttributeLv[i] < 1) {
            Fix(changes, data.AttributeLv[i], 1, "AttributeLv[" + std::to_string(i) + "]", "is below 1");
        }
    }
    for (auto it = data.EquipCount.begin(); it != data.EquipCount.end();) {
        if (tables.TbEquip.GetOrDefault(it->first)) {
            ++it;
            continue;
        }
        // Built before the erase, which invalidates the iterator it reads from.
        changes.push_back("Attribute.EquipCount " + std::to_string(it->first) + " is no item; dropped");
        it = data.EquipCount.erase(it);
    }
    // Tables and document in agreement leave the document unsaved.
    if (!changes.empty()) attributes.Save();
    return changes;
}

void SaveRepair::ApplyToGame() {
    for (const std::string& change : Apply(AttributeDoc::Doc(), ConfigManager::tables())) {
        Log::Warning("save: {0}", change);
    }
}

} // namespace nomlet
