// Every shipped window layout builds: its JSON is well formed, every engine and framework
// component in it reads its properties, and every reference resolves. The views and list items
// belong to the layers above (screens, the widget gallery), which register them; here they
// are left out of the copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/AtomicFile.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "framework/FrameworkComponents.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

const std::set<std::string> kScreenTypes = {
    "MainUI", "AttributeUI", "AttributeTypeItem", "AgeUI", "AgeUIEquipItem", "AgeUpgradeUI", "AgeUpgradeAttributeItem",
    "FoodUI", "FoodTypeItem", "UnlockUI", "EquipUI", "EquipTypeItem", "EquipItem", "GetItemUI", "ChestUI", "ChestListItem",
    "ChestInfoItem", "SignInUI", "SignInItem", "AchieveUI", "AchieveItem", "OfflineUI", "GoldResultUI", "ChallengeResultUI",
    "TipsUI", "ShopUI", "ShopListItem", "SettingUI", "RankUI", "ConsoleUI", "TestView", "GalleryUI"};

// Drops the screens layer's components; counts what was dropped.
void StripScreenTypes(nlohmann::json& node, int& dropped) {
    if (auto it = node.find("components"); it != node.end()) {
        auto& list = *it;
        for (size_t i = list.size(); i-- > 0;) {
            const std::string type = list[i].value("type", "");
            if (kScreenTypes.contains(type) && !ComponentRegistry::Find(type)) {
                list.erase(i);
                ++dropped;
            }
        }
    }
    if (auto it = node.find("children"); it != node.end()) {
        for (auto& child : *it) StripScreenTypes(child, dropped);
    }
}

TEST(UILayoutsTest, EveryShippedLayoutBuilds) {
    RegisterFrameworkComponents();
    Engine engine;
    const auto root = test::SourceDir() / "data/Prefab/UI";
    size_t layouts = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        auto bytes = ReadWholeFile(entry.path());
        ASSERT_TRUE(bytes) << bytes.message();
        auto json = nlohmann::json::parse(*bytes, nullptr, false);
        ASSERT_FALSE(json.is_discarded());
        int dropped = 0;
        StripScreenTypes(json, dropped);
        auto prefab = Prefab::FromJson(json, entry.path().string());
        ASSERT_TRUE(prefab) << prefab.message();
        auto made = prefab->Instantiate();
        ASSERT_TRUE(made) << made.message();
        GameObject::Destroy(*made);
        ++layouts;
    }
    engine.Step(0);
    EXPECT_GE(layouts, 25u);
}

} // namespace
} // namespace nomlet
