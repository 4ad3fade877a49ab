// Every value the code selects is a state the shipped layouts hold, and every state an action keys
// is one of its selector's: a selector whose values the code never gives leaves its widgets in
// their authored state for ever (the quality colours once keyed "1".."5" while the rules give
// "green".."red").
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "config/EquipSlots.h"
#include "config/TableCompiler.h"
#include "engine/AtomicFile.h"
#include "gameplay/Tools.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

namespace nomlet {
namespace {

namespace fs = std::filesystem;
using Values = std::set<std::string>;

// The values the screens select, by selector name (src/ui: each Select call and its values).
std::map<std::string, Values> CodeValues() {
    Values qualities, ages;
    for (int level = 1; level <= kEquipLevelCount; ++level) qualities.insert(std::string(Tools::GetQualitySelectorValue(level)));
    auto compiled = TableCompiler::CompileDirectory(test::SourceDir() / "data/tables");
    EXPECT_TRUE(compiled) << compiled.message();
    if (compiled) {
        for (const auto& age : compiled->tables.TbAge.DataList()) ages.insert(std::to_string(age.Type));
    }
    const Values flag = {"0", "1"};
    return {
        {"quality", qualities},         // AgeUI's equipment, and the equipment and chest items
        {"age", ages},                  // an age's Type
        {"level", {"1", "2", "3"}},     // an achievement's medal tier
        {"mode", {"normal", "challenge"}},
        {"mask", flag}, {"unlock", flag}, {"canequip", flag}, {"selected", flag}, {"success", flag},
        {"adbtnok", flag}, {"c1", flag}, {"guide1", flag}, {"guide2", flag}, {"guide3", flag},
        {"upgrade", flag}, // AgeUI's upgrade button: "0" can upgrade, "1" cannot
        {"afford", flag},  // an attribute row: "1" when the gold at hand pays its next level
    };
}

struct Entity {
    std::string name;
    Values values;
};

// Checks the actions below one selector (a nested selector starts its own scope).
void CheckActions(const nlohmann::json& node, const std::map<int, Entity>& entities, const std::string& path,
                  std::vector<std::string>& faults) {
    const std::string here = path + "/" + node.value("name", std::string());
    std::map<int, Entity> scope = entities;
    for (const auto& component : node.value("components", nlohmann::json::array())) {
        if (component.value("type", "") != "Selector") continue;
        scope.clear();
        for (const auto& s : component.value("selectors", nlohmann::json::array())) {
            Entity entity{s.value("Name", ""), {}};
            for (const auto& v : s.value("Values", nlohmann::json::array())) entity.values.insert(v.get<std::string>());
            scope[s.value("id", 0)] = entity;
        }
    }
    for (const auto& component : node.value("components", nlohmann::json::array())) {
        const std::string type = component.value("type", "");
        if (type == "Selector" || !type.starts_with("Select")) continue;
        std::vector<std::string> keys;
        if (component.contains("Key")) {
            for (const auto& k : component["Key"]) keys.push_back(k.get<std::string>());
        }
        for (const auto& v : component.value("Values", nlohmann::json::array())) keys.push_back(v.value("Key", ""));
        if (!component.contains("selectorId")) continue; // a free action, selected by code directly
        auto entity = scope.find(component["selectorId"].get<int>());
        if (entity == scope.end()) {
            faults.push_back(here + ": " + type + " names a selector id its selector lacks");
            continue;
        }
        for (const std::string& key : keys) {
            if (!entity->second.values.count(key)) faults.push_back(here + ": " + type + " keys \"" + key + "\", not a value of " + entity->second.name);
        }
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) CheckActions(child, scope, here, faults);
}

void CheckSelectors(const nlohmann::json& node, const std::map<std::string, Values>& code, const std::string& path,
                    std::vector<std::string>& faults) {
    const std::string here = path + "/" + node.value("name", std::string());
    for (const auto& component : node.value("components", nlohmann::json::array())) {
        if (component.value("type", "") != "Selector") continue;
        for (const auto& s : component.value("selectors", nlohmann::json::array())) {
            const std::string name = s.value("Name", "");
            auto known = code.find(name);
            if (known == code.end()) {
                faults.push_back(here + ": selector " + name + ": no screen selects it (or add its values here)");
                continue;
            }
            // Every value the code gives must be one the entity takes; the layout may hold more
            // (pictures of ages the table does not reach yet).
            Values held;
            for (const auto& v : s.value("Values", nlohmann::json::array())) held.insert(v.get<std::string>());
            for (const std::string& value : known->second) {
                if (!held.count(value)) faults.push_back(here + ": " + name + " lacks \"" + value + "\", which the code selects");
            }
            const std::string initial = s.value("Value", "");
            if (!known->second.count(initial)) faults.push_back(here + ": " + name + " starts at \"" + initial + "\", which the code never selects");
        }
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) CheckSelectors(child, code, here, faults);
}

TEST(LayoutSelectorsTest, EveryKeyedStateIsAValueTheCodeSelects) {
    const auto code = CodeValues();
    size_t layouts = 0;
    for (const auto& entry : fs::recursive_directory_iterator(test::SourceDir() / "data/Prefab")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        auto bytes = ReadWholeFile(entry.path());
        ASSERT_TRUE(bytes) << bytes.message();
        auto json = nlohmann::json::parse(*bytes, nullptr, false);
        if (json.is_discarded()) continue; // a layout broken on purpose (the window manager's tests)
        std::vector<std::string> faults;
        CheckSelectors(json, code, "", faults);
        CheckActions(json, {}, "", faults);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        ++layouts;
    }
    EXPECT_GE(layouts, 30u);
}

} // namespace
} // namespace nomlet
