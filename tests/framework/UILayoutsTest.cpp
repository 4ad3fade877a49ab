// Every shipped window layout builds: its JSON is well formed, every engine and framework
// component in it reads its properties, and every reference resolves. The views and list items
// belong to the layers above (screens, the widget gallery), which register them; here they
// are left out of the copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "framework/FrameworkComponents.h"
#include "support/PrefabRoundTrip.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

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
        test::StripUnregistered(json, test::ScreenAndDataTypes());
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
