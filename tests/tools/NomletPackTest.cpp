// Drives the built nomlet-pack and nomlet programs on their command lines.

#include <gtest/gtest.h>

#include "engine/AtomicFile.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

TEST(NomletPackTest, OutWithoutDataIsAUsageErrorAndRemovesNothing) {
    test::TempDir tmp;
    const fs::path data = tmp / "data";
    fs::create_directories(data / "Prefab");
    ASSERT_TRUE(WriteFileAtomically(data / "Prefab" / "A.json", "{\"name\":\"A\"}").ok());
    const fs::path out = tmp / "Copy";
    test::ToolRun packed = test::RunTool(NOMLET_PACK, {"--data", data.string(), "--out", out.string(), "--quiet"});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    ASSERT_TRUE(fs::exists(out / "prefab"));

    test::ToolRun run = test::RunTool(NOMLET_PACK, {"--out", out.string()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("--data is required"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(out / "prefab"));
    EXPECT_TRUE(fs::exists(out / "AssetBundles"));
}

TEST(NomletGameCliTest, ASeedOutsideZeroTo2To64Minus1IsAClearError) {
    for (const char* seed : {"-1", "18446744073709551616", "1e3"}) {
        test::ToolRun run = test::RunTool(NOMLET_GAME, {"--headless", "--seed", seed});
        EXPECT_EQ(run.exitCode, 1) << seed;
        EXPECT_NE(run.err.find("--seed: \"" + std::string(seed) + "\""), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace nomlet
