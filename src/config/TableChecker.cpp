/*
 * Runs rule checks over tables that have already compiled and returns each broken rule as a line
 * of text with its place in the source. Check drives it: the global settings go first through
 * CheckGlobal, then equipment, ages, foods, modules, chests and texts are walked in turn. One
 * Report is shared by these steps; it turns a table name and row index into a path and line using
 * the source info that TableCompiler recorded. Later steps lean on earlier results: modules need
 * the food levels collected just before, and chests take their level range from the global
 * settings. A broken rule never ends the run, so one pass shows all findings. ParseRequiredKeys
 * supplies the localization keys that the last step looks up.
 */
#include "config/TableChecker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "config/EquipSlots.h"
#include "engine/AtomicFile.h"
#include "engine/Excerpt.h"

namespace nomlet {

namespace {

// Collects problems with the location of the row they concern.
class Report {
public:
    // Keeps only a reference, so the compiled tables must outlive the report.
    explicit Report(const CompiledTables& compiled) : compiled_(compiled) {}

    // Row `index` (in DataList order) of `table`.
    void Row(std::string_view table, size_t index, std::string_view field, const std::string& what) {
        Add(RowLocation(table, index), field, what);
    }
    // Something missing from a whole table: reported at its header.
    void Table(std::string_view table, std::string_view field, const std::string& what) {
        // A table without source info is named by its table name alone, so the problem is still
        // reported.
        auto it = compiled_.sources.find(table);
        std::string where = it == compiled_.sources.end()
                                ? std::string(table)
                                : it->second.path + ":" + std::to_string(it->second.headerLine);
        Add(where, field, what);
    }
    // For problems whose place is already known as text, such as a required key's own line.
    void At(const std::string& location, std::string_view field, const std::string& what) { Add(location, field, what); }

    // Moves the lines out and leaves the report's list unspecified, so this is the last call made
    // on it.
    std::vector<std::string> Take() { return std::move(lines_); }

private:
    // The index picks a line from rowLines, which the compiler fills in step with the records.
    // Without source info, or with an index past its end, the result is the table name and a row
    // number counted from 1: index 0 gives "row 1".
    std::string RowLocation(std::string_view table, size_t index) const {
        auto it = compiled_.sources.find(table);
        if (it == compiled_.sources.end() || index >= it->second.rowLines.size()) {
            return std::string(table) + " row " + std::to_string(index + 1);
        }
        return it->second.path + ":" + std::to_string(it->second.rowLines[index]);
    }
    void Add(const std::string& where, std::string_view field, const std::string& what) {
        lines_.push_back(where + ": field " + std::string(field) + ": " + what);
    }

    const CompiledTables& compiled_;
    std::vector<std::string> lines_;
};

// Stream formatting keeps the messages short: -0.5 prints as "-0.5", where std::to_string would
// give "-0.500000".
std::string Num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The settings are a single-row table, so every problem here is reported at row index 0 and only
// the field name tells them apart.
void CheckGlobal(const GlobalSetting& g, Report& report) {
    const std::string_view t = GlobalSetting::kTableName;
    const auto formula = [&](std::string_view name, const std::vector<float>& f) {
        if (f.size() != 4) {
            // The size is tested first because the next branch reads f[0], which an empty list
            // doesn't have.
            report.Row(t, 0, name, "a formula is four numbers a;b;c;d, found " + std::to_string(f.size()));
        } else if (!(f[0] > 0)) {
            report.Row(t, 0, name, "the base a must be above 0");
        }
    };
    formula("attributeFormular1", g.attributeFormular1);
    formula("attributeFormular2", g.attributeFormular2);
    formula("attributeFormular3", g.attributeFormular3);
    formula("attributeFormular4", g.attributeFormular4);
    formula("attributeFormular5", g.attributeFormular5);
    formula("attributeFormular6", g.attributeFormular6);
    formula("attributeFormular7", g.attributeFormular7);
    formula("attributeUpgradeCostFormular", g.attributeUpgradeCostFormular);

    // A wantSize of 0 accepts any length except empty. With a fixed size, an empty list gives two
    // problems: that it is empty, and that the count is wrong.
    const auto positiveList = [&](std::string_view name, const std::vector<int32_t>& list, size_t wantSize) {
        if (list.empty()) report.Row(t, 0, name, "must not be empty");
        if (wantSize != 0 && list.size() != wantSize) {
            report.Row(t, 0, name, "needs " + std::to_string(wantSize) + " entries, found " + std::to_string(list.size()));
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] <= 0) report.Row(t, 0, name, "entry " + std::to_string(i + 1) + " must be above 0");
        }
    };
    positiveList("chestUpgradeCount", g.chestUpgradeCount, 0);
    positiveList("signInDiamondCount", g.signInDiamondCount, TableChecker::kSignInDays);
    positiveList("foodChallengeCount", g.foodChallengeCount, 0);
    positiveList("openChestCost", g.openChestCost, 3);

    if (g.shopDiamondPackage.empty()) report.Row(t, 0, "shopDiamondPackage", "must offer at least one package");
    for (size_t i = 0; i < g.shopDiamondPackage.size(); ++i) {
        const auto& p = g.shopDiamondPackage[i];
        // The size test comes first, so p[0] and p[1] are read only when both exist.
        if (p.size() != 2 || p[0] <= 0 || p[1] <= 0) {
            report.Row(t, 0, "shopDiamondPackage",
                       "package " + std::to_string(i + 1) + " must be diamonds;price, both above 0");
        }
    }

    const auto positive = [&](std::string_view name, double v) {
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // reported too. The same form is used for the other number checks below.
        if (!(v > 0)) report.Row(t, 0, name, "must be above 0, is " + Num(v));
    };
    const auto notNegative = [&](std::string_view name, double v) {
        if (!(v >= 0)) report.Row(t, 0, name, "must not be negative, is " + Num(v));
    };
    positive("intervalEat", g.intervalEat);
    positive("intervalChew", g.intervalChew);
    positive("intervalChest", g.intervalChest);
    positive("foodChallengeTime", g.foodChallengeTime);
    notNegative("foodChallengeTimeCompensation", g.foodChallengeTimeCompensation);
    notNegative("shopNewbiePackage", g.shopNewbiePackage);
    positive("foodChallengeExtraReward", g.foodChallengeExtraReward);
    notNegative("offlineAttenuation", g.offlineAttenuation);
    notNegative("offlineMinTime", g.offlineMinTime);
    notNegative("offlineMaxTime", g.offlineMaxTime);
    positive("conversion", g.conversion);
    notNegative("dailyGoldTime", g.dailyGoldTime);
    positive("goldFoodCD", g.goldFoodCD);

    // Pairs each list with its field name for the messages; the pointers refer into g and avoid
    // copying the nested lists.
    const std::vector<std::pair<std::string_view, const GlobalSetting::IntListList*>> achievements = {
        {"achievement1", &g.achievement1}, {"achievement2", &g.achievement2}, {"achievement3", &g.achievement3},
        {"achievement4", &g.achievement4}, {"achievement5", &g.achievement5}, {"achievement6", &g.achievement6}};
    for (const auto& [name, levels] : achievements) {
        if (levels->size() != TableChecker::kAchievementLevels) {
            report.Row(t, 0, name,
                       "needs " + std::to_string(TableChecker::kAchievementLevels) + " levels target;diamonds, found " +
                           std::to_string(levels->size()));
        }
        // Targets may repeat but not fall. Starting at 0 lets any positive first target pass.
        int previous = 0;
        for (size_t i = 0; i < levels->size(); ++i) {
            const auto& level = (*levels)[i];
            // A reward of 0 diamonds is accepted; only a negative one is refused. Levels are
            // numbered from 0 in these messages, while the packages and list entries above count
            // from 1.
            if (level.size() != 2 || level[0] <= 0 || level[1] < 0) {
                report.Row(t, 0, name, "level " + std::to_string(i) + " must be target;diamonds with a target above 0");
                continue;
            }
            if (level[0] < previous) {
                report.Row(t, 0, name, "level " + std::to_string(i) + " has a lower target than level " +
                                           std::to_string(i - 1));
            }
            // Updated even after a drop, so each level is compared with its neighbour and not with
            // the highest so far: targets 10;20;15;18 give one problem, at level 2, because 18 is
            // not below 15.
            previous = level[0];
        }
    }
}

} // namespace

std::vector<TableChecker::RequiredKey> TableChecker::ParseRequiredKeys(std::string_view text, std::string_view origin) {
    std::vector<RequiredKey> keys;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before anything is skipped, so blank and comment lines don't shift the reported
        // locations.
        ++number;
        // Cuts at the first '#' wherever it stands, so neither a key nor a placeholder can contain
        // one.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        RequiredKey key;
        // Nothing is left on a blank line or one that was only a comment.
        if (!(words >> key.key)) continue;
        std::string placeholder;
        while (words >> placeholder) key.placeholders.push_back(placeholder);
        key.location = std::string(origin) + ":" + std::to_string(number);
        keys.push_back(std::move(key));
    }
    return keys;
}

// The path given here becomes the start of every key's location.
Result<std::vector<TableChecker::RequiredKey>> TableChecker::ReadRequiredKeys(const std::filesystem::path& file) {
    Result<std::string> text = ReadWholeFile(file);
    if (!text) return text.error();
    return ParseRequiredKeys(*text, file.string());
}

std::vector<std::string> TableChecker::Check(const CompiledTables& compiled, const std::vector<RequiredKey>& requiredKeys) {
    const Tables& tables = compiled.tables;
    Report report(compiled);
    CheckGlobal(tables.TbGlobalSetting.Data(), report);
    const GlobalSetting& g = tables.TbGlobalSetting.Data();

    const auto& texts = tables.TbLocalizationData;
    // Takes the reporting step as a callable, because each caller knows its own table, row and
    // field. An empty key gets its own message instead of a failed lookup.
    const auto needText = [&](auto&& where, const std::string& key) {
        if (key.empty()) {
            where("is empty; a localization key is needed");
        } else if (texts.GetOrDefault(key) == nullptr) {
            where("localization key \"" + Excerpt(key) + "\" has no row in tblocalizationdata");
        }
    };

    // Equipment: every slot at every level, by the id rule.
    const auto& equips = tables.TbEquip.DataList();
    for (size_t i = 0; i < equips.size(); ++i) {
        const Equip& e = equips[i];
        const int slot = EquipSlotOf(e.Id);
        const int level = EquipLevelOf(e.Id);
        // Slot and level mean something only for an Id that fits the rule, so a bad Id ends the
        // checks of this row; the comparisons below would otherwise add misleading problems.
        if (!IsEquipId(e.Id)) {
            report.Row(Equip::kTableName, i, "Id",
                       "Id " + std::to_string(e.Id) + " is not 100 x slot (1-" + std::to_string(kEquipSlotCount) +
                           ") + level (1-" + std::to_string(kEquipLevelCount) + ")");
            continue;
        }
        // Type and Lv repeat what the Id already says and must agree with it: with both parts in
        // range, Id 203 calls for Type 2 and Lv 3.
        if (e.Type != slot) report.Row(Equip::kTableName, i, "Type", "must be " + std::to_string(slot) + ", the slot of Id " + std::to_string(e.Id));
        if (e.Lv != level) report.Row(Equip::kTableName, i, "Lv", "must be " + std::to_string(level) + ", the level of Id " + std::to_string(e.Id));
        if (e.Icon.empty()) report.Row(Equip::kTableName, i, "Icon", "is empty");
        // Infinity would pass the comparison with 0, hence the separate finite test.
        if (!(e.Attribute > 0) || !std::isfinite(e.Attribute)) report.Row(Equip::kTableName, i, "Attribute", "must be above 0");
        // The name's key is built from the slot's prefix and the level, not read from a column, so
        // a missing text is reported against Id.
        needText([&](const std::string& w) { report.Row(Equip::kTableName, i, "Id", "the item's name: " + w); },
                 std::string(EquipSlotNameKey(slot)) + std::to_string(level));
    }
    // The loop above sees only rows that exist. This one walks the full grid of slots and levels
    // to find the absent ones, and reports at the header since there is no row to point at.
    for (int slot = 1; slot <= kEquipSlotCount; ++slot) {
        for (int level = 1; level <= kEquipLevelCount; ++level) {
            const int id = EquipId(slot, level);
            if (!tables.TbEquip.GetOrDefault(id)) {
                report.Table(Equip::kTableName, "Id", "slot " + std::to_string(slot) + " has no level " +
                                                           std::to_string(level) + " (Id " + std::to_string(id) + ")");
            }
        }
    }

    // Ages: numbered 1..N; age A needs level A equipment in every slot; Types 1..M without gaps.
    const auto& ages = tables.TbAge.DataList();
    if (ages.empty()) report.Table(Age::kTableName, "Id", "there are no ages");
    // Several ages may share a Type; the set folds the repeats and yields the values in ascending
    // order.
    std::set<int> types;
    for (size_t i = 0; i < ages.size(); ++i) {
        const Age& a = ages[i];
        // The Id must match the row's position, so two swapped rows are both reported even though
        // each number is present.
        if (a.Id != static_cast<int>(i) + 1) {
            report.Row(Age::kTableName, i, "Id", "ages are numbered 1, 2, 3 ... in order; expected " + std::to_string(i + 1));
        }
        if (a.Type < 1) report.Row(Age::kTableName, i, "Type", "must be 1 or more");
        types.insert(a.Type);
        if (a.Attribute.size() != static_cast<size_t>(kAttributeTypeCount)) {
            report.Row(Age::kTableName, i, "Attribute",
                       "needs " + std::to_string(kAttributeTypeCount) + " multipliers, found " + std::to_string(a.Attribute.size()));
        }
        for (size_t k = 0; k < a.Attribute.size(); ++k) {
            if (!(a.Attribute[k] > 0)) report.Row(Age::kTableName, i, "Attribute", "multiplier " + std::to_string(k + 1) + " must be above 0");
        }
        needText([&](const std::string& w) { report.Row(Age::kTableName, i, "Name", w); }, a.Name);
        // The first age is exempt from this requirement.
        if (a.Id >= 2) {
            for (int slot = 1; slot <= kEquipSlotCount; ++slot) {
                if (!tables.TbEquip.GetOrDefault(EquipId(slot, a.Id))) {
                    report.Row(Age::kTableName, i, "Id", "age " + std::to_string(a.Id) + " needs level " + std::to_string(a.Id) +
                                                              " equipment in every slot, but there is no Id " +
                                                              std::to_string(EquipId(slot, a.Id)));
                    // One missing slot is enough to show that the age can't be met, so each age
                    // gets at most one such line.
                    break;
                }
            }
        }
    }
    int expectedType = 1;
    for (int type : types) {
        if (type >= 1 && type != expectedType) {
            report.Table(Age::kTableName, "Type", "age Types must run 1, 2, 3 ... without gaps; " +
                                                     std::to_string(expectedType) + " is missing");
            break;
        }
        ++expectedType;
    }

    // Foods: ordinary foods numbered 1..N, the gold food 999 of Type 1.
    const auto& foods = tables.TbFood.DataList();
    // Ids of the ordinary foods only. Leaving out 999 keeps it from counting as a gap in the
    // numbering, and also means a module can't name it as its condition.
    std::set<int> foodLevels;
    for (size_t i = 0; i < foods.size(); ++i) {
        const Food& f = foods[i];
        if (f.Id == Food::kGoldFoodId) {
            // Type 1 and Id 999 go together in both directions: the gold food must have it and no
            // other food may.
            if (f.Type != 1) report.Row(Food::kTableName, i, "Type", "the gold food 999 must have Type 1");
        } else {
            if (f.Type == 1) report.Row(Food::kTableName, i, "Type", "only the gold food 999 has Type 1");
            foodLevels.insert(f.Id);
        }
        if (!(f.Gold > 0) || !std::isfinite(f.Gold)) report.Row(Food::kTableName, i, "Gold", "must be above 0");
        if (f.Name.empty()) report.Row(Food::kTableName, i, "Name", "is empty");
        if (f.Vertival != 0 && f.Vertival != 1) report.Row(Food::kTableName, i, "Vertival", "must be 0 (flat) or 1 (upright)");
    }
    if (!tables.TbFood.GetOrDefault(Food::kGoldFoodId)) report.Table(Food::kTableName, "Id", "the gold food 999 is missing");
    int expectedFood = 1;
    for (int id : foodLevels) {
        // The set is sorted, so the first mismatch is the lowest gap: Ids 1, 2, 4 meet 4 where 3
        // is expected and report 3. Stopping there avoids a line for each later food.
        if (id != expectedFood) {
            report.Table(Food::kTableName, "Id", "ordinary foods must be numbered 1, 2, 3 ...; " +
                                                     std::to_string(expectedFood) + " is missing");
            break;
        }
        ++expectedFood;
    }
    // With no ordinary foods the loop above never runs, so this case needs its own check.
    if (foodLevels.empty()) report.Table(Food::kTableName, "Id", "there is no ordinary food");

    // Modules open at food levels that exist.
    const auto& modules = tables.TbModule.DataList();
    for (size_t i = 0; i < modules.size(); ++i) {
        // Condition is compared with food Ids, so it relies on foodLevels being complete by now.
        if (!foodLevels.contains(modules[i].Condition)) {
            report.Row(Module::kTableName, i, "Condition", "food level " + std::to_string(modules[i].Condition) + " does not exist");
        }
    }

    // Chests: one row per kind and level; prizes are equipment with weights.
    const int chestLevels = static_cast<int>(g.chestUpgradeCount.size());
    const auto& chests = tables.TbChest.DataList();
    std::map<std::pair<int, int>, size_t> chestRow;
    for (size_t i = 0; i < chests.size(); ++i) {
        const Chest& c = chests[i];
        if (c.Type < 1 || c.Type > kChestKinds) {
            report.Row(Chest::kTableName, i, "Type", "chest kinds are 1 to " + std::to_string(kChestKinds));
        }
        if (c.Lv < 1 || c.Lv > chestLevels) {
            report.Row(Chest::kTableName, i, "Lv", "chest levels run 1 to " + std::to_string(chestLevels) +
                                                       " (the entries of chestUpgradeCount)");
        }
        // The emplace leaves the first row of a kind and level in place and returns false for a
        // later one.
        if (auto [it, fresh] = chestRow.emplace(std::pair{c.Type, c.Lv}, i); !fresh) {
            report.Row(Chest::kTableName, i, "Lv", "kind " + std::to_string(c.Type) + " level " + std::to_string(c.Lv) +
                                                       " has two rows; only the first is ever used");
        }
        if (c.Weight.empty()) report.Row(Chest::kTableName, i, "Weight", "has no prizes");
        // Wider than the 32-bit weights, so that adding them up doesn't overflow.
        int64_t total = 0;
        for (size_t p = 0; p < c.Weight.size(); ++p) {
            const auto& prize = c.Weight[p];
            if (prize.size() != 2) {
                report.Row(Chest::kTableName, i, "Weight", "prize " + std::to_string(p + 1) + " must be equipmentId;weight");
                // A malformed prize has no dependable Id or weight, so it is left out of the
                // total.
                continue;
            }
            if (!tables.TbEquip.GetOrDefault(prize[0])) {
                report.Row(Chest::kTableName, i, "Weight", "prize " + std::to_string(p + 1) + ": " + std::to_string(prize[0]) +
                                                               " is not an equipment Id");
            }
            if (prize[1] < 0) report.Row(Chest::kTableName, i, "Weight", "prize " + std::to_string(p + 1) + " has a negative weight");
            total += prize[1];
        }
        // Single weights of 0 are allowed as long as the sum is above 0: 101;0|102;5 passes,
        // 101;0|102;0 doesn't. An empty list was already reported above.
        if (!c.Weight.empty() && total <= 0) report.Row(Chest::kTableName, i, "Weight", "the weights add up to nothing");
    }
    for (int kind = 1; kind <= kChestKinds; ++kind) {
        for (int level = 1; level <= chestLevels; ++level) {
            // Rows with a kind or level out of range are in the map too, but only valid pairs are
            // asked for, so they can't stand in for a missing row.
            if (!chestRow.contains({kind, level})) {
                report.Table(Chest::kTableName, "Lv", "kind " + std::to_string(kind) + " has no row for level " + std::to_string(level));
            }
        }
    }

    // Texts: no empty text, and every key the code asks for.
    const auto& rows = texts.DataList();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].ZH.empty()) report.Row(LocalizationData::kTableName, i, "ZH", "the text of \"" + Excerpt(rows[i].KEY) + "\" is empty");
    }
    for (const RequiredKey& required : requiredKeys) {
        const LocalizationData* row = texts.GetOrDefault(required.key);
        if (!row) {
            // There is no table row to point at, so the problem is placed at the line that demands
            // the key.
            report.At(required.location, "KEY", "localization key \"" + Excerpt(required.key) + "\" has no row in tblocalizationdata");
            continue;
        }
        for (const std::string& placeholder : required.placeholders) {
            // A plain substring search: the placeholder must appear in the text exactly as the key
            // list spells it.
            if (row->ZH.find(placeholder) == std::string::npos) {
                // The lookup returned a pointer without an index, and the report needs the index
                // to find the line. The linear search runs only when a placeholder is missing.
                auto it = std::find_if(rows.begin(), rows.end(), [&](const LocalizationData& d) { return d.KEY == required.key; });
                report.Row(LocalizationData::kTableName, static_cast<size_t>(it - rows.begin()), "ZH",
                           "the text of \"" + Excerpt(required.key) + "\" must hold " + placeholder);
            }
        }
    }
    return report.Take();
}

} // namespace nomlet
