// Every shipped prefab (window layouts, list items, the UI root, the scene's templates) survives
// being built and copied back: what a component reads from it, it writes again unchanged, and the
// copy builds to the same copy. Window copies (Instantiate of a live object) depend on this. The
// components of every layer up to the start-up are registered here; the screens' views and items
// come from the layer above and are left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/AnimatorAssets.h"
#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "framework/FrameworkComponents.h"
#include "gameplay/ActorComponents.h"
#include "services/LocalizationComponents.h"
#include "support/PrefabRoundTrip.h"
#include "support/TempDir.h"
#include "ui/GalleryUICtrl.h"
#include "ui/Screens.h"

namespace nomlet {
namespace {

TEST(ShippedPrefabsTest, EveryPrefabReadsAsItIsWritten) {
    RegisterFrameworkComponents();
    RegisterActorComponents();
    RegisterLocalizationComponents();
    // The screens' views too: every layout round-trips with its real view types.
    RegisterScreens();
    RegisterGallery();
    Engine engine;
    // The scene's actor reads its animation data.
    AnimatorAssets::SetSource(AnimatorAssets::FolderSource(test::SourceDir() / "data"));
    size_t prefabs = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SourceDir() / "data/Prefab")) {
        if (entry.path().extension() != ".json") continue;
        // A layout that is broken on purpose, for the window manager's error path.
        if (entry.path().filename() == "TestBrokenUI.json") continue;
        SCOPED_TRACE(entry.path().string());
        auto bytes = ReadWholeFile(entry.path());
        ASSERT_TRUE(bytes) << bytes.message();
        auto json = nlohmann::json::parse(*bytes, nullptr, false);
        ASSERT_FALSE(json.is_discarded());
        test::StripUnregistered(json, test::ScreenAndDataTypes());
        auto prefab = Prefab::FromJson(json, entry.path().string());
        ASSERT_TRUE(prefab) << prefab.message();
        const auto faults = test::RoundTripFaults(*prefab);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        ++prefabs;
    }
    AnimatorAssets::SetSource(nullptr);
    engine.Step(0);
    EXPECT_GE(prefabs, 30u);
}

// Every button and toggle of a window clicks when pressed, with a sound the game ships; the three
// tap buttons are left silent because the eating itself sounds.
TEST(ShippedPrefabsTest, EveryButtonClicksWithAShippedSound) {
    const std::set<std::string> silent = {"EatBtn", "ChewBtn", "DigestBtn"};
    std::vector<std::string> faults;
    const auto walk = [&](const auto& self, const nlohmann::json& node, const std::string& where) -> void {
        const std::string path = where + "/" + node.value("name", std::string("?"));
        bool pressable = false;
        std::vector<std::string> sounds;
        for (const auto& component : node.value("components", nlohmann::json::array())) {
            const std::string type = component.value("type", std::string());
            if (type == "Button" || type == "Toggle") pressable = true;
            if (type == "UIButtonSound") sounds.push_back(component.value("soundPath", std::string()));
        }
        if (pressable && !silent.count(node.value("name", std::string())) && sounds.size() != 1) {
            faults.push_back(path + ": " + std::to_string(sounds.size()) + " click sounds");
        }
        for (const std::string& sound : sounds) {
            if (!std::filesystem::exists(test::SourceDir() / "data/Audio" / (sound + ".json"))) {
                faults.push_back(path + ": no sound template \"" + sound + "\"");
            }
        }
        for (const auto& child : node.value("children", nlohmann::json::array())) self(self, child, path);
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SourceDir() / "data/Prefab/UI")) {
        if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "Test") continue;
        auto bytes = ReadWholeFile(entry.path());
        ASSERT_TRUE(bytes) << bytes.message();
        walk(walk, nlohmann::json::parse(*bytes), entry.path().filename().string());
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

} // namespace
} // namespace nomlet
